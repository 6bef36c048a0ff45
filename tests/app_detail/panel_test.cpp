// The whole detail view over made-up documents, drawn without a display
// and clicked where its texts are drawn: the analysis it keeps, the run it
// starts with a fake re-reading, the candidates adopted into the merged
// table and its export, the notes and the export row, the jumps back to the
// page, and what it saves to a work store.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "analysis/analyze.hpp"
#include "analysis/view_rules.hpp"
#include "app/analysis/view.hpp"
#include "app_views/headless.hpp"
#include "screen.hpp"
#include "support/rows.hpp"
#include "support/work_store.hpp"

namespace brisnel::app::analysis {
namespace {

using brisnel::analysis::Check;
using brisnel::analysis::hints::Kind;
using testing::Screen;
namespace an = brisnel::analysis;

const std::vector<std::string> kHeaders{"明細コード", "名称", "数量", "金額"};
const std::vector<float> kX{0.05f, 0.3f, 0.6f, 0.8f};

pdf::Row item(std::vector<std::string> cells, float y) {
    pdf::Row r = brisnel::testing::line(std::move(cells), kX, y);
    r.ocr = true;
    return r;
}

// One page: the header and two items, the first amount misread.
table::Sheet goods() {
    return table::Sheet::from_rows({brisnel::testing::line(kHeaders, kX, 0.2f), item({"A-1", "ペン", "1", "1O0"}, 0.25f),
                                    item({"A-2", "ノート", "2", "250"}, 0.3f)});
}

// A re-reading held at a gate: it reads every area as a sure "100" once
// let go, or fails when told so.
class Gate {
public:
    an::hints::Checker checker() {
        return [this](const std::filesystem::path&, const pdf::Stamp&, std::uint16_t,
                      const std::vector<pdf::ocr::Area>& areas) -> Result<pdf::ocr::Readings> {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return open_; });
            if (failing_) return fail(Error("再読取中に原稿が変更されました"));
            return pdf::ocr::Readings(areas.size(), {pdf::ocr::Reading{250, "100"}, pdf::ocr::Reading{250, "100"}});
        };
    }
    void open(bool failing) {
        std::lock_guard lock(mutex_);
        open_ = true;
        failing_ = failing;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false, failing_ = false;
};

class Threads {
public:
    ~Threads() {
        for (auto& t : threads_) t.join();
    }
    Spawn spawn() {
        return [this](std::function<void()> body) {
            threads_.emplace_back(std::move(body));
            return true;
        };
    }

private:
    std::vector<std::thread> threads_;
};

class View : public brisnel::testing::WorkStoreTest {
protected:
    View() : launch{threads.spawn(), gate.checker()} {
        doc.path = "goods.pdf";
        doc.pages = 1;
        doc.sheets[0] = goods();
        doc.panel.active = true;
    }
    ~View() override { gate.open(false); }

    // The conditions of the amount column, set as the user would before the
    // view analyses again.
    void condition_amounts() {
        an::Rules rules = doc.rules;
        (void)an::analyze(doc.sheets, doc.pages, rules);
        for (auto& [key, rule] : rules.layouts) {
            rule.hints.resize(kHeaders.size());
            rule.hints[3].kind = Kind::amount;
        }
        doc.rules = rules;
    }
    std::function<void()> body() {
        // As the shell does, the view is drawn only while it is on.
        return [this] {
            if (doc.panel.active && panel(doc, db, status, dialog, Rereading{launch, repaint})) left = true;
        };
    }
    std::string frame() { return screen.frames(body()); }
    void click(std::string_view text, int n = 0) { screen.click(text, body(), n); }
    // Frames until the condition holds, as a window's repaints would.
    bool until(const std::function<bool()>& condition) {
        for (int k = 0; k < 2000 && !condition(); ++k) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    }
    // Whether the export row takes a click: 書き出す opens the dialog.
    bool exports() {
        dialog.reset();
        click("書き出す");
        return dialog.has_value();
    }

    Gate gate;        // outlives the threads
    Threads threads;  // joins them
    Launch launch;
    RepaintSource repaint;
    Screen screen;
    Doc doc;
    store::Store* db = nullptr;
    std::string status;
    std::optional<export_::Dialog> dialog;
    bool left = false;
};

TEST_F(View, WithoutAReportItAnalysesAndShowsTheMergedTable) {
    ASSERT_FALSE(doc.panel.report);
    const std::string logged = frame();
    ASSERT_TRUE(doc.panel.report);
    EXPECT_EQ(doc.panel.counted, 1u);
    EXPECT_NE(logged.find("1 / 1 ページ   ・   1 様式   ・   2 明細"), std::string::npos) << logged;
    EXPECT_EQ(Screen::find("p.").size(), 2u);
    EXPECT_EQ(Screen::find("ノート").size(), 1u);
    EXPECT_EQ(Screen::find("一時停止").size(), 0u) << "every page is read";
    EXPECT_FALSE(left);
    EXPECT_TRUE(exports()) << "no notes, nothing to acknowledge";
}

TEST_F(View, ARunInProgressHoldsTheExportThenItsCandidateIsOffered) {
    condition_amounts();
    doc.stamp = pdf::Stamp{10, 20};
    frame();
    EXPECT_TRUE(doc.panel.runner.running());
    EXPECT_FALSE(Screen::find("列を再OCR中　0 / 1 ページ").empty());
    EXPECT_FALSE(exports());
    gate.open(false);
    ASSERT_TRUE(until([&] { return !doc.panel.runner.running() && doc.panel.report && !doc.panel.report->proposals.empty(); }));
    frame();
    EXPECT_FALSE(doc.rules.checks.empty());
    const std::size_t offered = doc.panel.report->proposals.size();
    EXPECT_FALSE(Screen::find("列のOCR候補　" + std::to_string(offered) + " 件").empty());
    EXPECT_TRUE(Screen::find("列を再OCR中").empty());
}

TEST_F(View, AFailedRunShowsRetryAndLeavesTheExportToTheNotes) {
    condition_amounts();
    doc.stamp = pdf::Stamp{10, 20};
    frame();
    gate.open(true);
    ASSERT_TRUE(until([&] { return doc.panel.runner.error.has_value(); }));
    frame();
    EXPECT_FALSE(Screen::find("再OCR失敗・元の値を使用").empty());
    EXPECT_EQ(Screen::find("再試行").size(), 1u);
    // The misread amount stays a note: settled, but not yet acknowledged.
    ASSERT_FALSE(doc.panel.report->notes.empty());
    EXPECT_FALSE(Screen::find("要確認 1 件").empty());
    EXPECT_FALSE(exports());
    click("警告を確認");
    EXPECT_TRUE(doc.panel.acknowledged);
    EXPECT_TRUE(exports());
    EXPECT_FALSE(doc.panel.acknowledged) << "an export asks again next time";
}

// The amounts of the merged rows, in order.
std::vector<std::string> amounts(const an::Report& report) {
    std::vector<std::string> out;
    const auto column = std::find(report.header.begin(), report.header.end(), "金額") - report.header.begin();
    for (const auto& row : report.rows) out.push_back(row.cells.at(static_cast<std::size_t>(column)));
    return out;
}

// After a run, the misread amount's candidate may be adopted only by its
// own box, the other together; what is adopted reaches the merged rows and
// their copy, never the page's grid.
TEST_F(View, AdoptedCandidatesReachTheMergedRowsAndTheCopyNotTheGrid) {
    condition_amounts();
    doc.stamp = pdf::Stamp{10, 20};
    gate.open(false);
    ASSERT_TRUE(until([&] { return doc.panel.report && doc.panel.report->proposals.size() == 2; }));
    frame();
    EXPECT_TRUE(Screen::find("すべて採用").empty());
    click("個別確認以外を採用");
    frame();
    EXPECT_EQ(amounts(*doc.panel.report), (std::vector<std::string>{"1O0", "100"}));
    click("採用", 0);
    frame();
    EXPECT_EQ(amounts(*doc.panel.report), (std::vector<std::string>{"100", "100"}));
    EXPECT_EQ(doc.sheets[0].cell(1, 3), "1O0");
    EXPECT_EQ(doc.sheets[0].cell(2, 3), "250");

    if (!Screen::find("警告を確認").empty()) click("警告を確認");
    click("統合 TSV コピー");
    EXPECT_EQ(status, "明細 2 行をコピーしました");
    EXPECT_EQ(std::string(ImGui::GetClipboardText()), an::merged_tsv(*doc.panel.report));
    EXPECT_NE(std::string(ImGui::GetClipboardText()).find("ノート"), std::string::npos);

    click("採用を解除");
    frame();
    EXPECT_EQ(amounts(*doc.panel.report), (std::vector<std::string>{"1O0", "250"}));
}

TEST_F(View, WithheldExportShowsNoAcknowledgementBox) {
    frame();
    for (auto& [key, rule] : doc.rules.layouts) rule.fields[0].clear();
    doc.rules.output = 1;  // the accounting set needs the code
    doc.panel.invalidate();
    const std::string logged = frame();
    ASSERT_TRUE(doc.panel.report->withheld);
    EXPECT_NE(logged.find("要確認 " + std::to_string(doc.panel.report->notes.size()) + " 件"), std::string::npos)
        << logged;
    EXPECT_TRUE(Screen::find("警告を確認").empty());
    doc.panel.acknowledged = true;
    EXPECT_FALSE(exports());
}

TEST_F(View, ANoteOfAFailedPageShowsItsErrorAndLeadsToThatPage) {
    doc.pages = 2;
    doc.page_errors[1] = "PDFを開けません。破損やパスワード保護を確認してください";
    frame();
    const std::string logged = frame();
    EXPECT_NE(logged.find("2 ページ   PDFを開けません。破損やパスワード保護を確認してください"), std::string::npos)
        << logged;
    EXPECT_EQ(Screen::find("失敗分を再読込").size(), 1u);
    click("PDFを開けません。破損やパスワード保護を確認してください");
    EXPECT_TRUE(left);
    EXPECT_FALSE(doc.panel.active);
    EXPECT_EQ(doc.page, 1) << "a page without a grid is still gone to";
}

TEST_F(View, AHeaderAloneMakesATableOfItsHeaderRowOnly) {
    doc.sheets[0] = table::Sheet::from_rows({brisnel::testing::line(kHeaders, kX, 0.2f)});
    const std::string logged = frame();
    EXPECT_NE(logged.find("1 / 1 ページ   ・   1 様式   ・   0 明細"), std::string::npos) << logged;
    EXPECT_EQ(Screen::find("原稿").size(), 1u);
    EXPECT_TRUE(Screen::find("p.").empty());
    const auto title = Screen::find("明細コード");
    ASSERT_FALSE(title.empty());
    EXPECT_EQ(title.back().colour, IM_COL32(0, 121, 111, 255));
    EXPECT_FALSE(exports());
}

// A merged row below the grid's table (a row of fewer cells placed by
// position) is shown in full-text mode; one inside the table is not.
TEST_F(View, AJumpOutsideTheTableSwitchesToFullText) {
    doc.sheets[0] = table::Sheet::from_rows({brisnel::testing::line(kHeaders, kX, 0.2f),
                                             item({"A-1", "ペン", "1", "100"}, 0.25f),
                                             item({"A-2", "ノート", "2", "250"}, 0.3f),
                                             brisnel::testing::line({"A-3", "消しゴム", "300"}, {0.05f, 0.3f, 0.8f}, 0.35f)});
    ASSERT_EQ(doc.sheets[0].table, (table::Range{0, 3}));
    frame();
    ASSERT_EQ(doc.panel.report->rows.size(), 3u);
    click("p.", 1);
    EXPECT_TRUE(left);
    EXPECT_FALSE(doc.sheets[0].full);
    EXPECT_EQ(doc.sheets[0].selected, (table::Cell{2, 0}));

    doc.panel.active = true;
    left = false;
    frame();
    click("p.", 2);
    EXPECT_TRUE(left);
    EXPECT_TRUE(doc.sheets[0].full);
    EXPECT_EQ(doc.sheets[0].selected, (table::Cell{3, 0}));
}

// Reading failed pages again changes no rule: nothing is saved and the
// layout stays confirmed; a change of the output set is saved.
TEST_F(View, ReadingFailedPagesAgainSavesNothingAndKeepsTheConfirmation) {
    db = &store();
    doc.work = new_work();
    doc.pages = 2;
    doc.page_errors[1] = "原稿の処理が中断されました";
    frame();
    for (auto& [key, rule] : doc.rules.layouts) rule.confirmed = true;
    const std::uint64_t revision = doc.work->revision;
    const std::string stored = stored_rules(*doc.work);
    click("失敗分を再読込");
    EXPECT_TRUE(doc.page_errors.empty());
    EXPECT_FALSE(doc.panel.paused);
    EXPECT_FALSE(doc.save_error);
    EXPECT_EQ(doc.work->revision, revision);
    EXPECT_EQ(stored_rules(*doc.work), stored);
    for (const auto& [key, rule] : doc.rules.layouts) EXPECT_TRUE(rule.confirmed);

    click("経理用");
    EXPECT_EQ(doc.rules.output, 1u);
    EXPECT_EQ(doc.work->revision, revision + 1);
    EXPECT_EQ(an::Rules::read(stored_rules(*doc.work))->output, 1u);
}

}  // namespace
}  // namespace brisnel::app::analysis
