#pragma once
// The toolkit's font set: a proportional and a monospace family, each with
// the Japanese face "ja" as its last fallback, and the shell's other sizes
// and weights (app/ui/fonts.hpp) built the same way.

#include <filesystem>
#include <span>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace brisnel::main {

inline constexpr float kBodySize = 14.0f;

// The six places a Japanese face is looked for, in the order they are tried.
std::span<const std::filesystem::path> japanese_font_files();

struct FontSet {
    ImFont* proportional = nullptr;  // the default font
    ImFont* monospace = nullptr;
    std::vector<ImFont*> faces;      // the shell's other faces, in the order of app::ui::kShellFaces
    std::filesystem::path japanese;  // the file "ja" came from; empty when none was used
};

// Builds the atlas: the embedded DejaVu Sans and DejaVu Sans Mono, and behind
// each the first face of the first candidate file that reads completely and
// opens as a font. Without one, the two families stay as they are. The
// atlas is built (rasterised) before this returns.
FontSet build_fonts(ImFontAtlas& atlas, std::span<const std::filesystem::path> candidates);

}  // namespace brisnel::main
