// The export review's writing of bundle files into a temporary folder, with
// the save dialog answered by a fake.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "analysis/bundles/transfer.hpp"
#include "app/settings/manager.hpp"
#include "support/bundles.hpp"
#include "support/temp_dir.hpp"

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

}  // namespace
}  // namespace brisnel::app::settings
