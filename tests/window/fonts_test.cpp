/*
 * Builds the font set into an in-memory atlas and looks up glyphs in the result. The cases differ
 * in the list of files handed to build_fonts: the usual places, none that can be read, or bad
 * files ahead of the usual places. The file that was taken comes back in the set, empty if there
 * was none.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "main/fonts.hpp"

namespace brisnel::main {
namespace {

struct Glyphs {
    bool yomu, circle, triangle, minus, latin;
};

// The lookup without fallback returns null for a missing glyph; the plain one would return the
// replacement glyph and hide the gap.
Glyphs glyphs(const ImFont* font) {
    return {font->FindGlyphNoFallback(0x8AAD) != nullptr, font->FindGlyphNoFallback(0x25CB) != nullptr,
            font->FindGlyphNoFallback(0x25B3) != nullptr, font->FindGlyphNoFallback(0x2212) != nullptr,
            font->FindGlyphNoFallback('A') != nullptr};
}

// The fonts are built without a window: the atlas is rasterised in memory.
class FontsTest : public ::testing::Test {
protected:
    // New for each test. It owns the fonts the set points to, so those pointers must not outlive
    // it.
    ImFontAtlas atlas;
};

TEST_F(FontsTest, FixedPlacesGiveJapaneseInBothFamilies) {
    const FontSet set = build_fonts(atlas, japanese_font_files());
    ASSERT_FALSE(set.japanese.empty()) << "no Japanese face installed (fonts-ipafont-gothic, fonts-noto-cjk)";
    for (const ImFont* font : {set.proportional, set.monospace}) {
        const Glyphs g = glyphs(font);
        EXPECT_TRUE(g.yomu && g.circle && g.triangle && g.minus && g.latin);
        EXPECT_EQ(font->FontSize, kBodySize);
    }
    // The toolkit draws with the first font unless told otherwise, and window_probe also reports
    // index 0 as the proportional face.
    EXPECT_EQ(atlas.Fonts[0], set.proportional);
    // The families differ: Latin letters of the monospace face share one width.
    EXPECT_EQ(set.monospace->FindGlyph('i')->AdvanceX, set.monospace->FindGlyph('W')->AdvanceX);
    EXPECT_NE(set.proportional->FindGlyph('i')->AdvanceX, set.proportional->FindGlyph('W')->AdvanceX);
}

TEST_F(FontsTest, WithoutAReadableFileTheToolkitFacesStandAlone) {
    const std::vector<std::filesystem::path> none = {"/nonexistent/meiryo.ttc", "/nonexistent/ipagp.ttf"};
    const FontSet set = build_fonts(atlas, none);
    EXPECT_TRUE(set.japanese.empty());
    for (const ImFont* font : {set.proportional, set.monospace}) {
        const Glyphs g = glyphs(font);
        EXPECT_FALSE(g.yomu);
        EXPECT_TRUE(g.circle && g.triangle && g.minus && g.latin);
    }
}

// The missing, empty and junk files stand before the usual places, so the build has to pass over
// all three to reach a real face. This needs a Japanese font on the machine, as the first case
// does.
TEST_F(FontsTest, TakesTheFirstFileThatReadsAsAFont) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "brisnel-fonts-test";
    std::filesystem::create_directories(dir);
    const auto junk = dir / "junk.ttc";
    std::ofstream(junk, std::ios::binary) << "not a font at all";
    const auto empty = dir / "empty.ttc";
    std::ofstream(empty, std::ios::binary).flush();
    std::vector<std::filesystem::path> places = {dir / "missing.ttc", empty, junk};
    for (const auto& p : japanese_font_files()) places.push_back(p);
    const FontSet set = build_fonts(atlas, places);
    EXPECT_FALSE(set.japanese.empty());
    EXPECT_NE(set.japanese, junk);
    EXPECT_TRUE(glyphs(set.monospace).yomu);
}

}  // namespace
}  // namespace brisnel::main
