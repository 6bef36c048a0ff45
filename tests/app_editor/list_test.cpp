// The editor's "保存した境界を使う" list drawn by the toolkit without a
// display, over a work store in a fresh folder.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "analysis/profiles/bundle.hpp"
#include "app/calibration/editor.hpp"
#include "headless.hpp"
#include "platform/platform.hpp"
#include "support/temp_dir.hpp"

namespace brisnel::app::calibration {
namespace {

using brisnel::analysis::profiles::Bundle;
using brisnel::analysis::profiles::Format;
using brisnel::analysis::profiles::Formats;
using brisnel::analysis::profiles::Profile;

const Bounds kInvoice{10, 50000, {1000}};
const Bounds kLines{1000, 60000, {20000, 40000}};

// A reading profile whose one format lends a grid of three columns.
Profile acme() {
    Format format;
    format.boundary = kLines;
    format.headers = {"品名", "数量", "金額"};
    format.label = "明細";
    format.fields = {"名称", "数量", "金額"};
    return Profile{"0123456789abcdef0123456789abcdef", 3, "Acme", "請求書", true, Formats{format}};
}

class AppEditorList : public ::testing::Test {
protected:
    AppEditorList() : folder_("brisnel-editor-list") {
        slot = store::Store::open(folder_.path() / "work-v1.sqlite3");
        if (!slot) throw std::runtime_error(slot.error().joined());
        pdf::Row row;
        row.y = 0.3f;
        row.cells = {"品名", "100"};
        row.centers = {10000, 50000};
        doc.pages = 1;
        doc.sheets[0] = table::Sheet::from_rows({row, row});
        const std::vector<pdf::Row> rows{row};
        auto work = slot->save("read-v8:abc", nullptr, 0, &rows, table::State{});
        if (!work) throw std::runtime_error(work.error().joined());
        work_ = *work;
    }

    void store(const std::string& catalog) {
        ASSERT_TRUE(slot->apply_with_template(work_, "{}", 0, catalog, std::pair{std::string("Invoice"), kInvoice}));
    }

    // The texts of the drop-down in a frame of a new editor that holds it
    // open. The toolkit ends a log with the popup window it was begun
    // before, so the texts go to a file, which keeps what it was given.
    std::string listed() {
        Editor editor = Editor::new_(doc.sheets.at(0), 0, std::nullopt, slot);
        const auto log = folder_.path() / "list.txt";
        ui_.frame(
            [&] {
                ImGui::LogToFile(-1, platform::path_to_utf8(log).c_str());
                ImGui::OpenPopupEx(ImHashStr("##ComboPopup", 0, ImGui::GetID("##grids")));
                editor.show(doc, Image{nullptr, 800.0f, 1100.0f}, slot);
            },
            false);
        std::ifstream in(log, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The texts of a frame of a new editor with the drop-down closed.
    std::string shown() {
        Editor editor = Editor::new_(doc.sheets.at(0), 0, std::nullopt, slot);
        return ui_.frame([&] { editor.show(doc, Image{nullptr, 800.0f, 1100.0f}, slot); });
    }

    brisnel::testing::TempDir folder_;
    app::testing::Headless ui_{ImVec2(1320.0f, 840.0f)};
    StoreSlot slot = fail(Error());
    Doc doc;
    store::Work work_;
};

TEST_F(AppEditorList, ProfileGridsFollowTheTemplates) {
    store(Bundle{1, {acme()}, {}}.json().value());
    const std::string texts = listed();
    const auto tmpl = texts.find("Invoice　2列");
    const auto grid = texts.find("Acme / 請求書  v3 ・ 明細　3列");
    ASSERT_NE(tmpl, std::string::npos) << texts;
    ASSERT_NE(grid, std::string::npos) << texts;
    EXPECT_LT(tmpl, grid);
}

TEST_F(AppEditorList, CatalogueBreakingARuleShowsItsSentenceAndNoGrid) {
    Profile broken = acme();
    broken.version = 0;
    store(Bundle{1, {broken}, {}}.json().value());
    // Before the list is opened: it stays open in the frames after.
    const std::string status = shown();
    EXPECT_NE(status.find("設定IDまたは版が不正です"), std::string::npos) << status;
    const std::string texts = listed();
    EXPECT_NE(texts.find("保存した境界はありません"), std::string::npos) << texts;
    EXPECT_EQ(texts.find("Invoice"), std::string::npos) << texts;
}

}  // namespace
}  // namespace brisnel::app::calibration
