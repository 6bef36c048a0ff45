/*
 * Tests which column grids saved_grids offers: the user's templates first, then the grids of
 * enabled reading profiles in the catalogue. The plain tests hand it the catalogue text directly,
 * while the fixture tests write templates and a catalogue to a store and read both back before
 * calling it. The last test reads a bundle file of exactly 4 MiB.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "analysis/profiles/bundle.hpp"
#include "analysis/profiles/grids.hpp"
#include "support/catalogues.hpp"
#include "support/temp_dir.hpp"
#include "support/work_store.hpp"

namespace brisnel::analysis::profiles {
namespace {

using table::Bounds;

using testing::kCatalog;

TEST(AnalysisGrids, BrokenCatalogueIsAnError) {
    for (const auto& c : testing::kBrokenCatalogues) {
        // No templates are passed, so the error comes from the catalogue text alone.
        auto grids = saved_grids({}, c.text);
        ASSERT_FALSE(grids) << c.text;
        EXPECT_EQ(grids.error().message, c.message);
    }
}

TEST(AnalysisGrids, TemplatesComeFirstAsGiven) {
    const Grids templates{{"Invoice", Bounds{10, 50000, {1000}}}, {"見積", Bounds{20, 60000, {2000, 3000}}}};
    auto grids = saved_grids(templates, std::nullopt);
    ASSERT_TRUE(grids) << grids.error().message;
    EXPECT_EQ(*grids, templates);
    // This catalogue lends no grid, so the list must be the same with it as without it.
    grids = saved_grids(templates, kCatalog);
    ASSERT_TRUE(grids) << grids.error().message;
    EXPECT_EQ(*grids, templates);
}

// The grids of a store in a fresh folder, read as the editor reads them.
class AnalysisStoredGrids : public testing::WorkStoreTest {
protected:
    void add_template(const std::string& name, const Bounds& bounds) {
        store::Work work = new_work();
        ASSERT_TRUE(store().apply_with_template(work, "{}", 0, std::nullopt, std::pair{name, bounds}));
    }
    void put_catalog(const Bundle& bundle) {
        auto held = store().catalog();
        ASSERT_TRUE(held) << held.error().joined();
        // The write names the revision it builds on: 0 while no catalogue is held, otherwise that
        // of the held one.
        const std::int64_t revision = *held ? (*held)->first : 0;
        ASSERT_TRUE(store::Store::write_catalog(store().connection(), revision, bundle.json().value()));
    }
    // Fails on the first store error. A store without a catalogue passes std::nullopt, so the
    // templates are still listed.
    Result<Grids> grids() {
        auto templates = store().templates();
        if (!templates) return fail(templates.error());
        auto catalog = store().catalog();
        if (!catalog) return fail(catalog.error());
        if (!*catalog) return saved_grids(std::move(*templates), std::nullopt);
        return saved_grids(std::move(*templates), (*catalog)->second);
    }
};

// Cuts separate columns, so n cuts make n + 1 columns: kInvoice and kCover have two columns,
// kQuote and kLines three.
const Bounds kInvoice{10, 50000, {1000}};
const Bounds kQuote{20, 60000, {2000, 3000}};
const Bounds kLines{1000, 60000, {20000, 40000}};
const Bounds kCover{500, 9000, {30000}};

// The headers must not be empty, because front() writes the first field. The fields are sized
// before the headers are moved away; three headers give one named field and two blank ones.
Format format(const char* label, std::vector<std::string> headers, std::optional<Bounds> boundary) {
    Format f;
    f.boundary = std::move(boundary);
    f.fields.assign(headers.size(), "");
    f.fields.front() = "名称";
    f.headers = std::move(headers);
    f.label = label;
    return f;
}

// Builds an enabled profile. The version comes after the name here but second in Profile, so the
// order changes on the way.
Profile reading(const char* id, const char* owner, const char* name, std::uint32_t version, Formats formats) {
    return Profile{id, version, owner, name, true, std::move(formats)};
}

TEST_F(AnalysisStoredGrids, TemplatesAloneWithoutACatalogue) {
    // Added in the order 見積, Invoice but expected the other way round: the list does not follow
    // insertion.
    add_template("見積", kQuote);
    add_template("Invoice", kInvoice);
    auto listed = grids();
    ASSERT_TRUE(listed) << listed.error().joined();
    EXPECT_EQ(*listed, (Grids{{"Invoice", kInvoice}, {"見積", kQuote}}));
}

TEST_F(AnalysisStoredGrids, EnabledReadingProfilesLendTheirGridsAfterTheTemplates) {
    add_template("Invoice", kInvoice);
    // The disabled profile and the output profile below must both leave no entry, although the
    // disabled one has a usable grid.
    Profile off = reading("00000000000000000000000000000001", "Off", "停止", 1,
                          {format("明細", {"品名", "数量", "金額"}, kLines)});
    off.enabled = false;
    Output body;
    body.columns = {Column::field("金額")};
    const Profile output{"00000000000000000000000000000002", 1, "会計", "取込", true, body};
    // Three formats give two entries, because 合計 has no boundary to lend. Entries keep the order
    // of the formats, and each name joins owner, profile name, version and format label.
    const Profile acme = reading("00000000000000000000000000000003", "Acme", "請求書", 3,
                                 {format("明細", {"品名", "数量", "金額"}, kLines),
                                  format("合計", {"合計"}, std::nullopt), format("表紙", {"宛名", "日付"}, kCover)});
    const Profile beta =
        reading("00000000000000000000000000000004", "Beta", "納品書", 1, {format("明細", {"品名", "数量", "金額"}, kLines)});
    put_catalog(Bundle{1, {off, output, acme, beta}, {}});

    auto listed = grids();
    ASSERT_TRUE(listed) << listed.error().joined();
    EXPECT_EQ(*listed, (Grids{{"Invoice", kInvoice},
                              {"Acme / 請求書  v3 ・ 明細", kLines},
                              {"Acme / 請求書  v3 ・ 表紙", kCover},
                              {"Beta / 納品書  v1 ・ 明細", kLines}}));
}

TEST_F(AnalysisStoredGrids, CatalogueBreakingARuleListsNothing) {
    // A good template is stored as well, to show that a broken catalogue fails the whole call and
    // does not merely drop its own grids.
    add_template("Invoice", kInvoice);
    // Two cuts make three columns, not two.
    put_catalog(Bundle{1, {reading("00000000000000000000000000000003", "Acme", "請求書", 3,
                                   {format("表紙", {"宛名", "日付"}, kLines)})},
                       {}});
    auto listed = grids();
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.error().message, "列境界と列数を確認してください");
}

TEST(AnalysisBundleFile, ExactlyFourMiBIsRead) {
    testing::TempDir dir("brisnel-bundle");
    std::string padded = kCatalog;
    // Trailing spaces are white space to JSON, so the padding changes the size to 4,194,304 bytes
    // and leaves the content alone.
    padded.resize(4 * 1024 * 1024, ' ');
    const auto path = dir.path() / "full.brisnel.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path, std::ios::binary) << padded;
    auto bundle = read_bundle_file(path);
    ASSERT_TRUE(bundle) << bundle.error().joined();
    EXPECT_EQ(bundle->profiles.size(), 1u);
}

}  // namespace
}  // namespace brisnel::analysis::profiles
