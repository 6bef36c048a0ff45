/*
 * Checks how the settings manager starts from a store and what it does with a file handed to it.
 * The first tests write catalogue text straight into the store, load a manager and compare its
 * bundle, revision and error text. The others put a file in the test's folder, pass its path to
 * preview_file on a fresh manager and read the outcome from the manager's public state: the status
 * line, the open tab and the optional editing, sample and transfer.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/settings/manager.hpp"
#include "special_file.hpp"
#include "support/catalogues.hpp"
#include "support/work_store.hpp"

namespace brisnel::app::settings {

using brisnel::analysis::profiles::Bundle;
using brisnel::analysis::profiles::Profile;

namespace {

using AppSettingsManager = testing::WorkStoreTest;

using testing::kCatalog;

// Revision 0 stands for "nothing stored yet", the same number the first write_catalog call below
// passes.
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

// The number passed to write_catalog is the revision being replaced, so 0 and then 1 leave
// revision 2. Writing identical text still counts as a new revision.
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
        // The store takes text that breaks the catalogue's rules, so it is the load that has to
        // notice. The post-increment passes the revision now stored: 0 in the first round, 1 in
        // the second.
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
        // The stream is a temporary, so it is flushed and closed before the path is returned. A
        // name used again is overwritten.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string preview(const std::filesystem::path& path) {
        Manager m;
        // Old text put there first shows up in the result if preview_file leaves the status alone.
        m.status = "前の表示";
        m.preview_file(path);
        return m.status;
    }
};

TEST_F(AppSettingsPreview, BusyManagerTakesNoFile) {
    // One state is set per round. An idle manager would open the sample dialog for a .csv file and
    // leave the reading tab, so read_tab staying true shows the file was not routed.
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
    const std::string missing = preview(dir_ / "none.brisnel.json");
    // rfind with position 0 can match only at the start, which makes this a prefix test; the
    // system's own wording in the middle is left unchecked.
    EXPECT_EQ(missing.rfind("ファイルを開けません: ", 0), 0u) << missing;
    EXPECT_NE(missing.find("(os error 2)"), std::string::npos) << missing;
    EXPECT_EQ(preview(dir_), "設定ファイルを指定してください");
    // 4194305 spaces are one byte above the limit and no JSON either; the size message shows that
    // the length is judged before the parsing.
    EXPECT_EQ(preview(file("big.brisnel.json", std::string(4 * 1024 * 1024 + 1, ' '))),
              "4 MiB を超える設定ファイルです");
    // The text is 12 characters long, so the parser runs out at column 12.
    EXPECT_EQ(preview(file("bad.brisnel.json", "{\"schema\":1,")),
              "設定ファイルを解析できません: EOF while parsing an object at line 1 column 12");
    EXPECT_EQ(preview(file("v2.brisnel.json", R"({"schema":2,"profiles":[],"pairs":[]})")),
              "この設定ファイルの形式版には対応していません");
    // Pairs alone hold nothing to import, before they break the rule that
    // they join profiles of the bundle.
    const char* pairs = R"({"schema":1,"profiles":[],"pairs":[{"read":"a","write":"b","values":{}}]})";
    EXPECT_EQ(preview(file("pairs.brisnel.json", pairs)), "設定がありません");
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

// Where each file goes: a sample to the sample dialog, anything else read
// as a bundle, a valid one opening the import review with an empty plan.
TEST_F(AppSettingsPreview, RoutingOfFilesHandedIn) {
    const std::string valid = testing::kCatalog;
    const std::string not_a_file = "設定ファイルを指定してください";
    const auto pipe = brisnel::testing::special_file(dir_, "pipe.brisnel.json");
    ASSERT_FALSE(pipe.empty());
    std::filesystem::create_directory(dir_ / "folder.brisnel.json");
    const std::size_t limit = 4 * 1024 * 1024;
    struct Case {
        std::filesystem::path path;
        std::string status;  // empty: the sample dialog or the import review opens
        bool editing = false;
        bool import = false;
    };
    // The padding follows the closing brace, where JSON allows white space: 4194304 bytes in all
    // still import, one more is refused. The subtraction is unsigned and needs the catalogue text
    // to be shorter than the limit.
    const Case cases[] = {
        {file("SAMPLE.TSV", "コード\t金額\nA\t1\n"), ""},
        {file("x.json", valid), "", false, true},
        {file("x.brisnel.json", valid), "", false, true},
        {file("noextension", valid), "", false, true},
        {dir_ / "folder.brisnel.json", not_a_file},
        {pipe, not_a_file},
        {file("full.brisnel.json", valid + std::string(limit - valid.size(), ' ')), "", false, true},
        {file("over.brisnel.json", valid + std::string(limit + 1 - valid.size(), ' ')), "4 MiB を超える設定ファイルです"},
        {file("pairs.brisnel.json", R"({"schema":1,"profiles":[],"pairs":[{"read":"a","write":"b","values":{}}]})"),
         "設定がありません"},
        {file("busy.brisnel.json", valid), "編集または確認を終えてから取り込んでください", true},
    };
    for (const Case& c : cases) {
        Manager m;
        m.status = "前の表示";
        if (c.editing) m.editing = Profile{};
        m.preview_file(c.path);
        EXPECT_EQ(m.status, c.status) << c.path;
        // For SAMPLE.TSV the status is empty and no import is expected, so the sample dialog must
        // be open and the output tab chosen. A case with a status expects neither.
        const bool sample = c.status.empty() && !c.import;
        EXPECT_EQ(m.sample.has_value(), sample) << c.path;
        EXPECT_EQ(m.read_tab, !sample) << c.path;
        // Null when there is no transfer, and also when it holds something other than an import.
        const auto* review = m.transfer ? std::get_if<Import>(&*m.transfer) : nullptr;
        EXPECT_EQ(review != nullptr, c.import) << c.path;
        if (review) {
            EXPECT_EQ(review->bundle, *Bundle::read(valid));
            EXPECT_TRUE(review->plan.empty());
        }
        EXPECT_EQ(m.editing.has_value(), c.editing) << c.path;
    }
}

// The extension is compared without regard to case but as a whole: "d.csvx" is no sample and
// leaves the reading tab open.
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
