#pragma once
// Child processes: a program started by its absolute path (no shell, no
// search path), with its standard streams connected to this process, and
// waited for until it ends or outlives its time limit. The request is
// written while the child's output is drained, so neither side can block the
// other on a full pipe, and what is kept of the output is capped while
// draining continues to the end.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "platform/platform.hpp"

namespace brisnel::platform {

// Where a child's standard input comes from, or its standard error goes to.
enum class Stream {
    Pipe,  // connected to this process
    Null,  // the null device
};

struct Command {
    std::filesystem::path program;  // must be absolute
    std::vector<std::string> args;  // after the program name
    std::optional<std::filesystem::path> directory;  // working directory; inherited when none
    std::optional<std::string> remove_env;           // one variable left out of the inherited environment
    Stream input = Stream::Pipe;
    Stream error = Stream::Pipe;
    bool no_window = true;  // no console window (Windows); children have none elsewhere
    std::size_t output_cap = std::numeric_limits<std::size_t>::max();  // bytes of standard output kept
    std::size_t error_cap = std::numeric_limits<std::size_t>::max();   // bytes of standard error kept
    // How long the child may take from its start to its end; none waits
    // for as long as it runs. A child that outlives it is killed (a stopped
    // one too) and the output says so.
    std::optional<std::chrono::milliseconds> time_limit;
    // The child leads a process group of its own (on Windows a job object
    // of its own), which the children it starts join unless they are given
    // groups of their own; the time limit then ends the whole group.
    // Otherwise the child stays in this process's group and the time limit
    // ends the child alone.
    bool own_group = false;

    Command& arg(std::string a) {
        args.push_back(std::move(a));
        return *this;
    }
};

// How a child ended. Windows has no signals: a child it kills at the time
// limit ends with exit code 1460 (ERROR_TIMEOUT).
struct Exit {
    bool signaled = false;
    int code = 0;    // exit status when not signaled
    int signal = 0;  // the ending signal when signaled

    [[nodiscard]] bool success() const { return !signaled && code == 0; }
    // "exit code: 3" or "signal: 9".
    [[nodiscard]] std::string text() const;
};

struct Output {
    Exit status;
    std::string out;                  // standard output, at most output_cap bytes
    std::string err;                  // standard error, at most error_cap bytes (empty when discarded)
    std::uint64_t out_total = 0;      // bytes the child wrote on standard output, kept or not
    std::uint64_t err_total = 0;
    std::optional<Error> write_error;  // the first failed write of the input; writing stopped there
    bool timed_out = false;            // killed for outliving its time limit; the output is what came before
};

// Starts the command, writes `input` to its standard input (which must then
// be a pipe, or the input empty), closes it, collects the output until the
// child has closed its streams and waits for its end, or until the time
// limit has passed, when it kills the child. A program that cannot
// be started (missing, not executable, exec refused) is an error here, not an
// exit status; so is a failing wait.
Result<Output> run(const Command& command, std::string_view input = {});


// Makes a write to a closed pipe an EPIPE error instead of ending the
// process. Idempotent; run() calls it, and every process calls it early.
void ignore_sigpipe();

}  // namespace brisnel::platform
