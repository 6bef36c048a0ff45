#include "main/fonts.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <imgui.h>
#include <imgui_freetype.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "app/ui/fonts.hpp"
#include "main/embedded.hpp"

namespace brisnel::main {

namespace {

// What the documents and the interface write: Latin text, punctuation,
// arrows, mathematical signs (U+2212 among them), box drawing, geometric
// shapes (○◯△▲), kana, every CJK ideograph of the basic plane and the
// full-width forms. A face that lacks a character simply adds nothing.
const ImWchar kRanges[] = {
    0x0020, 0x00FF,  // Basic Latin, Latin-1
    0x0100, 0x017F,  // Latin Extended-A
    0x0370, 0x03FF,  // Greek
    0x0400, 0x04FF,  // Cyrillic
    0x2000, 0x206F,  // General Punctuation
    0x20A0, 0x20CF,  // Currency Symbols
    0x2100, 0x214F,  // Letterlike Symbols
    0x2150, 0x218F,  // Number Forms
    0x2190, 0x21FF,  // Arrows
    0x2200, 0x22FF,  // Mathematical Operators
    0x2300, 0x23FF,  // Miscellaneous Technical
    0x2460, 0x24FF,  // Enclosed Alphanumerics
    0x2500, 0x257F,  // Box Drawing
    0x2580, 0x259F,  // Block Elements
    0x25A0, 0x25FF,  // Geometric Shapes
    0x2600, 0x26FF,  // Miscellaneous Symbols
    0x2700, 0x27BF,  // Dingbats
    0x3000, 0x303F,  // CJK Symbols and Punctuation
    0x3040, 0x309F,  // Hiragana
    0x30A0, 0x30FF,  // Katakana
    0x31F0, 0x31FF,  // Katakana Phonetic Extensions
    0x3200, 0x32FF,  // Enclosed CJK Letters and Months
    0x3300, 0x33FF,  // CJK Compatibility
    0x3400, 0x4DBF,  // CJK Unified Ideographs Extension A
    0x4E00, 0x9FFF,  // CJK Unified Ideographs
    0xF900, 0xFAFF,  // CJK Compatibility Ideographs
    0xFE30, 0xFE4F,  // CJK Compatibility Forms
    0xFF00, 0xFFEF,  // Halfwidth and Fullwidth Forms
    0xFFFD, 0xFFFD,  // the replacement character
    0,
};

// The whole file, or none when any part of it cannot be read.
std::vector<unsigned char> read_whole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0) return {};
    in.seekg(0, std::ios::beg);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size) || in.gcount() != size) return {};
    return bytes;
}

// Whether FreeType opens the first face of the bytes: a file that reads
// but holds no font would otherwise fail the whole atlas.
bool opens_as_font(const std::vector<unsigned char>& bytes) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    const bool ok = FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) == 0;
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

// Latin and the characters of the program's own texts, for the faces that
// draw nothing else.
const ImWchar kLiteralRanges[] = {
    0x0020, 0x00FF,
#include "literal_glyphs.inc"
};

const ImWchar* ranges_of(const app::ui::Face& face) {
    return face.glyphs == app::ui::Glyphs::All ? kRanges : kLiteralRanges;
}

ImFont* add_embedded(ImFontAtlas& atlas, std::span<const unsigned char> face, const char* name, float size,
                     const ImWchar* ranges) {
    ImFontConfig cfg;
    cfg.FontDataOwnedByAtlas = false;  // the bytes live in the executable
    std::snprintf(cfg.Name, sizeof cfg.Name, "%s", name);
    return atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(face.data()), static_cast<int>(face.size()), size,
                                      &cfg, ranges);
}

// The Japanese face, copied once for the atlas, which frees it through the
// first entry that uses it.
struct Japanese {
    void* data = nullptr;
    int size = 0;
    bool handed = false;
};

// Appends "ja" behind the last added font.
void merge_japanese(ImFontAtlas& atlas, Japanese& ja, float size, bool bold, const ImWchar* ranges) {
    if (!ja.data) return;
    ImFontConfig cfg;
    cfg.MergeMode = true;
    cfg.FontNo = 0;
    cfg.FontDataOwnedByAtlas = !ja.handed;
    ja.handed = true;
    // Thousands of ideographs: unhinted outlines rasterise in well under
    // half the time and still read clearly at body size. The face has no
    // bold of its own; bold faces embolden its outlines.
    cfg.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_NoHinting | (bold ? ImGuiFreeTypeBuilderFlags_Bold : 0);
    std::snprintf(cfg.Name, sizeof cfg.Name, "ja");
    atlas.AddFontFromMemoryTTF(ja.data, ja.size, size, &cfg, ranges);
}

FontSet add_families(ImFontAtlas& atlas, std::vector<unsigned char>* japanese) {
    atlas.Clear();
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    // The faces' own hinting keeps Latin text crisp at body size.
    atlas.FontBuilderFlags = 0;
    // Many glyphs: a wide texture keeps its height within what drivers take.
    atlas.TexDesiredWidth = 4096;
    // Only as high as the glyphs need: a power-of-two height would leave a
    // third of the texture empty, to be converted and uploaded all the same.
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    Japanese ja;
    if (japanese) {
        ja.size = static_cast<int>(japanese->size());
        ja.data = IM_ALLOC(japanese->size());
        std::memcpy(ja.data, japanese->data(), japanese->size());
    }
    char name[40];
    FontSet set;
    app::ui::face_name(app::ui::kBodyFace, name, sizeof name);
    set.proportional = add_embedded(atlas, embedded::sans(), name, kBodySize, kRanges);
    merge_japanese(atlas, ja, kBodySize, false, kRanges);
    set.monospace = add_embedded(atlas, embedded::mono(), "DejaVu Sans Mono", kBodySize, kRanges);
    merge_japanese(atlas, ja, kBodySize, false, kRanges);
    // The shell's other sizes and weights, each rasterised at its own size.
    for (const app::ui::Face& face : app::ui::kShellFaces) {
        app::ui::face_name(face, name, sizeof name);
        const ImWchar* ranges = ranges_of(face);
        set.faces.push_back(
            add_embedded(atlas, face.bold ? embedded::bold() : embedded::sans(), name, face.size, ranges));
        merge_japanese(atlas, ja, face.size, face.bold, ranges);
    }
    return set;
}

}  // namespace

std::span<const std::filesystem::path> japanese_font_files() {
    static const std::filesystem::path files[] = {
        std::filesystem::path(u8"C:/Windows/Fonts/meiryo.ttc"),
        std::filesystem::path(u8"C:/Windows/Fonts/YuGothM.ttc"),
        std::filesystem::path(u8"/System/Library/Fonts/ヒラギノ角ゴシック W3.ttc"),
        std::filesystem::path(u8"/System/Library/Fonts/ヒラギノ角ゴシック W4.ttc"),
        std::filesystem::path(u8"/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"),
        std::filesystem::path(u8"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"),
    };
    return files;
}

FontSet build_fonts(ImFontAtlas& atlas, std::span<const std::filesystem::path> candidates) {
    for (const auto& path : candidates) {
        std::vector<unsigned char> bytes = read_whole(path);
        if (bytes.empty() || !opens_as_font(bytes)) continue;
        FontSet set = add_families(atlas, &bytes);
        if (atlas.Build()) {
            set.japanese = path;
            return set;
        }
        break;  // the face opened but could not be rasterised: go on without it
    }
    FontSet set = add_families(atlas, nullptr);
    if (!atlas.Build() || !set.proportional || !set.monospace) {
        std::fputs("the toolkit's built-in font set cannot be built\n", stderr);
        std::abort();
    }
    return set;
}

}  // namespace brisnel::main
