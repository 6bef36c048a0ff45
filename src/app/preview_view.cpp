/*
 * Draws the page picture under a row of zoom controls and turns pointer presses on it into row
 * selections. draw_preview looks up the current page's sheet and texture and hands them to
 * preview, or shows the spinner when either is lacking. Within a frame the header runs first, then
 * the picture is sized, the pointer handled and the highlight drawn, so each step sees what the
 * one before it changed.
 */
#include "app/preview_view.hpp"

#include <algorithm>
#include <cmath>
#include <string>


#include "app/icons/icons.hpp"
#include "app/ui/button.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/text.hpp"
#include "app/ui/tool.hpp"
#include "app/ui/toolkit.hpp"
#include "app/view_rules.hpp"

namespace brisnel::app {

using table::Sheet;

namespace {

namespace colour = ui::colour;

constexpr float kImageGap = 8.0f;
// The highlight's fill, straight alpha over the page.
constexpr ImU32 kHighlightFill = IM_COL32(0, 174, 153, 36);

bool header(Sheet& sheet, float& zoom) {
    bool calibrate = false;
    ui::text("原稿", {.bold = true});
    if (!sheet.rows.empty()) {
        ImGui::SameLine();
        calibrate = ui::button("列境界を補正", sheet.bounds.has_value());
    }

    // The zoom controls sit at the right end: 縮小, percentage, 拡大.
    const std::string percent = zoom_label(zoom);
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float total = ui::kToolBareWidth * 2.0f + ui::button_size(percent).x + spacing * 2.0f;
    ImGui::SameLine();
    const float right = ImGui::GetWindowContentRegionMax().x;
    // Right-aligned unless that would run over what is already on the line: with right at 400 and
    // total at 120 the controls start at 280, but at 310 if the cursor is there already.
    const float x = std::max(ImGui::GetCursorPosX(), right - total);
    ImGui::SetCursorPosX(x);
    if (ui::tool(icons::Icon::ZoomOut, "", "縮小", false).clicked) zoom = zoom_out(zoom);
    ImGui::SameLine();
    if (ui::button(percent, false)) zoom = 1.0f;
    ImGui::SameLine();
    if (ui::tool(icons::Icon::ZoomIn, "", "拡大", false).clicked) zoom = zoom_in(zoom);
    return calibrate;
}

void highlight(const Sheet& sheet, const Box& image) {
    const std::size_t r = sheet.selected.first;
    if (r >= sheet.rows.size()) return;
    const Box box = highlight_box(image, sheet.rows[r].y, sheet.rows[r].height);
    // A row whose position or height is not a finite number gets no highlight.
    if (!std::isfinite(box.x0) || !std::isfinite(box.y0) || !std::isfinite(box.x1) || !std::isfinite(box.y1)) return;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(ImVec2(box.x0, box.y0), ImVec2(box.x1, box.y1), kHighlightFill, 1.0f);
    // The outline is pulled in by half a pixel on each side, so edges at 10 and 50 become 10.5 and
    // 49.5 and the line stays within the fill.
    list->AddRect(ImVec2(box.x0 + 0.5f, box.y0 + 0.5f), ImVec2(box.x1 - 0.5f, box.y1 - 0.5f), colour::accent, 1.0f,
                  ImDrawFlags_None, 1.0f);
}

}  // namespace

PreviewResult preview(Sheet& sheet, const PreviewImage& image, float& zoom, bool& reveal) {
    PreviewResult result;
    // Must precede image_width, so that a zoom click resizes the picture in the same frame.
    result.calibrate = header(sheet, zoom);
    ui::separator(6.0f);

    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const float width = image_width(avail.x, zoom);
    float height = 0.0f;
    // Keeps the proportions: a 1000 by 1400 picture drawn 500 wide is 700 high. Without a valid
    // size the height stays 0 and the picture is skipped below.
    if (image.width > 0.0f && image.height > 0.0f) height = image.height * width / image.width;

    // ImGui reads a child size of 0 or less as relative to the space left, hence the minimum of 1.
    ImGui::BeginChild("page", ImVec2(std::max(1.0f, avail.x), std::max(1.0f, avail.y)), false,
                      ImGuiWindowFlags_HorizontalScrollbar);
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    const ImVec2 at(cursor.x + kImageGap, cursor.y + kImageGap);
    const ui::Rect bb{at, ImVec2(at.x + width, at.y + height)};
    // Covers the gap before the picture as well as the picture: at 500 wide it spans 8 to 508, and
    // 508 is reserved.
    ui::reserve(ImVec2(width + kImageGap, height + kImageGap));
    const ImGuiID id = ImGui::GetID("##page");
    if (width > 0.0f && height > 0.0f && ui::add_item(bb, id)) {
        const auto [pressed, hovered, held] = ui::press(bb, id);
        ImGui::GetWindowDrawList()->AddImage(image.id, bb.min, bb.max);

        // While the pointer presses or drags on the picture, and on the
        // click's release: the row nearest the pointer is picked.
        const ImGuiIO& io = ImGui::GetIO();
        if ((held || (pressed && io.MouseReleased[0])) && ImGui::IsMousePosValid()) {
            if (auto w = pick_fraction(io.MousePos.y, bb.min.y, bb.max.y)) {
                if (auto r = pick_row(sheet.rows, visible_range(sheet), *w)) {
                    // Set before highlight runs, so the newly picked row is marked in this very
                    // frame.
                    sheet.selected = {*r, 0};
                    reveal = true;
                }
            }
        }
        highlight(sheet, Box{bb.min.x, bb.min.y, bb.max.x, bb.max.y});
    }
    // ImGui needs this call for every BeginChild, whether or not the picture was drawn.
    ImGui::EndChild();
    return result;
}

void preview_waiting() { ui::spinner(); }

PreviewResult draw_preview(App& app) {
    if (app.current < app.docs.size()) {
        Doc& doc = app.docs[app.current];
        auto sheet = doc.sheets.find(doc.page);
        const ui::Texture* shown = app.current_preview();
        if (sheet != doc.sheets.end() && shown) {
            const PreviewImage image{shown->id(), static_cast<float>(shown->width()),
                                     static_cast<float>(shown->height())};
            return preview(sheet->second, image, app.zoom, app.reveal);
        }
    }
    preview_waiting();
    app.repaint.request();
    return {};
}

}  // namespace brisnel::app
