// The brisnel-ocr program writing to a sink that fails: a full device, and
// a pipe whose reader has gone. Set up with fork, /dev/full and a pipe
// closed before the engine writes.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "requests.hpp"

namespace fs = std::filesystem;

namespace {

using namespace ocr_requests;

enum class Sink { full_device, closed_pipe };

// The engine's exit code on the request, in a folder with both recognition
// data files; a death by signal shows as a code no exit gives.
int run(const std::string& request, Sink sink) {
    const fs::path dir = fs::temp_directory_path() / ("brisnel-ocr-sink-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path data = BRISNEL_TESSDATA;
    fs::create_symlink(data / "jpn.traineddata", dir / "jpn.traineddata");
    fs::create_symlink(data / "eng.traineddata", dir / "eng.traineddata");
    const fs::path in_path = dir / "request.bin";
    std::ofstream(in_path, std::ios::binary).write(request.data(), static_cast<std::streamsize>(request.size()));
    int pipe_ends[2] = {-1, -1};
    if (sink == Sink::closed_pipe && pipe(pipe_ends) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(100);
        int in = open(in_path.c_str(), O_RDONLY);
        int out = sink == Sink::full_device ? open("/dev/full", O_WRONLY) : pipe_ends[1];
        int err = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0 || err < 0) _exit(101);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (pipe_ends[0] >= 0) close(pipe_ends[0]);
        unsetenv("TESSDATA_PREFIX");
        char* argv[] = {const_cast<char*>(BRISNEL_OCR_PROGRAM), const_cast<char*>("--columns"),
                        const_cast<char*>("0"), nullptr};
        execv(BRISNEL_OCR_PROGRAM, argv);
        _exit(102);
    }
    if (sink == Sink::closed_pipe) {
        close(pipe_ends[0]);
        close(pipe_ends[1]);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    fs::remove_all(dir);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

TEST(EngineSink, AFailedWriteEndsWithCodeFive) {
    const std::string request = white(40, 30) + areas({{0, 0, 40, 30, 0}});
    EXPECT_EQ(run(request, Sink::full_device), 5);
    // A reader that went away is a failed write too, not a signal.
    EXPECT_EQ(run(request, Sink::closed_pipe), 5);
}

}  // namespace
