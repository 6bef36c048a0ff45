// What the child processes of every system share.

#include "platform/process.hpp"

#include <cstdio>

namespace brisnel::platform {

std::string Exit::text() const {
    char buf[48];
    if (signaled) std::snprintf(buf, sizeof buf, "signal: %d", signal);
    else std::snprintf(buf, sizeof buf, "exit code: %d", code);
    return buf;
}

}  // namespace brisnel::platform
