// The mode of a saved file, which POSIX systems take from the umask.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "files.hpp"
#include "platform/file_move.hpp"

namespace brisnel::platform {
namespace {

TEST(FileMove, ModeFollowsTheUmask) {
    test::Folder dir;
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

}  // namespace
}  // namespace brisnel::platform
