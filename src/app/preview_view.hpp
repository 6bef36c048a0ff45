#pragma once
// The page preview beside the table: the picture of the page with its zoom
// controls, the selected row highlighted on it, and picking a row by
// pressing or dragging on the picture.

#include <imgui.h>

#include "app/app.hpp"
#include "table/sheet.hpp"

namespace brisnel::app {

// A page picture as the preview draws it: the toolkit's texture and its size
// in pixels. Drawn with straight alpha, as the page worker renders it.
struct PreviewImage {
    ImTextureID id = nullptr;
    float width = 0.0f;
    float height = 0.0f;
};

// What the preview asks of its caller.
struct PreviewResult {
    bool calibrate = false;  // "列境界を補正": open the column-boundary editor for this page
};

// Draws the preview panel's contents for the sheet of the page it shows:
// the header ("原稿", "列境界を補正", zoom out, percentage, zoom in), a
// separator and the picture in a scroll area filling the rest. Changes
// `zoom`; a pick on the picture selects (row, 0) and sets `reveal`.
PreviewResult preview(table::Sheet& sheet, const PreviewImage& image, float& zoom, bool& reveal);

// The panel while the preview shows another page or none: a spinner.
void preview_waiting();

// For the frame loop: the preview panel of the current document's current
// page, or the spinner when the texture shows another page or there is
// none (a repaint is then requested to turn it). The caller has made sure
// the current document has a sheet for its page; with none the spinner
// shows as well.
PreviewResult draw_preview(App& app);

}  // namespace brisnel::app
