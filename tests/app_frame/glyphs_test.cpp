// The shell's font atlas against the texts the program draws: every
// character outside ASCII of every string literal in the sources must be in
// the faces that draw it. The faces that show the user's own texts are
// checked against all sources (messages from the store, the PDF reader and
// the platform reach the status line and the error view); the faces kept to
// the program's own texts against every literal of the shell. The literals
// are found here by a scanner of its own, not by the build's collector.

#include <gtest/gtest.h>

#include <imgui.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ui/fonts.hpp"
#include "main/fonts.hpp"

namespace brisnel::app {
namespace {

namespace fs = std::filesystem;

// Code points of a UTF-8 text; stray bytes are skipped.
void decode(const std::string& text, std::set<char32_t>& out) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if (c > 0x7E) out.insert(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
}

// The contents of the string literals of one C++ source, comments skipped.
std::vector<std::string> literals(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "//") == 0) {
            i = s.find('\n', i);
            if (i == std::string::npos) break;
        } else if (s.compare(i, 2, "/*") == 0) {
            i = s.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
        } else if (s.compare(i, 3, "R\"(") == 0) {
            const std::size_t end = s.find(")\"", i + 3);
            if (end == std::string::npos) break;
            out.push_back(s.substr(i + 3, end - i - 3));
            i = end + 1;
        } else if (s[i] == '"' || (s[i] == '\'' && (i == 0 || !std::isalnum(static_cast<unsigned char>(s[i - 1]))))) {
            const char quote = s[i];
            std::string text;
            std::size_t j = i + 1;
            for (; j < s.size() && s[j] != quote && s[j] != '\n'; ++j) {
                if (s[j] == '\\') {
                    ++j;  // escapes are ASCII or bytes; neither needs a glyph here
                    continue;
                }
                text += s[j];
            }
            out.push_back(text);
            i = j;
        }
    }
    return out;
}

std::set<char32_t> characters_under(const fs::path& root) {
    std::set<char32_t> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& p = entry.path();
        if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".hpp")) continue;
        std::ifstream in(p, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const std::string& literal : literals(text)) decode(literal, found);
    }
    return found;
}

std::string hex(char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

class GlyphsTest : public ::testing::Test {
protected:
    void SetUp() override {
        set = main::build_fonts(atlas, main::japanese_font_files());
        ASSERT_FALSE(set.japanese.empty()) << "no Japanese face installed (fonts-ipafont-gothic, fonts-noto-cjk)";
    }

    // The characters of `wanted` the face lacks.
    static std::vector<std::string> missing(const ImFont* font, const std::set<char32_t>& wanted) {
        std::vector<std::string> out;
        for (const char32_t c : wanted) {
            if (c > 0xFFFF) continue;  // the toolkit's glyphs are 16-bit here
            if (!font->FindGlyphNoFallback(static_cast<ImWchar>(c))) out.push_back(hex(c));
        }
        return out;
    }

    ImFontAtlas atlas;
    main::FontSet set;
};

TEST_F(GlyphsTest, EveryFaceIsBuiltAtItsOwnSize) {
    EXPECT_EQ(ui::find_font(atlas, 14.0f, false), set.proportional);
    ASSERT_EQ(set.faces.size(), std::size(ui::kShellFaces));
    for (std::size_t i = 0; i < std::size(ui::kShellFaces); ++i) {
        const ui::Face& face = ui::kShellFaces[i];
        const ImFont* font = ui::find_font(atlas, face.size, face.bold);
        EXPECT_EQ(font, set.faces[i]) << face.size;
        EXPECT_EQ(font->FontSize, face.size);
    }
    // A size the shell does not use gets the nearest of its weight.
    EXPECT_EQ(ui::find_font(atlas, 22.0f, true)->FontSize, 23.0f);
    EXPECT_EQ(ui::find_font(atlas, 15.5f, false)->FontSize, 15.0f);
}

TEST_F(GlyphsTest, EveryCharacterOfEveryTextIsInTheFacesThatDrawIt) {
    const fs::path src = BRISNEL_SOURCE_DIR;
    const std::set<char32_t> shell = characters_under(src / "app");
    const std::set<char32_t> everything = characters_under(src);
    ASSERT_GT(shell.size(), 100u);  // the scanner found the shell's Japanese texts
    for (const char32_t c : {U'原', U'稿', U'読', U'込', U'…', U'　', U'・'}) EXPECT_TRUE(shell.contains(c)) << hex(c);

    std::vector<std::pair<const ImFont*, const ui::Face*>> faces = {{set.proportional, &ui::kBodyFace}};
    for (std::size_t i = 0; i < std::size(ui::kShellFaces); ++i) faces.push_back({set.faces[i], &ui::kShellFaces[i]});
    for (const auto& [font, face] : faces) {
        const std::set<char32_t>& wanted = face->glyphs == ui::Glyphs::All ? everything : shell;
        const std::vector<std::string> lacking = missing(font, wanted);
        std::string list;
        for (const std::string& l : lacking) list += l + " ";
        EXPECT_TRUE(lacking.empty()) << "face " << face->size << (face->bold ? " bold" : "") << " lacks " << list;
    }
}

TEST_F(GlyphsTest, OnlyTheFacesOfUserTextsCarryEveryIdeograph) {
    // 鬱 is in no text of the program, but may be in a file name or a cell.
    const ImWchar rare = 0x9B31;
    for (std::size_t i = 0; i < std::size(ui::kShellFaces); ++i) {
        const bool all = ui::kShellFaces[i].glyphs == ui::Glyphs::All;
        EXPECT_EQ(set.faces[i]->FindGlyphNoFallback(rare) != nullptr, all) << ui::kShellFaces[i].size;
    }
    EXPECT_NE(set.proportional->FindGlyphNoFallback(rare), nullptr);
    // The faces of user texts: the body, its bold, and the correction field.
    EXPECT_EQ(ui::find_font(atlas, 14.0f, true)->FindGlyphNoFallback(rare) != nullptr, true);
    EXPECT_EQ(ui::find_font(atlas, 17.0f, false)->FindGlyphNoFallback(rare) != nullptr, true);
}

}  // namespace
}  // namespace brisnel::app
