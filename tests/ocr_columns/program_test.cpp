// brisnel-ocr in column mode on rendered cells, started as the workers start
// it: in a folder holding the recognition data (or none), standard error
// discarded.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cells.hpp"
#include "platform/platform.hpp"
#include "platform/process.hpp"
#include "support/links.hpp"

namespace fs = std::filesystem;

namespace {

using brisnel::ocr_engine::Box;
using brisnel::ocr_engine::Image;

// Packs a rendered page and a list of named cells into a binary request, runs the recogniser on it
// as a child process and checks the exit code and the lines it prints. A test loads the page,
// request() packs it, run() passes it to the program and cuts the output into lines, and split()
// parts a line into confidence and text. The tests share one temporary root, made before the first
// of them and removed after the last, with one folder holding the recognition data and one left
// empty. Numbers travel as four bytes, lowest first, so 258 becomes 02 01 00 00.
std::string u32(std::uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i) & 0xff);
    return s;
}

struct Area {
    std::string cell;
    std::uint32_t mode;
};

// The layout is width, height, the raw pixels, the number of areas, then five numbers for an area:
// its four box edges and its mode. An area therefore takes 20 bytes.
std::string request(const Image& page, const std::vector<Area>& areas) {
    std::string s = u32(page.width) + u32(page.height) + std::string(page.pixels.begin(), page.pixels.end());
    s += u32(static_cast<std::uint32_t>(areas.size()));
    for (const Area& a : areas) {
        const Box b = brisnel::ocr_cells::box_of("cells", "cell", a.cell);
        for (int v : {b.x0, b.y0, b.x1, b.y1}) s += u32(static_cast<std::uint32_t>(v));
        s += u32(a.mode);
    }
    return s;
}

struct Outcome {
    // Stays -1 when the program could not be run at all, so a test that expects 0 or 3 fails then
    // too.
    int code = -1;
    std::vector<std::string> lines;
};

class ColumnProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The random suffix keeps test runs that overlap in time from sharing, and deleting, one
        // folder.
        root_ = fs::temp_directory_path() / ("brisnel-ocr-columns-" + std::to_string(std::random_device{}()));
        fs::create_directories(root_ / "data");
        fs::create_directories(root_ / "none");
        for (const char* name : {"eng.traineddata", "jpn.traineddata"})
            brisnel::testing::link_or_copy(fs::path(BRISNEL_TESSDATA) / name, root_ / "data" / name);
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }

    static Outcome run(const std::string& input, const char* folder) {
        brisnel::platform::Command command;
        command.program = brisnel::platform::path_from_utf8(BRISNEL_OCR_PROGRAM);
        command.args = {"--columns", "0"};
        command.directory = root_ / folder;
        // Tesseract looks for its data where this variable points, so an inherited value could
        // give the run in the empty folder data after all.
        command.remove_env = "TESSDATA_PREFIX";
        command.error = brisnel::platform::Stream::Null;
        auto done = brisnel::platform::run(command, input);
        EXPECT_TRUE(done) << (done ? "" : done.error().joined());
        if (!done) return {};
        Outcome o;
        // Ends by signal are moved above 1000: signal 11 gives 1011 and cannot be taken for exit
        // code 11.
        o.code = done->status.signaled ? 1000 + done->status.signal : done->status.code;
        const std::string& all = done->out;
        // getline accepts a last line without its newline, so a cut-off line has to be caught
        // here.
        EXPECT_TRUE(all.empty() || all.back() == '\n');
        std::istringstream lines(all);
        for (std::string line; std::getline(lines, line);) o.lines.push_back(line);
        return o;
    }

    static inline fs::path root_;
};

// The text of a column line after its confidence; -1 as confidence when the
// line is not "N TEXT".
std::pair<int, std::string> split(const std::string& line) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) return {-1, line};
    // The first blank divides, so "87 (1,234)" gives 87 and "(1,234)", while "0 " gives 0 and an
    // empty text.
    return {std::stoi(line.substr(0, blank)), line.substr(blank + 1)};
}

TEST_F(ColumnProgram, AmountsAreReadWithTheirMarks) {
    const Image page = brisnel::ocr_cells::load("cells");
    struct Cell {
        const char* name;
        const char* text;
    };
    const Cell cells[] = {{"yen", "¥1,234"},       {"en", "1,234円"},         {"brackets", "(1,234)"},
                          {"triangle", "△500"},    {"black_triangle", "▲1,200"}, {"minus", "-100"},
                          {"yen_minus", "¥-100"}};
    std::vector<Area> areas;
    for (std::uint32_t mode : {5u, 6u})
        for (const Cell& c : cells) areas.push_back({c.name, mode});
    const Outcome got = run(request(page, areas), "data");
    ASSERT_EQ(got.code, 0);
    // Seven cells in two modes make 14 areas, and an area is answered with two lines, one per
    // scale, which makes 28.
    ASSERT_EQ(got.lines.size(), 2 * areas.size());
    for (std::size_t i = 0; i < areas.size(); ++i) {
        // The areas run through the cells once per mode, so area 9 is cell 2, the brackets, in
        // mode 6.
        const Cell& c = cells[i % std::size(cells)];
        for (std::size_t line = 0; line < 2; ++line) {
            const auto [confidence, text] = split(got.lines[2 * i + line]);
            EXPECT_EQ(text, c.text) << c.name << " mode " << areas[i].mode << " scale " << line + 1;
            EXPECT_GT(confidence, 0) << c.name;
            EXPECT_LE(confidence, 100) << c.name;
        }
    }
}

TEST_F(ColumnProgram, ModesThatKeepNoMarksReadTheFiguresAlone) {
    const Image page = brisnel::ocr_cells::load("cells");
    // Mode 1 reads digits only; mode 7 reads nothing but a zero ring.
    const Outcome got = run(request(page, {{"plain", 1}, {"yen", 7}, {"plain", 7}}), "data");
    ASSERT_EQ(got.code, 0);
    ASSERT_EQ(got.lines.size(), 6u);
    EXPECT_EQ(split(got.lines[0]).second, "1234");
    EXPECT_EQ(split(got.lines[1]).second, "1234");
    for (std::size_t i = 2; i < 6; ++i) EXPECT_EQ(got.lines[i], "0 ");
}

TEST_F(ColumnProgram, WithoutRecognitionDataOnlyAreasThatNeedNoneAreAnswered) {
    const Image page = brisnel::ocr_cells::load("cells");
    // A circle in mode 8, a mark in mode 8 and figures without marks in
    // mode 6 never start the recogniser: the run ends well with no data.
    Outcome got = run(request(page, {{"circle", 8}, {"yen", 8}, {"plain", 6}, {"narrow_ring", 8}}), "none");
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(got.lines, (std::vector<std::string>{"0 ○", "0 ○", "0 ", "0 ", "0 ", "0 ", "0 ", "0 "}));

    // The first area that needs reading ends the run with code 3.
    got = run(request(page, {{"circle", 8}, {"yen", 5}, {"plain", 6}}), "none");
    EXPECT_EQ(got.code, 3);
    // The circle's two lines still arrive, but the plain area after the failing one gets none,
    // although the run above answered it without data.
    EXPECT_EQ(got.lines, (std::vector<std::string>{"0 ○", "0 ○"}));
}

}  // namespace
