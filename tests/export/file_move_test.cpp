/*
 * Checks that a temporary file made in the target folder reaches its final name only when that
 * name is free, and that nothing else stays behind. The order is create, write, sync, then
 * publish; a file that is not published disappears with its object. The publishing test runs
 * twice, without and with the forced link fallback.
 */
#include "platform/file_move.hpp"

#include <gtest/gtest.h>

#include "files.hpp"
#include "platform/platform.hpp"
#include "support/system.hpp"

namespace brisnel::platform {
namespace {

using test::Folder;
using test::slurp;
using test::spit;
using brisnel::testing::kWindows;

// The destructor turns the fallback off, so an ASSERT that returns early cannot leave it on for
// later tests.
struct LinkFallback {
    explicit LinkFallback(bool on) { testing::force_link_fallback(on); }
    ~LinkFallback() { testing::force_link_fallback(false); }
};

class FileMove : public ::testing::TestWithParam<bool> {};

TEST_P(FileMove, PublishesOnlyToAFreeName) {
    LinkFallback fallback(GetParam());
    Folder dir;
    spit(dir / "taken.txt", "mine");
    for (const char* target : {"taken.txt", "free.txt"}) {
        auto file = TempFile::create(dir.path());
        ASSERT_TRUE(file) << file.error().message;
        EXPECT_EQ(file->path().parent_path(), dir.path());
        // rfind with position 0 looks only at the start, so this is a prefix check.
        EXPECT_EQ(path_to_utf8(file->path().filename()).rfind(".brisnel-save-", 0), 0u);
        ASSERT_TRUE(file->write("new", 3));
        ASSERT_TRUE(file->sync());
        const auto published = file->publish(dir / target);
        EXPECT_EQ(published.has_value(), std::string(target) == "free.txt") << target;
        // EEXIST; Windows says ERROR_ALREADY_EXISTS.
        if (!published) {
            EXPECT_TRUE(published.error().message.ends_with(kWindows ? " (os error 183)" : " (os error 17)"))
                << published.error().message;
        }
    }
    EXPECT_EQ(slurp(dir / "taken.txt"), "mine");
    EXPECT_EQ(slurp(dir / "free.txt"), "new");
    // By now both TempFile objects are gone, so the refused one must have taken its temporary name
    // with it.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"free.txt", "taken.txt"}));
}

INSTANTIATE_TEST_SUITE_P(RenameAndLink, FileMove, ::testing::Values(false, true));

TEST(FileMove, DroppedFileIsRemoved) {
    Folder dir;
    {
        auto file = TempFile::create(dir.path());
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->write("x", 1));
    }
    // The inner block ends before this check, because the removal happens in the destructor.
    EXPECT_TRUE(dir.names().empty());
}

TEST(FileMove, MissingFolderGivesTheSystemText) {
    Folder dir;
    const auto file = TempFile::create(dir / "missing");
    ASSERT_FALSE(file);
    // ENOENT; Windows says ERROR_PATH_NOT_FOUND.
    brisnel::testing::expect_system_error(file.error().message, "No such file or directory (os error 2)", 3);
}

}  // namespace
}  // namespace brisnel::platform
