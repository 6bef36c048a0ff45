#pragma once
// The shell's font set: every size and weight the shell draws text in, each
// rasterised at its own size so that no text is a scaled-up bitmap.
//
// Faces that show the user's own texts (file names, cell texts, status
// texts, template names) carry every ideograph of the Japanese face; the
// others carry Latin and exactly the characters of the program's own
// literals, which keeps the atlas (and so the start-up) small. The window
// builds the atlas from `kShellFaces` (src/main/fonts.cpp); views pick a
// face with `font`.

#include <cstddef>
#include <cstdio>

struct ImFont;
struct ImFontAtlas;

namespace brisnel::app::ui {

// Which characters a face carries besides Latin.
enum class Glyphs {
    All,       // every ideograph, kana and symbol the Japanese face offers
    Literals,  // only the characters of the program's own texts
};

struct Face {
    float size = 14.0f;  // in points (pixels at the toolkit's scale 1)
    bool bold = false;
    Glyphs glyphs = Glyphs::All;
};

// The body face (14 points, regular) is the toolkit's default font; the
// others follow it in the atlas in this order.
//   13: the home note; 15: the home buttons; 17: the correction field (the
//   cell's text); 18 bold: headings; 21: "brisnel" in the menu bar; 23
//   bold: the home title; 14 bold: cell texts, document names, titles.
inline constexpr Face kBodyFace{14.0f, false, Glyphs::All};
inline constexpr Face kShellFaces[] = {
    {14.0f, true, Glyphs::All},       {17.0f, false, Glyphs::All},     {13.0f, false, Glyphs::Literals},
    {15.0f, false, Glyphs::Literals}, {18.0f, true, Glyphs::Literals}, {21.0f, false, Glyphs::Literals},
    {23.0f, true, Glyphs::Literals},
};

// The atlas name of a face ("brisnel 14", "brisnel 23 bold"), by which `font`
// finds it again.
inline void face_name(const Face& face, char* out, int capacity) {
    std::snprintf(out, static_cast<std::size_t>(capacity), "brisnel %g%s", static_cast<double>(face.size),
                  face.bold ? " bold" : "");
}

// The face of that size and weight in the current context's atlas; else the
// face of the same weight whose size is nearest (the toolkit scales it);
// else the default font. Needs a toolkit context.
ImFont* font(float size, bool bold = false);
// The same lookup in a given atlas, or null when it holds no font at all.
ImFont* find_font(const ImFontAtlas& atlas, float size, bool bold);

}  // namespace brisnel::app::ui
