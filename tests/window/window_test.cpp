// The real window under a virtual X server: its title, size and icon, a
// screenshot of its first frames, the font atlas it built, and its end when
// a window manager asks it to close.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "child.hpp"
#include "x11.hpp"

namespace brisnel::test {
namespace {

using namespace std::chrono_literals;

const std::string kTitle = "brisnel   |   PDF・画像 読取プレビュー";

// An X server resets itself when its last client leaves, and refuses
// connections for a moment while it does: under load the next case's
// connection (or the window's own) could land in that moment. One
// connection held for the whole program keeps the server from resetting
// between cases.
class HeldServer : public ::testing::Environment {
public:
    void SetUp() override { held_ = std::make_unique<Display>(); }
    void TearDown() override { held_.reset(); }

private:
    std::unique_ptr<Display> held_;
};

const auto* const kHeldServer = ::testing::AddGlobalTestEnvironment(new HeldServer);

// Output of a shell command.
std::string shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Whether the window shows the accent colour of its icon somewhere.
bool shows_accent(::Display* d, Window w) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return false;
    XImage* image = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return false;
    int hits = 0;
    for (int y = 0; y < a.height; y += 2)
        for (int x = 0; x < a.width; x += 2) {
            const unsigned long p = XGetPixel(image, x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r < 40 && g > 100 && g < 180 && b > 90 && b < 170) ++hits;
        }
    XDestroyImage(image);
    return hits > 200;
}

TEST(WindowTest, OpensWithItsTitleSizeAndIconAndClosesOnTheDeleteRequest) {
    Display display;
    ASSERT_TRUE(display) << "no X display";
    // Started in an empty folder, which must stay empty: the toolkit keeps
    // no state of its own between runs.
    const auto folder = std::filesystem::path(SHOT_DIR) / "run";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Child child({BRISNEL_EXE}, {}, folder.string());
    ASSERT_TRUE(child.started());
    const auto window = display.wait_for(kTitle, 20s);
    ASSERT_TRUE(window) << child.err;

    // The first frames are drawn: the icon's teal is on the screen. The
    // window is set up in steps after it appears, so everything below is
    // looked at only then.
    bool drawn = false;
    for (int i = 0; i < 400 && !drawn; ++i) {
        drawn = shows_accent(display.raw(), *window);
        if (!drawn) std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(drawn);
    shell(std::string("import -window root ") + SHOT_DIR + "/window.png 2>&1");

    const std::string id = std::to_string(*window);
    EXPECT_EQ(shell("LC_ALL=C.UTF-8 xprop -id " + id + " _NET_WM_NAME"),
              "_NET_WM_NAME(UTF8_STRING) = \"" + kTitle + "\"\n");
    EXPECT_EQ(display.size(*window), std::make_pair(1320, 840));
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(display.raw(), *window, &hints, &supplied));
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(hints.min_width, 960);
    EXPECT_EQ(hints.min_height, 600);
    EXPECT_EQ(display.icon_size(*window), std::make_pair(330L, 330L));

    display.request_close(*window);
    EXPECT_EQ(child.wait(20s), 0);
    EXPECT_EQ(child.err, "");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

struct Report {
    std::string proportional, monospace;
};

// Opens the window through the probe and reads its report of the atlas.
Report probe(const std::vector<std::string>& args) {
    Display display;
    Report report;
    EXPECT_TRUE(display) << "no X display";
    if (!display) return report;
    std::vector<std::string> argv = {WINDOW_PROBE, "--report"};
    argv.insert(argv.end(), args.begin(), args.end());
    Child child(argv);
    EXPECT_TRUE(child.read_until("first-frame-ms", 30s)) << child.out << child.err;
    const auto window = display.wait_for(kTitle, 10s);
    EXPECT_TRUE(window);
    auto line = [&](const std::string& name) {
        const auto at = child.out.find(name + " ");
        return at == std::string::npos ? std::string() : child.out.substr(at, child.out.find('\n', at) - at);
    };
    report.proportional = line("proportional");
    report.monospace = line("monospace");
    if (window) display.request_close(*window);
    EXPECT_EQ(child.wait(20s), 0) << child.err;
    return report;
}

TEST(WindowTest, AtlasHoldsJapaneseAndMarksInBothFamilies) {
    const Report r = probe({});
    EXPECT_EQ(r.proportional, "proportional 読=1 ○=1 △=1 −=1 A=1 size=14");
    EXPECT_EQ(r.monospace, "monospace 読=1 ○=1 △=1 −=1 A=1 size=14");
}

TEST(WindowTest, OpensWithNoJapaneseFontReadable) {
    const Report r = probe({"--no-japanese-font"});
    EXPECT_EQ(r.proportional, "proportional 読=0 ○=1 △=1 −=1 A=1 size=14");
    EXPECT_EQ(r.monospace, "monospace 読=0 ○=1 △=1 −=1 A=1 size=14");
}

}  // namespace
}  // namespace brisnel::test
