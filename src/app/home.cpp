/*
 * Draws the start screen and turns a click into an action in two steps. `home_contents` places
 * each item from top to bottom with `centre` and reports a choice without touching the
 * application; `draw_home` then acts on that choice. The two buttons are painted by hand in
 * `home_button`, because each combines a fill, a border, a label and a vector icon.
 */
#include "app/home.hpp"

#include <algorithm>
#include <cfloat>

#include <imgui.h>

#include "app/commands.hpp"
#include "app/icons/icons.hpp"
#include "app/icons/painter.hpp"
#include "app/ui/fonts.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/text.hpp"
#include "app/ui/toolkit.hpp"

namespace brisnel::app {

namespace {

namespace colour = ui::colour;

constexpr float kButtonWidth = 164.0f;
constexpr float kButtonHeight = 42.0f;
constexpr float kButtonRounding = 7.0f;
constexpr float kButtonTextSize = 15.0f;
constexpr float kButtonIconSize = 20.0f;
constexpr float kButtonSpacing = 12.0f;

struct HomeButton {
    const char* text;
    icons::Icon icon;
    float icon_x;  // the icon's centre from the button's left edge
    ImU32 fill, border, ink;
};

// Puts the cursor where an item of `width` is centred across the window.
void centre(float width) {
    const float left = ImGui::GetWindowContentRegionMin().x;
    const float room = ImGui::GetWindowContentRegionMax().x - left;
    // An item wider than the room starts at the left edge instead of left of it. Two buttons and
    // their spacing take 164 * 2 + 12 = 340, so in a room of 572 they start 116 points in.
    ImGui::SetCursorPosX(left + std::max(0.0f, (room - width) * 0.5f));
}

void centred_text(std::string_view text, const ui::TextLook& look) {
    centre(ui::text_size(text, look).x);
    ui::text(text, look);
}

bool home_button(const HomeButton& b) {
    if (ui::skipping()) return false;
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    const ui::Rect bb{pos, ImVec2(pos.x + kButtonWidth, pos.y + kButtonHeight)};
    // The identity comes from the label, so two buttons in the same window need different texts.
    const ImGuiID id = ImGui::GetID(b.text);
    // Space is reserved before the item can be refused below, so the layout after it does not
    // depend on that outcome.
    ui::reserve(ImVec2(bb.width(), bb.height()));
    if (!ui::add_item(bb, id)) return false;
    const bool pressed = ui::press(bb, id).pressed;

    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(bb.min, bb.max, b.fill, kButtonRounding);
    // The half-point inset keeps the one-point border inside the button's rectangle.
    list->AddRect(ImVec2(bb.min.x + 0.5f, bb.min.y + 0.5f), ImVec2(bb.max.x - 0.5f, bb.max.y - 0.5f), b.border,
                  kButtonRounding, ImDrawFlags_None, 1.0f);
    ui::nav_highlight(bb, id);
    ImFont* font = app::ui::font(kButtonTextSize);
    // Measured without wrapping, in the font and size the label is drawn with; otherwise the
    // centring would be off.
    const ImVec2 size = font->CalcTextSizeA(kButtonTextSize, FLT_MAX, 0.0f, b.text);
    const ImVec2 at(bb.min.x + (kButtonWidth - size.x) * 0.5f, bb.min.y + (kButtonHeight - size.y) * 0.5f);
    list->AddText(font, kButtonTextSize, at, b.ink, b.text);
    icons::DrawListPainter painter(list);
    b.icon.paint(painter, ImVec2(bb.min.x + b.icon_x, bb.min.y + kButtonHeight * 0.5f), kButtonIconSize, b.ink);
    return pressed;
}

}  // namespace

HomeChoice home_contents(const ui::Texture& picture, bool dragging) {
    // Needs the matching pop at the end, so no return may come between the two.
    HomeChoice choice = HomeChoice::None;
    // The gaps below are exact: no item spacing comes on top of them.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(kButtonSpacing, 0.0f));

    ui::gap(31.0f);
    const ImVec2 picture_size(109.0f, 129.0f);
    centre(picture_size.x);
    // The position is taken before the dummy item moves the cursor on. The dummy holds the room in
    // the layout, and the picture is then painted over it, outside the layout.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(picture_size);
    ui::paint_premultiplied(ImGui::GetWindowDrawList(), picture, at,
                            ImVec2(at.x + picture_size.x, at.y + picture_size.y));

    ui::gap(8.0f);
    centred_text(dragging ? "ここにドロップして読み取る" : "PDF・画像をドロップ", {.size = 23.0f, .bold = true});
    ui::gap(5.0f);
    centred_text("PDF、PNG、JPEG に対応　  複数の原稿もまとめて開けます", {.colour = colour::muted});
    ui::gap(18.0f);

    centre(kButtonWidth * 2.0f + kButtonSpacing);
    // The label's leading wide spaces are measured with it, so the centred words shift to the
    // right and leave the left side to the icon.
    if (home_button({"　　 原稿を開く", icons::Icon::Folder, 34.0f, colour::accent, colour::accent, colour::white})) {
        choice = HomeChoice::Open;
    }
    // Must be the spacing counted in the `centre` call above, or the pair sits off the middle.
    ImGui::SameLine(0.0f, kButtonSpacing);
    if (home_button({"　　 サンプルで試す", icons::Icon::Play, 23.0f, colour::white, colour::light_border, colour::ink})) {
        choice = HomeChoice::Sample;
    }

    ui::gap(18.0f);
    centred_text("文字のないページは端末内で自動的にOCRします", {.colour = colour::muted, .size = 13.0f});
    ImGui::PopStyleVar();
    return choice;
}

// The contents are completely drawn, and their style setting popped, before a choice is acted on;
// opening documents therefore never runs halfway through the layout.
void draw_home(App& app, bool dragging, platform::Dialogs& dialogs) {
    switch (home_contents(app.picture, dragging)) {
    case HomeChoice::None:
        break;
    case HomeChoice::Open:
        open_documents(app, dialogs, false);
        break;
    case HomeChoice::Sample:
        app.sample();
        break;
    }
}

}  // namespace brisnel::app
