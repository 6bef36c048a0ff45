// GTK's file dialogs without a display: every call fails with the
// Japanese sentence, and nothing is set up before the first call.

#include <gtest/gtest.h>

#include <cstdlib>

#include <gtk/gtk.h>

#include "platform/dialogs.hpp"

namespace brisnel::platform {
namespace {

const FileFilter kDocuments{"PDF・画像", {"pdf", "png", "jpg", "jpeg"}};

TEST(PlatformDialogs, WithoutADisplayEveryCallFailsInJapanese) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    Dialogs& dialogs = native_dialogs();
    // Getting the dialogs sets nothing up.
    EXPECT_EQ(gdk_display_get_default(), nullptr);

    const auto opened = dialogs.open_files(kDocuments);
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().message, "ファイル選択の画面を表示できません");
    const auto saved = dialogs.save_file({"Excel (.xlsx)", {"xlsx"}}, "a.xlsx");
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error().message, "ファイル選択の画面を表示できません");
}

}  // namespace
}  // namespace brisnel::platform
