#include <gtest/gtest.h>

#include <fstream>

#include "analysis/profiles/bundle.hpp"
#include "analysis/profiles/grids.hpp"
#include "support/catalogues.hpp"
#include "support/temp_dir.hpp"

namespace brisnel::analysis::profiles {
namespace {

using table::Bounds;

using testing::kCatalog;

TEST(AnalysisGrids, BrokenCatalogueIsAnError) {
    for (const auto& c : testing::kBrokenCatalogues) {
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
    grids = saved_grids(templates, kCatalog);
    ASSERT_TRUE(grids) << grids.error().message;
    EXPECT_EQ(*grids, templates);
}

TEST(AnalysisBundleFile, ExactlyFourMiBIsRead) {
    testing::TempDir dir("brisnel-bundle");
    std::string padded = kCatalog;
    padded.resize(4 * 1024 * 1024, ' ');
    const auto path = dir.path() / "full.brisnel.json";
    std::ofstream(path, std::ios::binary) << padded;
    auto bundle = read_bundle_file(path);
    ASSERT_TRUE(bundle) << bundle.error().joined();
    EXPECT_EQ(bundle->profiles.size(), 1u);
}

}  // namespace
}  // namespace brisnel::analysis::profiles
