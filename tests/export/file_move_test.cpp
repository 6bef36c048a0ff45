#include "platform/file_move.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "files.hpp"

namespace brisnel::platform {
namespace {

using test::Folder;
using test::slurp;
using test::spit;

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
        EXPECT_EQ(file->path().filename().string().rfind(".brisnel-save-", 0), 0u);
        ASSERT_TRUE(file->write("new", 3));
        ASSERT_TRUE(file->sync());
        const auto published = file->publish(dir / target);
        EXPECT_EQ(published.has_value(), std::string(target) == "free.txt") << target;
        if (!published) {
            EXPECT_NE(published.error().message.find("(os error 17)"), std::string::npos);
        }
    }
    EXPECT_EQ(slurp(dir / "taken.txt"), "mine");
    EXPECT_EQ(slurp(dir / "free.txt"), "new");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"free.txt", "taken.txt"}));
}

INSTANTIATE_TEST_SUITE_P(RenameAndLink, FileMove, ::testing::Values(false, true));

TEST(FileMove, DroppedFileIsRemovedAndModeFollowsTheUmask) {
    Folder dir;
    {
        auto file = TempFile::create(dir.path());
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->write("x", 1));
    }
    EXPECT_TRUE(dir.names().empty());

    const mode_t old = ::umask(027);
    auto file = TempFile::create(dir.path());
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->sync());
    ASSERT_TRUE(file->publish(dir / "out.txt"));
    ::umask(old);
    struct stat st{};
    ASSERT_EQ(::stat((dir / "out.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(FileMove, MissingFolderGivesTheSystemText) {
    Folder dir;
    const auto file = TempFile::create(dir / "missing");
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().message, "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace brisnel::platform
