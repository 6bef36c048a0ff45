#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pdf/client.hpp"
#include "platform/process.hpp"

namespace {

struct Read {
    brisnel::pdf::Page page;
    std::string cells;  // every cell, "|" after each
};

Read read_scan(const char* name) {
    brisnel::platform::Command command;
    command.program = BRISNEL_PROGRAM;
    command.args = {"--pdf-worker", std::string(SCAN_DIR) + "/" + name, "0"};
    command.input = brisnel::platform::Stream::Null;
    auto run = brisnel::platform::run(command);
    EXPECT_TRUE(run) << name;
    if (!run) return {};
    auto page = brisnel::pdf::decode(*run, false);
    EXPECT_TRUE(page) << name << ": " << (page ? "" : page.error().joined());
    if (!page) return {};
    Read r{std::move(*page), {}};
    for (const auto& row : r.page.rows)
        for (const auto& cell : row.cells) r.cells += cell + "|";
    return r;
}

// Figures of the sample statement's first page that every reading must hold.
void expect_figures(const Read& r, const char* name) {
    for (const char* figure : {"1,386,450", "C-20931"}) EXPECT_NE(r.cells.find(figure), std::string::npos) << name << ": " << figure << "\n" << r.cells;
    ASSERT_FALSE(r.page.rows.empty()) << name;
    for (const auto& row : r.page.rows) EXPECT_TRUE(row.ocr) << name;
}

}  // namespace

TEST(ScannedPages, ImageOnlyPdfIsRecognised) {
    Read r = read_scan("scan.pdf");
    expect_figures(r, "scan.pdf");
    EXPECT_EQ(r.page.count, 1);
    EXPECT_EQ(r.page.size.first, 1500u);
}

TEST(ScannedPages, PhotographsAreStoodUprightAndStraightened) {
    Read png = read_scan("scan.png");
    expect_figures(png, "scan.png");
    EXPECT_EQ(png.page.size, (std::pair<std::uint64_t, std::uint64_t>{1653, 2339}));

    Read sideways = read_scan("sideways.jpg");
    expect_figures(sideways, "sideways.jpg");
    // Stood upright by its EXIF orientation: portrait again.
    EXPECT_LT(sideways.page.size.first, sideways.page.size.second);

    Read skewed = read_scan("skewed.png");
    expect_figures(skewed, "skewed.png");
    // One degree is a slope of about 17,455 millionths, lines descending to the right.
    ASSERT_FALSE(skewed.page.rows.empty());
    EXPECT_NEAR(skewed.page.rows[0].skew, 17455, 2500);
}

TEST(ScannedPages, ColumnWorkerAnswersThroughTheRealEngine) {
    // An empty area needs no recognition: the engine answers "0 " twice.
    brisnel::platform::Command command;
    command.program = BRISNEL_PROGRAM;
    command.args = {"--column-worker", std::string(SCAN_DIR) + "/scan.png", "0"};
    auto run = brisnel::platform::run(command, R"([{"bounds":[0.5,0.5,0.5,0.6],"mode":0}])");
    ASSERT_TRUE(run);
    EXPECT_EQ(run->err, "");
    EXPECT_TRUE(run->status.success());
    EXPECT_EQ(run->out, R"([[[0,""],[0,""]]])");
}

TEST(ScannedPages, ColumnWorkerRereadsAnAmountCell) {
    // The cell "¥1,386,450" of the sample's first page: 195 to 250 points
    // across, its 10-point line on the baseline 718 of an 842-point page.
    const float x0 = 190.0f / 595.0f, x1 = 256.0f / 595.0f;
    const float y0 = (842.0f - 718.0f - 11.0f) / 842.0f, y1 = (842.0f - 718.0f + 4.0f) / 842.0f;
    char request[200];
    std::snprintf(request, sizeof request, R"([{"bounds":[%.6f,%.6f,%.6f,%.6f],"mode":6}])", x0, y0, x1, y1);
    brisnel::platform::Command command;
    command.program = BRISNEL_PROGRAM;
    command.args = {"--column-worker", std::string(SCAN_DIR) + "/scan.png", "0"};
    auto run = brisnel::platform::run(command, request);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->err, "");
    ASSERT_TRUE(run->status.success());
    EXPECT_NE(run->out.find("\"¥1,386,450\""), std::string::npos) << run->out;
}
