#pragma once
// An OCR folder whose engine is a recording stand-in (fake_engine_main.cpp):
// it records how it was started (arguments, working directory, environment,
// request, its process number) and answers with the contents of "answer",
// exiting with the code in "code"; a file "hang" makes it first sleep for
// half a minute ("sleep") or stop ("stop").

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/platform.hpp"
#include "self.hpp"

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The engine's file name in the folder.
inline std::filesystem::path engine_file() {
    return std::string("brisnel-ocr") + brisnel::platform::executable_extension();
}

class FakeEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        dir = fs::temp_directory_path() / ("brisnel-ocr-fake-" + std::to_string(std::random_device{}()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "jpn.traineddata") << "x";
        std::ofstream(dir / "eng.traineddata") << "x";
        fs::copy_file(brisnel::platform::path_from_utf8(FAKE_OCR_ENGINE), dir / engine_file());
        EXPECT_TRUE(brisnel::platform::set_env("BRISNEL_OCR_DIR", brisnel::platform::path_to_utf8(dir)));
        EXPECT_TRUE(brisnel::platform::set_env("TESSDATA_PREFIX", "/nowhere"));
    }
    void TearDown() override {
        EXPECT_TRUE(brisnel::platform::unset_env("BRISNEL_OCR_DIR"));
        std::filesystem::remove_all(dir);
    }
    // The engine's answer, byte for byte.
    void answer(const std::string& text) { std::ofstream(dir / "answer", std::ios::binary | std::ios::trunc) << text; }
    // What the engine does before it answers: "sleep" or "stop".
    void hang(const std::string& how) { std::ofstream(dir / "hang", std::ios::trunc) << how; }
    // Whether the engine that recorded its number has ended, within two
    // seconds.
    bool engine_ended() { return brisnel::testing::process_ends(slurp(dir / "pid")); }
    std::filesystem::path dir;
};
