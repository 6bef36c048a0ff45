// The commands' effects, with stand-ins for the file dialog, the clipboard
// and the window's close request.

#include "app/analysis/panel.hpp"
#include "app/chrome/chrome.hpp"
#include "fixture.hpp"
#include "platform/dialogs.hpp"

namespace brisnel::app::testing {
namespace {

using A = Action;

struct Bench : Fixture {
    platform::FakeDialogs dialogs;
    std::vector<std::string> copied;
    int closed = 0;
    CommandServices services;

    explicit Bench(bool with_store = false) : Fixture(with_store) {
        services.dialogs = &dialogs;
        services.clipboard = [this](const std::string& text) { copied.push_back(text); };
        services.close = [this] { ++closed; };
    }
    // The qualifier is needed: inside the struct a plain run would find this member and not the
    // free function. Before :: only namespaces and types are looked up, so app:: is the namespace
    // although the fixture has a member called app.
    void run(Action a) { app::run(app, a, services); }
};

TEST(RunCommand, OpenDialogsAskWithTheirFiltersAndOpenWhatWasChosen) {
    Bench r;
    r.app.status = "前の文";
    r.run(A::Open);  // cancelled: no paths
    ASSERT_EQ(r.dialogs.requests.size(), 1u);
    EXPECT_EQ(r.dialogs.requests[0].filter, (platform::FileFilter{"PDF・画像", {"pdf", "png", "jpg", "jpeg"}}));
    EXPECT_TRUE(r.app.docs.empty());
    EXPECT_EQ(r.app.status, "前の文");

    // Answers are queued before the command that uses them; the first run above had none queued
    // and so counted as cancelled.
    r.dialogs.open_answers.push_back(std::vector<fs::path>{r.dir.path() / "a.pdf"});
    r.run(A::OpenOcr);
    EXPECT_EQ(r.dialogs.requests[1].filter, (platform::FileFilter{"PDF", {"pdf"}}));
    ASSERT_EQ(r.app.docs.size(), 1u);
    EXPECT_TRUE(r.app.docs[0].ocr);
    // Unlike the cancelled dialog, a successful open clears the old status.
    EXPECT_EQ(r.app.status, "");

    // A dialog that cannot be shown is an error, not a cancel: its message becomes the status and
    // the open document stays.
    r.dialogs.open_answers.push_back(std::unexpected(Error(platform::kNoDialogMessage)));
    r.run(A::Open);
    EXPECT_EQ(r.app.status, platform::kNoDialogMessage);
    EXPECT_EQ(r.app.docs.size(), 1u);
}

// The check lies in run itself, so a caller need not ask enabled first. Each command here would
// leave a different trace if it ran: an export dialog, a dialog request or a raised close count.
TEST(RunCommand, NothingRunsWhileItsCommandIsDisabled) {
    Bench r;
    r.document(0, 3);
    r.app.modal = Modal::Help;
    r.run(A::Export);
    r.run(A::Open);
    r.run(A::Quit);
    EXPECT_FALSE(r.app.dialog);
    EXPECT_TRUE(r.dialogs.requests.empty());
    EXPECT_EQ(r.closed, 0);

    r.app.modal = Modal::None;
    r.run(A::PrevPage);  // first page
    EXPECT_EQ(r.app.docs[0].page, 0);
    r.run(A::Settings);  // no store
    EXPECT_FALSE(r.app.manager);
}

TEST(RunCommand, CopyCellAndRevertCell) {
    Bench r;
    r.document(0, 3);
    // Positions are {row, column} from zero. Row 0 is the heading, so {1, 1} is the second cell of
    // the first table row, "b".
    r.sheet().selected = {1, 1};
    r.run(A::CopyCell);
    EXPECT_EQ(r.copied, std::vector<std::string>{"b"});
    EXPECT_EQ(r.app.status, "選択セルをコピーしました");

    // A correction wins over the value that was read, and the copy must give what the user sees.
    r.sheet().corrections[{1, 1}] = "修正値";
    r.run(A::CopyCell);
    EXPECT_EQ(r.copied.back(), "修正値");
    r.run(A::RevertCell);
    EXPECT_TRUE(r.sheet().corrections.empty());
    // Reverting removes the entry itself, and without an entry at the selection there is nothing
    // left to revert.
    EXPECT_FALSE(r.app.enabled(A::RevertCell));

    // A selection left outside the grid copies nothing rather than failing.
    r.sheet().selected = {0, 2};
    // The last copy was "修正値", so an empty back() proves that the clipboard was given an empty
    // text, not that the command was skipped.
    r.run(A::CopyCell);
    EXPECT_EQ(r.copied.back(), "");
}

TEST(RunCommand, CopyTsvRefusesBreaksInAnyCorrection) {
    Bench r;
    r.document(0, 3);
    // Tabs and line breaks separate the cells and rows of the copied text, so one inside a value
    // would shift the cells after it.
    r.sheet().corrections[{0, 0}] = "見\t出し";  // the heading row lies outside the table range
    r.run(A::CopyTsv);
    EXPECT_TRUE(r.copied.empty());
    EXPECT_EQ(r.app.status, "修正値にタブまたは改行があります。コピーを中止しました");

    r.sheet().corrections[{0, 0}] = "見出し";
    r.sheet().corrections[{1, 0}] = "x";
    r.run(A::CopyTsv);
    ASSERT_EQ(r.copied.size(), 1u);
    // Only the first cell differs from the rows as read: "x" replaces "a". The corrected heading
    // is absent because the range covers rows 1 to 3.
    EXPECT_EQ(r.copied[0], "x\tb\tc\na\tb\tc\na\tb\tc");
    EXPECT_EQ(r.app.status, "表示範囲の 3 行をコピーしました");

    // With full set the range takes in the heading row as well, so the count goes from 3 to 4.
    r.sheet().full = true;
    r.run(A::CopyTsv);
    EXPECT_EQ(r.app.status, "表示範囲の 4 行をコピーしました");
}

TEST(RunCommand, PageTurnsClearTheErrorAndStatusAndReveal) {
    Bench r;
    Doc& d = r.document(0, 3);
    d.error.reset();
    r.app.status = "選択セルをコピーしました";
    r.run(A::NextPage);
    EXPECT_EQ(d.page, 1);
    EXPECT_TRUE(r.app.reveal);
    EXPECT_EQ(r.app.status, "");

    d.error = "原稿の処理が中断されました";  // the error view: turning is a way out
    r.app.reveal = false;
    r.run(A::PrevPage);
    EXPECT_EQ(d.page, 0);
    EXPECT_FALSE(d.error);
    EXPECT_TRUE(r.app.reveal);
}

TEST(RunCommand, ViewsAnalysisHeaderExportCalibrateWindowsAndQuit) {
    // The store is needed for Settings further down, which is disabled without one.
    Bench r(true);
    Doc& d = r.document(0, 3);
    d.panel.active = true;
    r.run(A::ShowTable);
    EXPECT_EQ(r.app.view, ViewMode::Table);
    EXPECT_FALSE(d.panel.active);

    // An empty report stands for an earlier analysis, so that the test can see it dropped when the
    // view is switched on.
    d.panel.report = analysis::Report{};
    r.run(A::ShowAnalysis);
    EXPECT_TRUE(d.panel.active);
    EXPECT_FALSE(d.panel.report);  // analysed again
    r.run(A::ShowAnalysis);
    EXPECT_FALSE(d.panel.active);

    r.run(A::ToggleHeader);
    EXPECT_TRUE(r.app.active(A::ToggleHeader));
    EXPECT_FALSE(d.save_error);  // no saved work yet: nothing to store
    r.run(A::ToggleHeader);
    EXPECT_FALSE(r.app.active(A::ToggleHeader));

    r.run(A::Export);
    ASSERT_TRUE(r.app.dialog);
    EXPECT_EQ(r.app.dialog->name, "a.pdf");
    // An open export window disables every command, so it has to go before the next one can run.
    r.app.dialog.reset();

    // Document 0, page 0: Calibrate is enabled only when the preview belongs to the page on
    // screen.
    r.app.page_texture = PageTexture{0, 0, stand_in_texture()};
    r.run(A::Calibrate);
    EXPECT_TRUE(r.app.editor);
    r.app.editor.reset();

    r.run(A::Settings);
    EXPECT_TRUE(r.app.manager);

    r.run(A::About);
    EXPECT_EQ(r.app.modal, Modal::About);
    // As with the export window, a modal left open would keep Help from running.
    r.app.modal = Modal::None;
    r.run(A::Help);
    EXPECT_EQ(r.app.modal, Modal::Help);
    r.app.modal = Modal::None;
    r.run(A::Quit);
    EXPECT_EQ(r.closed, 1);
}

}  // namespace
}  // namespace brisnel::app::testing
