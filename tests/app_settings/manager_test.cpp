#include <gtest/gtest.h>

#include <fstream>

#include "app/settings/manager.hpp"
#include "support/catalogues.hpp"
#include "support/work_store.hpp"

namespace brisnel::app::settings {

using brisnel::analysis::profiles::Bundle;
using brisnel::analysis::profiles::Profile;

namespace {

using AppSettingsManager = testing::WorkStoreTest;

using testing::kCatalog;

TEST_F(AppSettingsManager, ManagerStartsEmptyWithoutACatalogue) {
    auto m = Manager::load(store());
    ASSERT_TRUE(m) << m.error().message;
    EXPECT_EQ(m->bundle, Bundle{});
    EXPECT_EQ(m->bundle.schema, 1u);
    EXPECT_EQ(m->revision, 0);
    EXPECT_EQ(m->bundle.json().value(), R"({"schema":1,"profiles":[],"pairs":[]})");
    EXPECT_TRUE(m->status.empty());
    EXPECT_TRUE(m->read_tab);
    EXPECT_FALSE(m->busy());
}

TEST_F(AppSettingsManager, ManagerHoldsTheStoredCatalogueAndItsRevision) {
    ASSERT_TRUE(store::Store::write_catalog(store().connection(), 0, kCatalog));
    ASSERT_TRUE(store::Store::write_catalog(store().connection(), 1, kCatalog));
    auto m = Manager::load(store());
    ASSERT_TRUE(m) << m.error().message;
    EXPECT_EQ(m->revision, 2);
    ASSERT_EQ(m->bundle.profiles.size(), 1u);
    EXPECT_EQ(m->bundle.json().value(), kCatalog);
}

TEST_F(AppSettingsManager, BrokenCatalogueIsAnError) {
    std::int64_t revision = 0;
    for (const auto& c : testing::kBrokenCatalogues) {
        ASSERT_TRUE(store::Store::write_catalog(store().connection(), revision++, c.text));
        auto m = Manager::load(store());
        ASSERT_FALSE(m) << c.text;
        EXPECT_EQ(m.error().message, c.message);
    }
}

class AppSettingsPreview : public testing::WorkStoreTest {
protected:
    std::filesystem::path file(const char* name, const std::string& bytes) {
        auto path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string preview(const std::filesystem::path& path) {
        Manager m;
        m.status = "前の表示";
        m.preview_file(path);
        return m.status;
    }
};

TEST_F(AppSettingsPreview, BusyManagerTakesNoFile) {
    for (int which = 0; which < 3; ++which) {
        Manager m;
        if (which == 0) m.editing = Profile{};
        if (which == 1) m.sample = Sample{};
        if (which == 2) m.transfer = Transfer{};
        m.preview_file(file("a.csv", "x\n"));
        EXPECT_EQ(m.status, "編集または確認を終えてから取り込んでください");
        EXPECT_TRUE(m.read_tab);
    }
}

TEST_F(AppSettingsPreview, BundleFileFailures) {
    EXPECT_EQ(preview(dir_ / "none.brisnel.json"), "設定ファイルを指定してください");
    EXPECT_EQ(preview(dir_), "設定ファイルを指定してください");
    EXPECT_EQ(preview(file("big.brisnel.json", std::string(4 * 1024 * 1024 + 1, ' '))),
              "4 MiB を超える設定ファイルです");
    EXPECT_EQ(preview(file("bad.brisnel.json", "{\"schema\":1,")),
              "設定ファイルを解析できません: EOF while parsing an object at line 1 column 12");
    EXPECT_EQ(preview(file("v2.brisnel.json", R"({"schema":2,"profiles":[],"pairs":[]})")),
              "この設定ファイルの形式版には対応していません");
    // Pairs alone break the rule that they join profiles of the bundle.
    const char* pairs = R"({"schema":1,"profiles":[],"pairs":[{"read":"a","write":"b","values":{}}]})";
    EXPECT_EQ(preview(file("pairs.brisnel.json", pairs)), "組み合わせの参照先がありません");
    EXPECT_EQ(preview(file("empty.brisnel.json", R"({"schema":1,"profiles":[],"pairs":[]})")), "設定がありません");
    // A file breaks the catalogue's rules with their sentences; one that
    // does not read has the reader's text after its own sentence.
    for (const auto& c : testing::kBrokenCatalogues) {
        const std::string message = c.message;
        const bool unread = message.find(" at line ") != std::string::npos;
        EXPECT_EQ(preview(file("broken.brisnel.json", c.text)),
                  unread ? "設定ファイルを解析できません: " + message : message)
            << c.text;
    }
}

TEST_F(AppSettingsPreview, SampleFilesTurnToTheOutputTab) {
    for (const char* name : {"a.CSV", "b.tsv", "c.Tsv"}) {
        Manager m;
        m.preview_file(file(name, "x\n"));
        EXPECT_FALSE(m.read_tab) << name;
    }
    Manager m;
    m.preview_file(file("d.csvx", "x\n"));
    EXPECT_TRUE(m.read_tab);
}

}  // namespace
}  // namespace brisnel::app::settings
