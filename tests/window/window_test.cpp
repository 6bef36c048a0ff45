// The real window under a virtual X server: its title, size and icon, a
// screenshot of its first frames, the home card lit while files are dragged
// over the window and the drop that follows, the font atlas it built, and
// its end when a window manager asks it to close.

#include <gtest/gtest.h>

#include <array>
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

// How many pixels of the window have this colour, and how many are dark
// red (the error text).
struct Count {
    int colour = 0;
    int dark_red = 0;
};
Count count(::Display* d, Window w, unsigned long rgb) {
    Count n;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return n;
    XImage* image = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return n;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y) & 0xFFFFFF;
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (p == rgb) ++n.colour;
            if (r > 100 && g < 50 && b < 50) ++n.dark_red;
        }
    XDestroyImage(image);
    return n;
}

// A drag source of the X11 drag-and-drop protocol, offering a list of files
// ("text/uri-list") from a window of its own, as a file manager does.
class DragSource {
public:
    DragSource(::Display* d, Window target, std::string uris) : d_(d), target_(target), uris_(std::move(uris)) {
        source_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
        uri_list_ = atom("text/uri-list");
        selection_ = atom("XdndSelection");
    }
    ~DragSource() { XDestroyWindow(d_, source_); }

    void enter() { send("XdndEnter", {static_cast<long>(source_), 5L << 24, static_cast<long>(uri_list_), 0, 0}); }
    // The pointer over the target at (x, y) of the screen.
    void position(int x, int y) {
        send("XdndPosition", {static_cast<long>(source_), 0, (static_cast<long>(x) << 16) | y, CurrentTime,
                              static_cast<long>(atom("XdndActionCopy"))});
    }
    void leave() { send("XdndLeave", {static_cast<long>(source_), 0, 0, 0, 0}); }
    void drop() {
        XSetSelectionOwner(d_, selection_, source_, CurrentTime);
        send("XdndDrop", {static_cast<long>(source_), 0, CurrentTime, 0, 0});
    }

    // Hands the file list to whoever asks for the selection, until the
    // target reports the drop finished; whether it did within the limit.
    bool serve_until_finished(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            while (XPending(d_)) {
                XEvent e;
                XNextEvent(d_, &e);
                if (e.type == SelectionRequest) answer(e.xselectionrequest);
                if (e.type == ClientMessage && e.xclient.message_type == atom("XdndFinished")) return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

private:
    Atom atom(const char* name) const { return XInternAtom(d_, name, False); }

    void send(const char* type, std::array<long, 5> data) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = target_;
        e.xclient.message_type = atom(type);
        e.xclient.format = 32;
        for (int i = 0; i < 5; ++i) e.xclient.data.l[i] = data[static_cast<std::size_t>(i)];
        XSendEvent(d_, target_, False, NoEventMask, &e);
        XFlush(d_);
    }

    void answer(const XSelectionRequestEvent& request) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        if (request.target == uri_list_) {
            XChangeProperty(d_, request.requestor, request.property, uri_list_, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(uris_.data()), static_cast<int>(uris_.size()));
            reply.xselection.property = request.property;
        }
        XSendEvent(d_, request.requestor, False, NoEventMask, &reply);
        XFlush(d_);
    }

    ::Display* d_;
    Window target_;
    Window source_ = 0;
    Atom uri_list_ = 0, selection_ = 0;
    std::string uris_;
};

// Polls `check` until it holds or the time is up; whether it held.
template <class Check>
bool eventually(Check check, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!check()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

TEST(WindowTest, FilesDraggedOverTheHomeCardLightItAndTheirDropIsOpened) {
    Display display;
    ASSERT_TRUE(display) << "no X display";
    const auto home = std::filesystem::path(SHOT_DIR) / "drag-home";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "a folder");
    const std::string h = home.string();
    Child child({BRISNEL_EXE}, {"WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"}, h,
                {{"HOME", h}, {"LOCALAPPDATA", h}, {"XDG_DATA_HOME", h + "/data"}, {"XDG_CONFIG_HOME", h + "/config"},
                 {"XDG_CACHE_HOME", h + "/cache"}, {"NO_AT_BRIDGE", "1"}});
    ASSERT_TRUE(child.started());
    const auto window = display.wait_for(kTitle, 20s);
    ASSERT_TRUE(window) << child.err;
    ::Display* d = display.raw();
    constexpr unsigned long kHighlight = 0xDEF3EE;  // the card's fill while files are over the window
    ASSERT_TRUE(eventually([&] { return shows_accent(d, *window); }, 20s));
    EXPECT_LT(count(d, *window, kHighlight).colour, 1000);

    int x = 0, y = 0;
    Window ignored = 0;
    XTranslateCoordinates(d, *window, DefaultRootWindow(d), 660, 420, &x, &y, &ignored);
    // A folder: opening it fails at once with a sentence in dark red, which
    // shows that the drop reached the application.
    DragSource source(d, *window, "file://" + (home / "a folder").string() + "\r\n");
    source.enter();
    source.position(x, y);
    EXPECT_TRUE(eventually([&] { return count(d, *window, kHighlight).colour > 100000; }, 10s))
        << "the card did not light up while files were over the window";
    shell(std::string("import -window root ") + SHOT_DIR + "/window-dragging.png 2>&1");
    source.leave();
    EXPECT_TRUE(eventually([&] { return count(d, *window, kHighlight).colour < 1000; }, 10s))
        << "the card stayed lit after the drag left";

    source.enter();
    source.position(x, y);
    ASSERT_TRUE(eventually([&] { return count(d, *window, kHighlight).colour > 100000; }, 10s));
    source.drop();
    EXPECT_TRUE(source.serve_until_finished(10s)) << "the window library did not finish the drop";
    EXPECT_TRUE(eventually([&] { return count(d, *window, kHighlight).colour < 1000 && count(d, *window, 0).dark_red > 50; },
                           10s))
        << "the dropped folder was not opened";
    shell(std::string("import -window root ") + SHOT_DIR + "/window-dropped.png 2>&1");

    display.request_close(*window);
    EXPECT_EQ(child.wait(20s), 0);
    std::filesystem::remove_all(home);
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
