#pragma once
// A headless toolkit context whose font has the Japanese glyphs, so that a
// test finds where a text was drawn by the glyphs of its characters, in
// every window of the last frame, and clicks and types there as a hand does.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <imgui.h>

#include "core/text.hpp"
#include "headless.hpp"
#include "main/fonts.hpp"
#include "platform/platform.hpp"

namespace brisnel::app::testing {

struct Drawn {
    ImVec2 min, max;
    ImU32 colour = 0;
    [[nodiscard]] ImVec2 centre() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
};

inline constexpr int kEnter = 3;

// One atlas for the whole run: the first Japanese face the program itself
// would use, at the body size, with the common ideographs and the symbols
// the editors draw.
inline ImFontAtlas* japanese_atlas() {
    static ImFontAtlas* atlas = [] {
        auto* a = new ImFontAtlas();
        static ImVector<ImWchar> ranges;
        ImFontGlyphRangesBuilder builder;
        builder.AddRanges(a->GetGlyphRangesJapanese());
        builder.AddText("○〇◯│△▲¥…・＝「」（）　～");
        builder.BuildRanges(&ranges);
        for (const std::filesystem::path& file : main::japanese_font_files()) {
            std::error_code error;
            if (!std::filesystem::is_regular_file(file, error)) continue;
            if (a->AddFontFromFileTTF(platform::path_to_utf8(file).c_str(), 14.0f, nullptr, ranges.Data)) break;
        }
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        a->GetTexDataAsRGBA32(&pixels, &w, &h);
        return a;
    }();
    return atlas;
}

class Screen {
public:
    Screen() : ui_(ImVec2(1320.0f, 840.0f), japanese_atlas()) {
        Headless::io().KeyMap[ImGuiKey_Enter] = kEnter;
        if (ImGui::GetIO().Fonts->Fonts.empty()) ADD_FAILURE() << "no Japanese face to draw with";
    }

    // Frames of the body; the texts logged by the last.
    std::string frames(const std::function<void()>& body, int n = 1) {
        std::string logged;
        for (int k = 0; k < n; ++k) logged = ui_.frame(body);
        return logged;
    }

    // Where the text was drawn in the last frame, in the order of the
    // windows and then of drawing; blanks are not looked for. A text counts
    // only where it stands whole: no glyph right before or after it on its
    // line (so "数字" is not found inside "英数字").
    static std::vector<Drawn> find(std::string_view text) {
        std::vector<ImFontGlyph> wanted;
        const ImFont* font = ImGui::GetFont();
        for (const char32_t c : decode_utf8(text)) {
            const ImFontGlyph* g = font->FindGlyphNoFallback(static_cast<ImWchar>(c));
            if (!g) ADD_FAILURE() << "no glyph for a character of " << text;
            if (g && g->Visible) wanted.push_back(*g);
        }
        std::vector<Drawn> out;
        if (wanted.empty()) return out;
        const ImDrawData* data = ImGui::GetDrawData();
        for (int l = 0; l < data->CmdListsCount; ++l) {
            const auto glyphs = glyph_quads(data->CmdLists[l]);
            for (std::size_t i = 0; i + wanted.size() <= glyphs.size(); ++i) {
                bool same = true;
                for (std::size_t k = 0; k < wanted.size() && same; ++k)
                    same = glyphs[i + k].first.U0 == wanted[k].U0 && glyphs[i + k].first.V0 == wanted[k].V0;
                if (!same) continue;
                if (i > 0 && touching(glyphs[i - 1].second, glyphs[i].second)) continue;
                const std::size_t after = i + wanted.size();
                if (after < glyphs.size() && touching(glyphs[after - 1].second, glyphs[after].second)) continue;
                Drawn d{glyphs[i].second.min, glyphs[i + wanted.size() - 1].second.max, glyphs[i].second.colour};
                for (std::size_t k = 0; k < wanted.size(); ++k) {
                    d.min.y = std::min(d.min.y, glyphs[i + k].second.min.y);
                    d.max.y = std::max(d.max.y, glyphs[i + k].second.max.y);
                }
                out.push_back(d);
            }
        }
        return out;
    }

    // Presses and releases the pointer at the text's n-th place (the last
    // when n is negative), then lets time pass so that the next click is no
    // double click.
    void click(std::string_view text, const std::function<void()>& body, int n = 0) {
        const ImVec2 at = place(text, n);
        press(at, body);
        Headless::pointer(ImVec2(-100.0f, -100.0f), false);
        for (int k = 0; k < 30; ++k) ui_.frame(body);
    }

    // Two clicks in a row at the text's place: a drag field becomes a text
    // field with its text selected.
    void double_click(std::string_view text, const std::function<void()>& body, int n = 0) {
        const ImVec2 at = place(text, n);
        Headless::pointer(ImVec2(-100.0f, -100.0f), false);
        for (int k = 0; k < 30; ++k) ui_.frame(body);  // no earlier click counts
        press(at, body);
        press(at, body);
        ui_.frame(body);
    }

    // Types into the field that has the keyboard, then Enter.
    void type(std::string_view typed, const std::function<void()>& body, bool enter = true) {
        Headless::io().AddInputCharactersUTF8(std::string(typed).c_str());
        ui_.frame(body);
        ui_.frame(body);
        if (!enter) return;
        Headless::io().KeysDown[kEnter] = true;
        ui_.frame(body);
        Headless::io().KeysDown[kEnter] = false;
        ui_.frame(body);
    }

    // Holds the pointer down at `from`, moves it by `dx` and lets go.
    void drag(ImVec2 from, float dx, const std::function<void()>& body) {
        Headless::pointer(ImVec2(-100.0f, -100.0f), false);
        for (int k = 0; k < 30; ++k) ui_.frame(body);  // no earlier click counts
        Headless::pointer(from, true);
        ui_.frame(body);
        for (int k = 1; k <= 10; ++k) {
            Headless::pointer(ImVec2(from.x + dx * static_cast<float>(k) / 10.0f, from.y), true);
            ui_.frame(body);
        }
        Headless::pointer(ImVec2(from.x + dx, from.y), false);
        ui_.frame(body);
    }

    static ImVec2 place(std::string_view text, int n) {
        const std::vector<Drawn> found = find(text);
        const int count = static_cast<int>(found.size());
        const int k = n < 0 ? count + n : n;
        if (k < 0 || k >= count) {
            ADD_FAILURE() << "not drawn: " << text << " (" << n << " of " << count << ")";
            return ImVec2(-100.0f, -100.0f);
        }
        return found[static_cast<std::size_t>(k)].centre();
    }

private:
    void press(ImVec2 at, const std::function<void()>& body) {
        Headless::pointer(at, true);
        ui_.frame(body);
        Headless::pointer(at, false);
        ui_.frame(body);
    }

    // Whether glyph b follows glyph a on the same line, at most a blank
    // apart.
    static bool touching(const Drawn& a, const Drawn& b) {
        const float gap = b.min.x - a.max.x;
        return std::abs(b.max.y - a.max.y) < 4.0f && gap > -2.0f && gap < 6.0f;
    }

    // The glyph quads of a draw list in drawing order: four vertices whose
    // texture coordinates span one glyph of the font.
    static std::vector<std::pair<ImFontGlyph, Drawn>> glyph_quads(const ImDrawList* list) {
        static std::map<std::pair<float, float>, ImFontGlyph> by_corner;
        if (by_corner.empty()) {
            for (const ImFontGlyph& g : ImGui::GetFont()->Glyphs) by_corner[{g.U0, g.V0}] = g;
        }
        std::vector<std::pair<ImFontGlyph, Drawn>> out;
        const auto& vb = list->VtxBuffer;
        for (int i = 0; i + 3 < vb.Size;) {
            const ImDrawVert* v = &vb[i];
            const auto g = by_corner.find({v[0].uv.x, v[0].uv.y});
            if (g != by_corner.end() && v[2].uv.x == g->second.U1 && v[2].uv.y == g->second.V1 &&
                v[1].uv.x == g->second.U1 && v[3].uv.y == g->second.V1) {
                out.push_back({g->second, Drawn{v[0].pos, v[2].pos, v[0].col}});
                i += 4;
            } else {
                ++i;
            }
        }
        return out;
    }

    Headless ui_;
};

}  // namespace brisnel::app::testing
