// The engine's only system-specific code.

#include "platform.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace brisnel::ocr_engine {

namespace {

#ifdef _WIN32

// Tesseract is built for Windows without OpenMP, so recognition runs on
// this thread alone with no restart. The request and the answer are bytes:
// the C runtime must not turn line ends or stop at a Ctrl+Z byte. A write
// to a closed pipe fails with an error there, without any signal.
void single_threaded(char**) {}

void standard_streams() {
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
}

#else

// Debian's libtesseract runs OpenMP threads, and the OpenMP runtime reads its
// thread limit from the environment when the library is loaded, before main
// runs. Setting the limit now and starting this same program again makes the
// engine single-threaded; the callers get their parallelism from running
// several engines. A limit already set to 1 (this is the second start) ends
// the loop. Should the restart fail, the engine simply runs as it is.
void single_threaded(char** argv) {
    const char* limit = std::getenv("OMP_THREAD_LIMIT");
    if (limit != nullptr && std::strcmp(limit, "1") == 0) return;
    if (setenv("OMP_THREAD_LIMIT", "1", 1) != 0) return;
    execv("/proc/self/exe", argv);
}

// A reader that went away must show up as a failed write, not end the
// process by a signal.
void standard_streams() { std::signal(SIGPIPE, SIG_IGN); }

#endif

}  // namespace

void prepare_process(char** argv) {
    single_threaded(argv);
    standard_streams();
}

}  // namespace brisnel::ocr_engine
