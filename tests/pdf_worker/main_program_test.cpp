/*
 * Starts the main program as a child process in its worker role on the first page of a sample PDF,
 * puts what it wrote through the client's own decode, and holds the decoded page against both
 * fixed header cells and the shared sample-page check.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "pdf/client.hpp"
#include "platform/process.hpp"
#include "sample_page.hpp"

namespace {

using namespace brisnel;
using namespace brisnel::pdf;
using namespace brisnel::pdf::testing_support;

const fs::path kSamples = BRISNEL_SAMPLES;

// The main program in its worker role, decoded by the client's checks.
TEST(MainProgram, AnswersASamplePage) {
    platform::Command c;
    c.program = BRISNEL_MAIN;
    c.input = platform::Stream::Null;
    c.args = worker_args({.document = kSamples / "music.pdf", .page = 0});
    c.output_cap = kAnswerCap;
    auto out = platform::run(c);
    ASSERT_TRUE(out.has_value());
    auto page = decode(*out, false);
    ASSERT_TRUE(page.has_value()) << page.error().message;
    EXPECT_EQ(page->rows.at(0).cells, (std::vector<std::string>{"著作権使用料分配明細書", "2024年7月31日発行"}));
    expect_sample_page(*page, kSamples / "music.pdf", 0);
}

}  // namespace
