// The document bar and the status bar, and the drawing pieces all bars share.

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <string>

#include <imgui.h>

#include "app/app.hpp"
#include "app/chrome/chrome.hpp"
#include "app/icons/painter.hpp"
#include "app/ui/fonts.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/tool.hpp"
#include "app/ui/toolkit.hpp"
#include "platform/platform.hpp"

namespace brisnel::app::chrome {

namespace colour = ui::colour;

namespace draw {

namespace {

// Every bar holds one row; it neither scrolls nor takes part in the saved
// layout, and it stays behind the windows over the main view.
constexpr ImGuiWindowFlags kBarFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                       ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;

}  // namespace

// The window takes its padding, border and fill from the style while it is being opened, so the
// four pushes are undone right after. Popping them before the contents are drawn keeps the bar's
// look out of the items and tooltips inside it.
bool begin_bar(const char* name, ImGuiDir side, float height, ImVec2 margin, ImU32 fill, bool menu_bar) {
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, margin);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, fill);
    ImGui::PushStyleColor(ImGuiCol_MenuBarBg, fill);
    ImGuiWindowFlags flags = kBarFlags;
    if (menu_bar) flags |= ImGuiWindowFlags_MenuBar;
    const bool open = ui::begin_side_bar(name, side, height, flags);
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(2);
    return open;
}

// Must run whatever `begin_bar` returned, which is why both bars call it outside their `if`.
void end_bar() { ImGui::End(); }

// Reserves the space with a `Dummy` and then paints over it through the draw list. The `Dummy` is
// the item that layout and the hover test see, so nothing may be submitted between it and
// `IsItemHovered`. Text 16 points high in a 30 point row starts 7 points down.
void text(std::string_view text, ImU32 colour, float row, float size, std::string_view hover) {
    ImFont* font = size > 0.0f ? app::ui::font(size) : ImGui::GetFont();
    const float points = size > 0.0f ? size : ImGui::GetFontSize();
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const ImVec2 extent = font->CalcTextSizeA(points, FLT_MAX, 0.0f, begin, end);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(extent.x, row));
    ImGui::GetWindowDrawList()->AddText(font, points, ImVec2(at.x, at.y + (row - extent.y) * 0.5f),
                                        ImGui::GetColorU32(colour), begin, end);
    if (!hover.empty() && ImGui::IsItemHovered()) tooltip(hover);
}

void clipped_text(std::string_view text, ImU32 colour, float width, float row, std::string_view hover) {
    // The document bar can ask for a negative width: with 60 points left its name box works out at
    // 27.6 - 42 = -14.4.
    width = std::max(width, 0.0f);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(width, row));
    const float line = ImGui::GetFontSize();
    const ImVec2 min(at.x, at.y + (row - line) * 0.5f);
    const ImVec2 max(at.x + width, min.y + line);
    // `ellipsis_text` takes no colour argument, so the colour travels through the style.
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ui::ellipsis_text(ImGui::GetWindowDrawList(), min, max, max.x, text);
    ImGui::PopStyleColor();
    if (!hover.empty() && ImGui::IsItemHovered()) tooltip(hover);
}

// The item is `size` wide but `row` high. At size 17 in a row of 30 the centre lies 8.5 points
// right of the cursor and 15 below it.
void icon(icons::Icon icon, float size, ImU32 colour, float row) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(size, row));
    icons::DrawListPainter painter(ImGui::GetWindowDrawList());
    icon.paint(painter, ImVec2(at.x + size * 0.5f, at.y + row * 0.5f), size, ImGui::GetColorU32(colour));
}

void vertical_separator(float spacing, float row) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(spacing, row));
    // The half point puts the middle of the line between two whole points, so a line one point
    // wide fills a single column instead of blurring over two.
    const float x = ui::whole_points(at.x + spacing * 0.5f) + 0.5f;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(x, at.y), ImVec2(x, at.y + row), ImGui::GetColorU32(ImGuiCol_Separator),
                                        1.0f);
}

void tooltip(std::string_view text) {
    ImGui::BeginTooltip();
    // The end pointer lets the view lack a terminating zero, and percent signs in a path are not
    // taken as a format.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::EndTooltip();
}

}  // namespace draw

namespace {

// The bars add their vertical margins to these rows: 30 + 2 * 4 = 38 points for the document bar,
// 21 + 2 * 3 = 27 for the status bar.
constexpr float kDocRow = 30.0f;
constexpr float kStatusRow = 21.0f;
constexpr float kSmallIcon = 17.0f;
constexpr float kPageFieldWidth = 64.0f;

// The right edge of the current window's content, in screen points.
float content_right() { return ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x; }

// Moves the cursor, on the current row, so that an item `width` wide ends
// at the right edge; never left of where the row stands.
void align_right(float width) {
    // Continues the row without spacing. With the cursor at 500 and the right edge at 900, an item
    // 120 wide starts at 780; one 450 wide would start at 450 and therefore stays at 500.
    ImGui::SameLine(0.0f, 0.0f);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(std::max(at.x, content_right() - width), at.y));
}

// The style's normal text colour, before any fading: the drawing applies
// the style's alpha itself.
ImU32 text_colour() { return ImGui::ColorConvertFloat4ToU32(ImGui::GetStyleColorVec4(ImGuiCol_Text)); }

// The `false` keeps "##" and what follows in the measurement, matching the drawing functions,
// which show such text in full.
float text_width(std::string_view text) {
    return ImGui::CalcTextSize(text.data(), text.data() + text.size(), false).x;
}

}  // namespace

// The previous button, the page field and the next button all work on one local number `n`,
// counted from 1. The document is touched once, after the three, and just when `n` ended up
// different from the page shown.
void document_bar(App& app) {
    if (!document_bar_shown(app)) return;
    const float height = kDocRow + 8.0f;
    if (draw::begin_bar("##document_bar", ImGuiDir_Up, height, ImVec2(12.0f, 4.0f), colour::bar_fill)) {
        Doc& doc = app.docs[app.current];
        // Gives the page field a separate identity per document, so an edit in progress does not
        // carry over to another one.
        ImGui::PushID(static_cast<int>(app.current));

        draw::icon(icons::Icon::Document, kSmallIcon, colour::accent, kDocRow);
        ImGui::SameLine();
        const std::string name = doc.name();
        const std::string path = platform::path_to_utf8(doc.path);
        // The name gets 46% of the remaining width less 42 points, for example 418 of 1000,
        // whatever its own length.
        const float box = ImGui::GetContentRegionAvail().x * 0.46f - 42.0f;
        draw::clipped_text(name, text_colour(), box, kDocRow, path);
        ImGui::SameLine();

        if (doc.pages == 0) {
            draw::text(kCheckingPages, colour::muted, kDocRow);
        } else {
            const float spacing = 4.0f;
            const int pages = doc.pages;
            const int shown = doc.page + 1;
            int n = shown;
            // Covers all three controls while the page loads. The inner disabled blocks can add to
            // this but cannot lift it.
            ImGui::BeginDisabled(doc.loading);

            ImGui::BeginDisabled(n <= 1);
            if (ui::tool(icons::Icon::Previous, "", "前のページ", false).clicked) --n;
            ImGui::EndDisabled();

            ImGui::SameLine(0.0f, spacing);
            // As tall as the row; typed numbers are clamped too.
            const float line = ImGui::GetFontSize();
            // A field is as high as its font plus twice the padding: for a 16 point font the
            // padding is 7, which gives the row's 30.
            ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                                ImVec2(ImGui::GetStyle().FramePadding.x, std::max(0.0f, (kDocRow - line) * 0.5f)));
            ImGui::SetNextItemWidth(kPageFieldWidth);
            // At a speed of 0.25 the number moves one page for every four points dragged.
            if (ImGui::DragInt("##page", &n, 0.25f, 1, pages, "%d", ImGuiSliderFlags_AlwaysClamp)) {
                n = clamp_page_number(n, doc.pages);
            }
            ImGui::PopStyleVar();

            ImGui::SameLine(0.0f, spacing);
            draw::text(page_count_text(doc.pages), text_colour(), kDocRow);

            ImGui::SameLine(0.0f, spacing);
            // Tested after the field, so a drag to the last page disables the button within the
            // same frame and `n` cannot pass `pages`.
            ImGui::BeginDisabled(n >= pages);
            if (ui::tool(icons::Icon::Next, "", "次のページ", false).clicked) ++n;
            ImGui::EndDisabled();

            ImGui::EndDisabled();
            // `n` is at least 1 here, so the page counted from 0 does not wrap.
            if (n != shown) turn_to(app, static_cast<std::uint16_t>(n - 1));
        }

        // Looked up after a possible page turn, so the count belongs to the new page. A page
        // without a sheet yet shows no count.
        if (const auto it = doc.sheets.find(doc.page); it != doc.sheets.end()) {
            const std::string count = corrections_text(it->second.corrections.size());
            align_right(text_width(count));
            draw::text(count, colour::muted, kDocRow);
        }
        ImGui::PopID();
    }
    draw::end_bar();
}

void status_bar(App& app) {
    const float height = kStatusRow + 6.0f;
    if (draw::begin_bar("##status_bar", ImGuiDir_Down, height, ImVec2(12.0f, 3.0f), colour::bar_fill)) {
        draw::icon(icons::Icon::Shield, kSmallIcon, colour::accent, kStatusRow);
        ImGui::SameLine();
        draw::text(kLocalOnly, colour::accent, kStatusRow);
        ImGui::SameLine();
        draw::vertical_separator(6.0f, kStatusRow);
        ImGui::SameLine();
        // Kept in a local because it owns the hover text that `draw::text` receives as a view.
        const Badge b = badge(app);
        draw::text(b.text, b.warning ? colour::warning : text_colour(), kStatusRow, 0.0f, b.hover);

        const StatusText s = status_text(app);
        ImGui::SameLine();
        const float left = ImGui::GetCursorScreenPos().x;
        const float room = std::max(0.0f, content_right() - left);
        // Limits the text to what is left of the row: 700 points of text in 400 points of room are
        // cut at 400, and hovering then shows the full status.
        const float width = std::min(text_width(s.text), room);
        align_right(width);
        if (s.muted) {
            draw::clipped_text(s.text, colour::muted, width, kStatusRow, {});
        } else {
            draw::clipped_text(s.text, colour::accent, width, kStatusRow, s.text);
        }
    }
    draw::end_bar();
}

// --- The document bar ----------------------------------------------------

bool document_bar_shown(const App& app) {
    // The index is tested before `docs` is read, so this may be called with no document open.
    // `document_bar` indexes `docs` on the strength of it.
    if (app.current >= app.docs.size() || app.view == ViewMode::Batch) return false;
    const Doc& doc = app.docs[app.current];
    if (doc.panel.active && !doc.error) return false;
    return doc.choices.empty();
}

int clamp_page_number(long long number, std::uint16_t pages) {
    // A document whose pages are not counted yet has no range to clamp into;
    // its field is not drawn, but the rule must not turn upside down.
    const long long high = std::max<long long>(pages, 1);
    // With 8 pages, 0 becomes 1 and 12 becomes 8. The wide parameter takes numbers beyond the
    // range of a page before they are narrowed.
    return static_cast<int>(std::clamp<long long>(number, 1, high));
}

std::string page_count_text(std::uint16_t pages) {
    // The largest count, 65535, needs 17 bytes in UTF-8 and the terminating zero.
    char text[48];
    std::snprintf(text, sizeof text, "/ %u ページ", static_cast<unsigned>(pages));
    return text;
}

std::string corrections_text(std::size_t count) {
    char text[48];
    std::snprintf(text, sizeof text, "修正 %zu 件", count);
    return text;
}

// --- The status bar ------------------------------------------------------

Badge badge(const App& app) {
    // `text` views a constant and needs no owner, while `hover` is built here and owned by the
    // badge.
    if (!app.store) return Badge{kNoStore, true, user_sentence(app.store.error())};
    for (const Doc& doc : app.docs) {
        // Looks through all open documents, so a failure in one that is not current still shows.
        if (doc.save_error) return Badge{kSaveFailed, true, *doc.save_error};
    }
    return Badge{kAutoSave, false, platform::path_to_utf8(app.store->path())};
}

StatusText status_text(const App& app) {
    if (app.status.empty()) return StatusText{kVersionText, true};
    // A view into `app.status`: use the result before the status changes.
    return StatusText{app.status, false};
}

}  // namespace brisnel::app::chrome
