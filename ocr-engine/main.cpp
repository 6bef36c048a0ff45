// brisnel-ocr: recognises text in one grey page image sent on standard input
// and answers on standard output; failures are told by the exit code alone.

#include <cstdio>
#include <span>

#include "platform.hpp"
#include "protocol.hpp"

int main(int argc, char** argv) {
    using namespace brisnel::ocr_engine;
    prepare_process(argv);

    std::span<const char* const> arguments(const_cast<const char* const*>(argv) + (argc > 0 ? 1 : 0),
                                           argc > 0 ? static_cast<std::size_t>(argc - 1) : 0);
    Output out(stdout);
    int code = worker_main(read_command_line(arguments), stdin, out);
    // Lines written before a failure stay; a flush that fails turns a
    // complete answer into a failed write.
    if (!out.finish() && code == exit_ok) code = exit_write_failed;
    return code;
}
