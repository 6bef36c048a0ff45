#pragma once
// An OCR folder whose engine is a shell script: it records how it was
// started (arguments, working directory, environment, request, its process
// number) and answers with the contents of "answer", exiting with the code
// in "code"; a file "hang" holds a command it runs first (a sleep, a stop).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class FakeEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        dir = fs::temp_directory_path() / ("brisnel-ocr-fake-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "jpn.traineddata") << "x";
        std::ofstream(dir / "eng.traineddata") << "x";
        std::ofstream(dir / "brisnel-ocr") << "#!/bin/sh\n"
                                              "printf '%s\\n' \"$@\" > args\n"
                                              "pwd > cwd\n"
                                              "env > environment\n"
                                              "cat > request\n"
                                              "echo $$ > pid\n"
                                              "if [ -f hang ]; then eval \"$(cat hang)\"; fi\n"
                                              "if [ -f touch ]; then echo x >> \"$(cat touch)\"; fi\n"
                                              "cat answer 2>/dev/null\n"
                                              "echo noise >&2\n"
                                              "exit $(cat code 2>/dev/null || echo 0)\n";
        fs::permissions(dir / "brisnel-ocr", fs::perms::owner_all);
        ::setenv("BRISNEL_OCR_DIR", dir.c_str(), 1);
        ::setenv("TESSDATA_PREFIX", "/nowhere", 1);
    }
    void TearDown() override {
        ::unsetenv("BRISNEL_OCR_DIR");
        std::filesystem::remove_all(dir);
    }
    void answer(const std::string& text) { std::ofstream(dir / "answer", std::ios::trunc) << text; }
    void hang(const std::string& command) { std::ofstream(dir / "hang", std::ios::trunc) << command; }
    // Whether the engine that recorded its number has ended (or is a
    // zombie no one waits for), within two seconds.
    bool engine_ended() {
        const std::string pid = slurp(dir / "pid");
        for (int i = 0; i < 200; ++i) {
            std::ifstream stat("/proc/" + pid.substr(0, pid.find('\n')) + "/stat");
            std::string line;
            if (!std::getline(stat, line)) return true;
            const std::size_t close = line.rfind(')');
            if (close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z') return true;
            ::usleep(10'000);
        }
        return false;
    }
    std::filesystem::path dir;
};
