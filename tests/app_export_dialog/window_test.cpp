// The export window drawn by the toolkit without a display: what closes it.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include <imgui.h>
#include <imgui_internal.h>

#include "app/export/dialog.hpp"
#include "app/ui/button.hpp"

namespace brisnel::app::export_ {
namespace {

// Draws the export dialog in a bare ImGui context and checks which input closes it. frame() sets
// pointer, button and Escape, draws one frame and returns the answer of show(); click() and
// escape() string such frames together. The fake dialogs record file requests, and the repaint
// delays are collected for the test of a running save, which is held open until the test lets it
// go.
constexpr int kEscape = 256;

class AppExportWindow : public ::testing::Test {
protected:
    AppExportWindow() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1200.0f, 900.0f);
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        io.KeyMap[ImGuiKey_Escape] = kEscape;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        services.dialogs = &dialogs;
        services.repaint_after = [this](double s) { delays.push_back(s); };
    }
    ~AppExportWindow() override { ImGui::DestroyContext(); }

    // One frame with the pointer at `at`, the primary button and Escape as given.
    bool frame(ImVec2 at, bool down = false, bool escape = false) {
        ImGuiIO& io = ImGui::GetIO();
        // Input must be set before NewFrame(), which works out presses and releases by comparing
        // it with the previous frame.
        io.MousePos = at;
        io.MouseDown[0] = down;
        io.KeysDown[kEscape] = escape;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("main", nullptr, ImGuiWindowFlags_NoDecoration);
        const bool close = dialog.show(status, services);
        ImGui::End();
        ImGui::Render();
        return close;
    }

    // Press and release at a point: true when either frame closed the window.
    bool click(ImVec2 at) {
        // The first frame only moves the pointer, so ImGui knows what lies under it before the
        // press.
        bool closed = frame(at, false);
        // The |= still runs each later frame after a close, so the button always ends up released.
        closed |= frame(at, true);
        closed |= frame(at, false);
        return closed;
    }

    bool escape() {
        bool closed = frame(kInside, false, true);
        // Releasing the key lets a later escape() count as a new press.
        closed |= frame(kInside, false, false);
        return closed;
    }

    inline static const ImVec2 kOutside{10.0f, 10.0f};
    // The centre of the 1200 by 900 display, where the dialog lies; kOutside is near the top left
    // corner, beside it.
    inline static const ImVec2 kInside{600.0f, 450.0f};

    Dialog dialog = Dialog::new_("invoice.pdf", "1ページ目・全文", std::nullopt, {{"a", "b"}, {"c"}},
                                 {.file = {Kind::csv, Encoding::bom}, .crlf = true, .header = false});
    std::string status;
    platform::FakeDialogs dialogs;
    Services services;
    std::vector<double> delays;
};

TEST_F(AppExportWindow, IdleWindowClosesOnEscapeOrAClickBeside) {
    // Two frames without input let the popup open and settle its size before it is clicked.
    EXPECT_FALSE(frame(kInside));
    EXPECT_FALSE(frame(kInside));
    EXPECT_FALSE(click(kInside));
    EXPECT_TRUE(escape());

    // Once it is dropped and opened again, a click beside it closes it too.
    dialog = Dialog::new_("a", "b", std::nullopt, {{"x"}}, {.file = {}, .crlf = false, .header = false});
    EXPECT_FALSE(frame(kInside));
    EXPECT_FALSE(frame(kInside));
    EXPECT_TRUE(click(kOutside));
}

TEST_F(AppExportWindow, AHeldPressOnItsSaveButtonAsksForAFileAndKeepsItOpen) {
    EXPECT_FALSE(frame(kInside));
    EXPECT_FALSE(frame(kInside));
    // The buttons are the window's last line: "取消", then "保存先を選ぶ".
    const ImGuiWindow* window = ImGui::FindWindowByName("##export-dialog");
    ASSERT_NE(window, nullptr);
    const ImGuiStyle& style = ImGui::GetStyle();
    // Skips the window padding, the cancel button and the gap after it, then goes 4 pixels into
    // the save button. Vertically it is the middle of the last line laid out, so the point moves
    // if the order of the buttons or the last line changes.
    const ImVec2 save(window->Pos.x + style.WindowPadding.x + ui::button_size("取消").x + style.ItemSpacing.x + 4.0f,
                      window->DC.CursorPosPrevLine.y + window->DC.PrevLineSize.y * 0.5f);
    bool closed = frame(save, false);
    // Holding the button over several frames must still give a single file request.
    for (int held = 0; held < 4; ++held) closed |= frame(save, true);
    closed |= frame(save, false);
    EXPECT_FALSE(closed);
    ASSERT_EQ(dialogs.requests.size(), 1u);  // answered as cancelled: the window stays
    EXPECT_EQ(dialogs.requests[0].file_name, "invoice_1ページ目・全文.csv");
    EXPECT_FALSE(frame(kInside));
}

TEST_F(AppExportWindow, SavingWindowStaysAndRepaintsEveryTenthOfASecond) {
    // Keeps the save running until set_value(). Should an assertion leave the test early,
    // destroying the promise also ends the wait, so the save thread is not stuck.
    std::promise<void> release;
    // A shared_future can be copied along with the lambda that captures it, which a plain future
    // cannot.
    std::shared_future<void> gate = release.get_future().share();
    services.save = [gate](const std::filesystem::path&, const Data&, const WriteOptions&) -> Status {
        gate.wait();
        return {};
    };
    dialogs.save_answers.push_back(std::optional<std::filesystem::path>("/tmp/never-written"));
    frame(kInside);
    dialog.choose(services);
    ASSERT_TRUE(dialog.saving());

    EXPECT_FALSE(escape());
    EXPECT_FALSE(click(kOutside));
    // Without this check the loop below would pass with no delays recorded.
    EXPECT_FALSE(delays.empty());
    for (double d : delays) EXPECT_DOUBLE_EQ(d, 0.1);

    release.set_value();
    bool closed = false;
    // The save ends on its own thread, so frames are drawn until one of them sees the result and
    // closes the window.
    for (int i = 0; i < 10000 && !closed; ++i) {
        closed = frame(kInside);
        if (!closed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(closed);
    // The two rows are those of the dialog's data; the substitute save writes no file.
    EXPECT_EQ(status, "CSV\u30002 行を書き出しました");
}

}  // namespace
}  // namespace brisnel::app::export_
