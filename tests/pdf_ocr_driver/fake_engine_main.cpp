// A stand-in for brisnel-ocr that records how it was started and answers
// what it is told, from files in its working directory: it writes its
// arguments one a line to "args" (an empty line when there are none), its
// working directory to "cwd", TESSDATA_PREFIX (when set) to "environment"
// and its standard input to "request"; appends a line to the file named in
// "touch", if there is one; then answers with the bytes of "answer", writes
// "noise" on standard error and exits with the code in "code" (0 without).
// A file "flood" makes it write 65 MiB of 'a' instead of the answer. It
// writes its process number to "pid"; a file "hang" holding "sleep" makes
// it sleep for half a minute after reading the request, "stop" makes it
// stop there.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/files.hpp"
#include "platform/platform.hpp"
#include "self.hpp"

namespace fs = std::filesystem;
using namespace brisnel;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::string standard_input() {
    std::string all;
    char buffer[65536];
    for (;;) {
        auto got = platform::read_standard_input(buffer, sizeof buffer);
        if (!got || *got == 0) return all;
        all.append(buffer, *got);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string args;
    for (const std::string& a : platform::arguments(argc, argv)) args += a + "\n";
    spit("args", args.empty() ? "\n" : args);
    spit("cwd", platform::path_to_utf8(fs::current_path()) + "\n");
    const auto tessdata = platform::env("TESSDATA_PREFIX");
    spit("environment", tessdata ? "TESSDATA_PREFIX=" + *tessdata + "\n" : std::string());
    spit("request", standard_input());
    spit("pid", brisnel::testing::process_id());
    const std::string hang = slurp("hang");
    if (hang == "sleep") std::this_thread::sleep_for(std::chrono::seconds(30));
    if (hang == "stop") brisnel::testing::stop_self();
    if (fs::exists("touch")) std::ofstream(platform::path_from_utf8(slurp("touch")), std::ios::app) << "x\n";
    if (fs::exists("flood")) {
        const std::string block(1 << 20, 'a');
        for (int i = 0; i < 65; ++i) (void)platform::write_standard_output(block);
    } else {
        (void)platform::write_standard_output(slurp("answer"));
    }
    (void)platform::write_standard_error("noise\n");
    const std::string code = slurp("code");
    return code.empty() ? 0 : std::atoi(code.c_str());
}
