// The export window's state: what it exports, its guards and its save.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "app/export/dialog.hpp"
#include "support/temp_dir.hpp"

namespace brisnel::app::export_ {

using table::Sheet;

namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

// Tests the export dialog without drawing it: which rows, name suffix and options it starts with,
// when formula cells block an export, and how a save runs. choose() asks the fake file dialog for
// a path and starts the save on another thread; poll() then reports its end, writing success to
// the caller's status and failure to the dialog's own message. Services carries the fake dialogs
// and, where a test sets it, a substitute save function. The tests that save therefore queue an
// answer, call choose() and wait through finish().
pdf::Row row(std::vector<std::string> cells) {
    pdf::Row r;
    r.cells = std::move(cells);
    return r;
}

// Rows 1 to 3 form the table (three cells each).
Sheet statement() {
    return Sheet::from_rows({row({"御請求書"}), row({"品名", "数量", "金額"}), row({"りんご", "2", "200"}),
                             row({"みかん", "3", "=300"}), row({"合計 500"})});
}

TEST(AppExportDialog, PageExportsTheVisibleRangeAsShown) {
    Sheet sheet = statement();
    // Keys are row and column counted from zero, so this replaces the 200 of りんご, and the export
    // below must carry 210.
    sheet.corrections[{2, 2}] = "210";
    // The page argument counts from zero: 2 is named 3ページ目.
    Dialog d = Dialog::page("invoice.pdf", 2, sheet);
    EXPECT_EQ(d.suffix, "3ページ目・表候補");
    EXPECT_EQ(d.data->rows, (Rows{{"品名", "数量", "金額"}, {"りんご", "2", "210"}, {"みかん", "3", "=300"}}));
    EXPECT_FALSE(d.data->header);
    EXPECT_EQ(d.options.file, (Options{Kind::csv, Encoding::bom}));
    EXPECT_TRUE(d.options.crlf);
    EXPECT_FALSE(d.options.header);
    EXPECT_FALSE(d.options.raw);
    // The one formula is "=300"; it is exported as it stands and merely counted.
    EXPECT_EQ(d.formulas, 1u);
    EXPECT_FALSE(d.is_ragged);
    EXPECT_EQ(proposed_name(d.name, d.suffix, d.options.file.kind), "invoice_3ページ目・表候補.csv");
    EXPECT_EQ(proposed_name(d.name, d.suffix, Kind::xlsx), "invoice_3ページ目・表候補.xlsx");

    sheet.full = true;
    // With full set, all five rows go out. Their lengths are 1, 3, 3, 3 and 1, which makes the
    // data ragged.
    d = Dialog::page("[OCR] scan.png", 0, sheet);
    EXPECT_EQ(d.suffix, "1ページ目・全文");
    EXPECT_EQ(d.data->rows.size(), 5u);
    EXPECT_TRUE(d.is_ragged);
    // Rows of a single cell form no table, so the suffix says 全文 although full was not set on this
    // sheet.
    d = Dialog::page("notes", 9, Sheet::from_rows({row({"a"}), row({"b"})}));
    EXPECT_EQ(d.suffix, "10ページ目・全文");
    EXPECT_EQ(proposed_name(d.name, d.suffix, Kind::txt), "notes_10ページ目・全文.txt");
    EXPECT_EQ(proposed_name("", "統合明細", Kind::tsv), "_統合明細.tsv");
}

TEST(AppExportDialog, RaggedAndExtensions) {
    EXPECT_FALSE(ragged({}));
    EXPECT_FALSE(ragged({{"a"}}));
    EXPECT_FALSE(ragged({{"a", "b"}, {"c", "d"}}));
    EXPECT_TRUE(ragged({{"a", "b"}, {"c"}, {"d"}}));
    EXPECT_EQ(with_extension("/tmp/out", Kind::csv), fs::path("/tmp/out.csv"));
    // An extension that differs from the kind's only in case is kept as typed.
    EXPECT_EQ(with_extension("/tmp/out.CSV", Kind::csv), fs::path("/tmp/out.CSV"));
    // A different extension is not replaced here; the save refuses it later with a message.
    EXPECT_EQ(with_extension("/tmp/out.txt", Kind::tsv), fs::path("/tmp/out.txt"));
    // The dot in the folder a.b does not count as an extension, so .xlsx is still added.
    EXPECT_EQ(with_extension("/tmp/a.b/out", Kind::xlsx), fs::path("/tmp/a.b/out.xlsx"));
}

Dialog merged() {
    // Both "=品名" and "+数量" count as formulas in the header. In the body three cells begin with -,
    // @ or =, but the expected count is two.
    return Dialog::new_("monthly.pdf", "統合明細", std::vector<std::string>{"=品名", "+数量", "金額"},
                        Rows{{"-1,234.5", "@x"}, {"=1", "2"}},
                        {.file = {Kind::tsv, Encoding::utf8}, .crlf = false, .header = true});
}

TEST(AppExportDialog, HeaderFormulasCountOnlyWhileTicked) {
    Dialog d = merged();
    EXPECT_EQ(d.formulas, 2u);
    EXPECT_TRUE(d.is_ragged == false);
    // Two body formulas plus two in the header, which count because the header option is ticked.
    EXPECT_EQ(d.formula_cells(), 4u);
    EXPECT_FALSE(d.allowed());
    // sample() returns pointers into the dialog's own data, header first, so they are valid only
    // as long as that data is.
    EXPECT_EQ(d.sample(), (std::vector<const std::vector<std::string>*>{&*d.data->header, &d.data->rows[0],
                                                                         &d.data->rows[1]}));
    d.options.header = false;
    EXPECT_EQ(d.formula_cells(), 2u);
    EXPECT_EQ(d.sample().front(), &d.data->rows[0]);
    // For a text format, formula cells block the export until raw is ticked. Kind::xlsx below is
    // allowed without it.
    d.options.raw = true;
    EXPECT_TRUE(d.allowed());
    d.options.raw = false;
    d.options.file.kind = Kind::xlsx;
    EXPECT_TRUE(d.allowed());

    Dialog clean = Dialog::new_("a", "b", std::nullopt, Rows{{"1"}, {"2"}, {"3"}, {"4"}},
                                 {.file = {}, .crlf = false, .header = true});
    // The header option is ticked but there is no header, so it adds nothing to the count.
    EXPECT_EQ(clean.formula_cells(), 0u);
    EXPECT_TRUE(clean.allowed());
    // Four rows are given and the sample stops at three.
    EXPECT_EQ(clean.sample().size(), 3u);
}

TEST(AppExportDialog, ChangingAnyChoiceUnticksRaw) {
    Dialog d = merged();
    struct Case {
        const char* what;
        void (*change)(Dialog&);
        bool clears;
    };
    const Case cases[] = {
        {"kind", [](Dialog& x) { x.options.file.kind = Kind::csv; }, true},
        {"encoding", [](Dialog& x) { x.options.file.encoding = Encoding::cp932; }, true},
        {"header", [](Dialog& x) { x.options.header = false; }, true},
        {"line ends", [](Dialog& x) { x.options.crlf = true; }, true},
        {"nothing", [](Dialog&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh dialog for each case keeps one change from leaking into the next.
        Dialog x = merged();
        x.options.raw = true;
        x.message = "保存できません。既存ファイルと異なる名前を指定してください";
        const WriteOptions before = x.options;
        c.change(x);
        // settle() compares the options with the copy taken before the change. Any difference
        // clears raw and the old message together; with no difference both stay.
        x.settle(before);
        EXPECT_EQ(x.options.raw, !c.clears);
        EXPECT_EQ(x.message.empty(), c.clears);
    }
}

// Looks at the channel until the save has ended.
Poll finish(Dialog& d, std::string& status) {
    // Waits at least ten seconds in total, 10000 looks one millisecond apart, then returns Waiting
    // so that a stuck save fails the test instead of hanging in this loop.
    for (int i = 0; i < 10000; ++i) {
        const Poll p = d.poll(status);
        if (p != Poll::Waiting) return p;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Poll::Waiting;
}

class AppExportDialogSave : public ::testing::Test {
protected:
    AppExportDialogSave() {
        services.dialogs = &dialogs;
        services.repaint = [this] { ++repaints; };
    }

    brisnel::testing::TempDir temp_{"brisnel-export-dialog"};
    // Refers into temp_, so it must stay declared after it.
    const fs::path& dir_ = temp_.path();
    platform::FakeDialogs dialogs;
    Services services;
    int repaints = 0;
};

TEST_F(AppExportDialogSave, SavesThroughTheChosenPath) {
    Rows rows;
    for (int i = 0; i < 25; ++i) rows.push_back({std::to_string(i), "x"});
    Dialog d = Dialog::new_("invoice.pdf", "3ページ目・表候補", std::nullopt, rows,
                            {.file = {Kind::csv, Encoding::bom}, .crlf = true, .header = false});

    // Cancelled: nothing happens.
    d.choose(services);
    // No answer was queued, which the fake dialog treats as a cancel, yet it still records the
    // request checked below.
    EXPECT_FALSE(d.saving());
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(dialogs.requests[0].save);
    EXPECT_EQ(dialogs.requests[0].filter, (platform::FileFilter{"CSV", {"csv"}}));
    EXPECT_EQ(dialogs.requests[0].file_name, "invoice_3ページ目・表候補.csv");

    // An existing file is refused and the window keeps its settings.
    { std::ofstream(dir_ / "taken.csv") << "keep"; }
    // The answer has no extension; .csv is added before the save, so it meets the file just
    // written.
    dialogs.save_answers.push_back(std::optional<fs::path>(dir_ / "taken"));
    d.choose(services);
    EXPECT_TRUE(d.saving());
    EXPECT_EQ(repaints, 1);
    // A text set beforehand shows that a failed save leaves the caller's status alone.
    std::string status = "前の状態";
    EXPECT_EQ(finish(d, status), Poll::Failed);
    EXPECT_FALSE(d.saving());
    // Only the beginning is compared, as the cause follows the colon.
    EXPECT_TRUE(d.message.starts_with("保存できません。既存ファイルと異なる名前を指定してください: ")) << d.message;
    EXPECT_EQ(status, "前の状態");
    EXPECT_EQ(d.options.file, (Options{Kind::csv, Encoding::bom}));

    // A new name succeeds; the name gets the kind's extension.
    dialogs.save_answers.push_back(std::optional<fs::path>(dir_ / "new"));
    d.choose(services);
    // Starting another save drops the message of the failed one at once.
    EXPECT_TRUE(d.message.empty());
    EXPECT_EQ(finish(d, status), Poll::Done);
    EXPECT_EQ(status, "CSV\u300025 行を書き出しました");
    EXPECT_TRUE(fs::exists(dir_ / "new.csv"));
    // Done is reported once; after that the dialog is idle again.
    EXPECT_EQ(d.poll(status), Poll::Idle);

    // Another extension goes to the writer unchanged, which names the kind's.
    dialogs.save_answers.push_back(std::optional<fs::path>(dir_ / "out.txt"));
    d.choose(services);
    EXPECT_EQ(finish(d, status), Poll::Failed);
    EXPECT_EQ(d.message, "拡張子は .csv を指定してください");
}

TEST_F(AppExportDialogSave, ThreadGetsTheChoicesOfTheMoment) {
    Dialog d = merged();
    // merged() holds formula cells, so a TSV export is allowed only with raw ticked.
    d.options.raw = true;
    d.options.file.encoding = Encoding::cp932;
    fs::path seen;
    WriteOptions options;
    // Runs on the save thread and writes to locals of this test, which are read only after
    // finish() has returned.
    services.save = [&](const fs::path& path, const Data& data, const WriteOptions& o) -> Status {
        seen = path;
        options = o;
        EXPECT_EQ(data.rows.size(), 2u);
        // The message and its cause come back joined by a colon and a space, as the last check
        // shows.
        return fail(Error("3行1列　CP932で元の文字を保持できません。UTF-8 を選んでください", {"原因"}));
    };
    dialogs.save_answers.push_back(std::optional<fs::path>(dir_ / "merged"));
    d.choose(services);
    EXPECT_EQ(dialogs.requests.back().filter, (platform::FileFilter{"TSV", {"tsv"}}));
    std::string status;
    EXPECT_EQ(finish(d, status), Poll::Failed);
    EXPECT_EQ(seen, dir_ / "merged.tsv");
    EXPECT_EQ(options.file, (Options{Kind::tsv, Encoding::cp932}));
    EXPECT_FALSE(options.crlf);
    EXPECT_TRUE(options.header);
    EXPECT_TRUE(options.raw);
    EXPECT_EQ(d.message, "3行1列　CP932で元の文字を保持できません。UTF-8 を選んでください: 原因");
}

TEST_F(AppExportDialogSave, ThreadEndingWithoutAnswer) {
    Dialog d = merged();
    services.save = [](const fs::path&, const Data&, const WriteOptions&) -> Status {
        // The exception must not leave the save thread. The dialog sees a save that ended without
        // a result and shows a fixed sentence, not the text "lost".
        throw std::runtime_error("lost");
    };
    dialogs.save_answers.push_back(std::optional<fs::path>(dir_ / "lost.tsv"));
    d.choose(services);
    std::string status;
    EXPECT_EQ(finish(d, status), Poll::Failed);
    EXPECT_EQ(d.message, "書き出しを完了できませんでした");
    EXPECT_TRUE(status.empty());

    // A dialog that cannot be shown says so.
    dialogs.save_answers.push_back(fail(platform::kNoDialogMessage));
    d.choose(services);
    // No save starts when the file dialog fails; the reason goes into the dialog's message.
    EXPECT_FALSE(d.saving());
    EXPECT_EQ(d.message, "ファイル選択の画面を表示できません");
}

}  // namespace
}  // namespace brisnel::app::export_
