// brisnel-ocr: recognises text in one grey page image sent on standard input
// and answers on standard output; failures are told by the exit code alone.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include "protocol.hpp"

namespace {

// Debian's libtesseract runs OpenMP threads, and the OpenMP runtime reads its
// thread limit from the environment when the library is loaded, before main
// runs. Setting the limit now and starting this same program again makes the
// engine single-threaded; the callers get their parallelism from running
// several engines. A limit already set to 1 (this is the second start) ends
// the loop. Should the restart fail, the engine simply runs as it is.
void restart_single_threaded(char** argv) {
#ifndef _WIN32
    const char* limit = std::getenv("OMP_THREAD_LIMIT");
    if (limit != nullptr && std::strcmp(limit, "1") == 0) return;
    if (setenv("OMP_THREAD_LIMIT", "1", 1) != 0) return;
    execv("/proc/self/exe", argv);
#else
    (void)argv;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    restart_single_threaded(argv);

#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#else
    // A reader that went away must show up as a failed write, not end the
    // process by a signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif

    using namespace brisnel::ocr_engine;
    std::span<const char* const> arguments(const_cast<const char* const*>(argv) + (argc > 0 ? 1 : 0),
                                           argc > 0 ? static_cast<std::size_t>(argc - 1) : 0);
    Output out(stdout);
    int code = worker_main(read_command_line(arguments), stdin, out);
    // Lines written before a failure stay; a flush that fails turns a
    // complete answer into a failed write.
    if (!out.finish() && code == exit_ok) code = exit_write_failed;
    return code;
}
