// The export review's writing of bundle files into a temporary folder, with
// the save dialog answered by a fake.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "analysis/bundles/file.hpp"
#include "analysis/bundles/transfer.hpp"
#include "app/settings/manager.hpp"
#include "support/bundles.hpp"
#include "support/temp_dir.hpp"
#include "support/work_store.hpp"
#include "analysis/profiles/grids.hpp"

namespace brisnel::app::settings {
namespace {

namespace fs = std::filesystem;
namespace profiles = brisnel::analysis::profiles;
namespace bundles = brisnel::analysis::bundles;

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

// A catalogue whose bundle file is above 4 MiB while every text keeps to
// its limit: sixteen output profiles of 256 long columns.
Bundle oversized() {
    Bundle bundle;
    const std::string pad(480, 'x');
    for (int p = 0; p < 16; ++p) {
        char id[33];
        std::snprintf(id, sizeof id, "%032x", p + 1);
        profiles::Profile profile = brisnel::testing::output_profile(id);
        auto& columns = std::get<profiles::Output>(profile.body).columns;
        columns.clear();
        for (int c = 0; c < 256; ++c)
            columns.push_back({std::to_string(c) + pad, profiles::Fixed{pad}, false});
        bundle.profiles.push_back(std::move(profile));
    }
    return bundle;
}

class ExportWrite : public ::testing::Test {
protected:
    // "保存先を選ぶ" answered with `chosen` (none: cancelled).
    void write(std::optional<fs::path> chosen, bool values = false) {
        m.open_export(std::nullopt);
        std::get<Export>(*m.transfer).include_values = values;
        dialogs.save_answers.push_back(std::move(chosen));
        m.write_export(dialogs);
    }
    std::string expected(bool values = false) const {
        return bundles::exported(m.bundle, std::nullopt, values).json(json::Style::Indented).value();
    }

    brisnel::testing::TempDir folder{"brisnel-bundles"};
    const fs::path& dir = folder.path();
    platform::FakeDialogs dialogs;
    Manager m{.bundle = brisnel::testing::catalogue()};
};

TEST_F(ExportWrite, NamesTakeTheSuffixOnce) {
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"report.json", "report.json.brisnel.json"},
        {"X.BRISNEL.JSON", "X.BRISNEL.JSON"},
        {"settings.brisnel.json", "settings.brisnel.json"},
        {"plain", "plain.brisnel.json"},
    };
    for (const auto& c : cases) {
        write(dir / c.chosen);
        const fs::path target = dir / c.written;
        EXPECT_EQ(m.status, "書き出しました　" + target.string()) << c.chosen;
        EXPECT_FALSE(m.transfer) << c.chosen;
        EXPECT_EQ(read_all(target), expected()) << c.chosen;
    }
    ASSERT_EQ(dialogs.requests.size(), 4u);
    EXPECT_TRUE(dialogs.requests[0].save);
    EXPECT_EQ(dialogs.requests[0].filter, platform::FileFilter{});
    EXPECT_EQ(dialogs.requests[0].file_name, "settings.brisnel.json");
    EXPECT_EQ(names_in(dir).size(), 4u);  // no temporary file left
}

TEST_F(ExportWrite, FailuresKeepTheReviewAndCreateNothing) {
    std::ofstream(dir / "taken.brisnel.json", std::ios::binary) << "前の内容";
    const struct {
        const char* name;
        std::optional<fs::path> chosen;
        Bundle catalogue;
        std::string status;  // the start of it
    } cases[] = {
        {"a name taken", dir / "taken.brisnel.json", brisnel::testing::catalogue(),
         "保存できません。既存ファイルと異なる名前を指定してください: "},
        {"above 4 MiB", dir / "big.brisnel.json", oversized(), "設定を分けて書き出してください"},
        {"a bare name", fs::path("bare.brisnel.json"), brisnel::testing::catalogue(), "保存先が不正です"},
        {"cancelled", std::nullopt, brisnel::testing::catalogue(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m.bundle = c.catalogue;
        m.status.clear();
        write(c.chosen, true);
        EXPECT_EQ(m.status.substr(0, c.status.size()), c.status);
        if (c.status.empty()) EXPECT_TRUE(m.status.empty());
        EXPECT_TRUE(m.transfer);
        EXPECT_EQ(names_in(dir), std::vector<std::string>{"taken.brisnel.json"});
        EXPECT_EQ(read_all(dir / "taken.brisnel.json"), "前の内容");
    }
    EXPECT_FALSE(fs::exists("bare.brisnel.json"));
    // The big catalogue is itself valid; only its file is too large.
    EXPECT_TRUE(oversized().check());
}

// A catalogue whose reading profile keeps a column grid.
Bundle with_grid() {
    Bundle bundle = brisnel::testing::catalogue();
    std::get<profiles::Formats>(bundle.profiles[0].body)[0].boundary = table::Bounds{100, 60000, {30000}};
    return bundle;
}

class ImportMerge : public brisnel::testing::WorkStoreTest {
protected:
    ImportMerge() : m(*Manager::load(store())) {}

    void open_import(const Bundle& incoming) {
        const fs::path path = dir_ / "in.brisnel.json";
        fs::remove(path);
        ASSERT_TRUE(bundles::write_bundle_file(path, incoming));
        m.preview_file(path);
        ASSERT_TRUE(m.transfer && std::holds_alternative<Import>(*m.transfer)) << m.status;
    }
    std::int64_t stored_revision() { return store().catalog().value()->first; }

    Manager m;
};

// A file just exported with its values changes nothing but is still
// written, under a new revision; read back, it is the same catalogue, with
// its grid offered like one saved here.
TEST_F(ImportMerge, OwnExportComesBackUnchanged) {
    ASSERT_TRUE(m.commit(store(), with_grid()));
    const Bundle exported = bundles::exported(m.bundle, std::nullopt, true);
    open_import(exported);
    for (const Profile& p : exported.profiles) EXPECT_EQ(bundles::standing(m.bundle, p), bundles::Standing::Same);
    m.pair = profiles::Pair{brisnel::testing::kReadId, brisnel::testing::kWriteId, {{"取引先名", "x"}}};
    m.confirm_import(store());
    EXPECT_EQ(m.status, "取り込みが完了しました");
    EXPECT_FALSE(m.transfer);
    EXPECT_EQ(m.pair, profiles::Pair{});
    EXPECT_EQ(m.revision, 2);
    EXPECT_EQ(stored_revision(), 2);
    EXPECT_EQ(m.bundle, with_grid());
    auto again = Manager::load(store());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->bundle, with_grid());
    auto grids = profiles::saved_grids({}, store().catalog().value()->second);
    ASSERT_TRUE(grids) << grids.error().joined();
    ASSERT_EQ(grids->size(), 1u);
    EXPECT_EQ((*grids)[0].first, "山田商事 / 請求書  v1 ・ 明細");
}

// Into an empty store: both profiles and their pair, the first catalogue row.
TEST_F(ImportMerge, IntoAnEmptyCatalogue) {
    open_import(with_grid());
    m.confirm_import(store());
    EXPECT_EQ(m.status, "取り込みが完了しました");
    EXPECT_EQ(m.bundle, with_grid());
    EXPECT_EQ(stored_revision(), 1);
}

// A failed merge leaves the catalogue, its revision and the review with its
// plan as they were.
TEST_F(ImportMerge, AnotherKindRefusedWithThePlanKept) {
    ASSERT_TRUE(m.commit(store(), brisnel::testing::catalogue()));
    Bundle incoming;
    incoming.profiles = {brisnel::testing::output_profile(brisnel::testing::kReadId)};
    open_import(incoming);
    std::get<Import>(*m.transfer).plan[brisnel::testing::kReadId] = bundles::Action::Update;
    m.confirm_import(store());
    EXPECT_EQ(m.status, "同じIDで設定の種類が異なります");
    ASSERT_TRUE(m.transfer);
    EXPECT_EQ(std::get<Import>(*m.transfer).plan.at(brisnel::testing::kReadId), bundles::Action::Update);
    EXPECT_EQ(m.bundle, brisnel::testing::catalogue());
    EXPECT_EQ(m.revision, 1);
    EXPECT_EQ(stored_revision(), 1);
}

}  // namespace
}  // namespace brisnel::app::settings
