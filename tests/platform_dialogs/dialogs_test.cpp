// The fake file dialogs the views are tested with.

#include <gtest/gtest.h>

#include "platform/dialogs.hpp"

namespace brisnel::platform {
namespace {

const FileFilter kDocuments{"PDF・画像", {"pdf", "png", "jpg", "jpeg"}};

TEST(PlatformDialogs, FakeHandsOutAnswersInOrderThenCancels) {
    FakeDialogs fake;
    // Open and save answers wait in separate queues, so the order between the two kinds of call
    // does not matter.
    fake.open_answers.push_back(std::vector<std::filesystem::path>{"/tmp/a.pdf", "/tmp/b.png"});
    fake.open_answers.push_back(std::unexpected(Error(kNoDialogMessage)));
    fake.save_answers.push_back(std::optional<std::filesystem::path>("/tmp/out.csv"));

    Dialogs& dialogs = fake;
    EXPECT_EQ(dialogs.open_files(kDocuments)->size(), 2u);
    EXPECT_EQ(dialogs.open_files(kDocuments).error().message, "ファイル選択の画面を表示できません");
    // The two queued answers are used up, so this call reports a cancel: a success holding an
    // empty list, not an error.
    EXPECT_TRUE(dialogs.open_files(kDocuments)->empty());
    // The first star unwraps the expected, the second the optional path; a cancelled save has only
    // the outer one.
    EXPECT_EQ(**dialogs.save_file({"CSV", {"csv"}}, "invoice_3ページ目・表候補.csv"), "/tmp/out.csv");
    EXPECT_FALSE(dialogs.save_file({"CSV", {"csv"}}, "x.csv")->has_value());

    // Failed and cancelled calls are recorded too: three opens at 0 to 2, then two saves at 3 and
    // 4.
    ASSERT_EQ(fake.requests.size(), 5u);
    EXPECT_FALSE(fake.requests[0].save);
    EXPECT_EQ(fake.requests[0].filter, kDocuments);
    EXPECT_TRUE(fake.requests[3].save);
    EXPECT_EQ(fake.requests[3].file_name, "invoice_3ページ目・表候補.csv");
}

}  // namespace
}  // namespace brisnel::platform
