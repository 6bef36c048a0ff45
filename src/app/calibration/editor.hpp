#pragma once
// The column-boundary editor ("列境界を補正"): the user draws a page's table
// area and column cuts on the page image, sees the rows re-split live, and
// saves the boundaries for a range of pages of the document's saved work,
// optionally also as a named template, or removes saved boundaries from a
// range. It fills the window while open and lives on the interface thread.
//
// The geometry and the save checks are plain functions below the drawing,
// so they run without a window.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <imgui.h>

#include "analysis/profiles/grids.hpp"
#include "app/doc.hpp"
#include "core/error.hpp"
#include "store/store.hpp"
#include "table/bounds.hpp"
#include "table/sheet.hpp"

namespace brisnel::app::calibration {

using table::Bounds;
using table::Range;
using table::Sheet;

// The store as the application holds it: open, or why it could not be
// opened.
using StoreSlot = Result<store::Store>;

// A line of the working boundaries: the top line, the bottom line, or a cut
// by its index in `cuts`.
struct Line {
    enum class Kind : std::uint8_t { Top, Bottom, Cut };
    Kind kind = Kind::Top;
    std::size_t cut = 0;  // for cuts only

    static Line top() { return {Kind::Top, 0}; }
    static Line bottom() { return {Kind::Bottom, 0}; }
    static Line cut_at(std::size_t index) { return {Kind::Cut, index}; }
    bool operator==(const Line&) const = default;
};

inline constexpr std::size_t kMaxCuts = 255;
inline constexpr std::size_t kMaxName = 80;     // characters of a template name
inline constexpr float kLineReach = 6.0f;       // points from the top or bottom line that hit it
inline constexpr float kCutReach = 5.0f;        // points from a cut that hit it
inline constexpr float kMinZoom = 0.4f;
inline constexpr float kMaxZoom = 3.0f;

// The line under a position on the page image, given as page fractions
// (xn, yn) of an image of `width` × `height` points: the top line within 6
// points vertically, else the bottom line, else the first cut within 5
// points horizontally. Lines ignore x, cuts ignore y.
std::optional<Line> hit(const Bounds& bounds, double xn, double yn, float width, float height);

// A horizontal page fraction in page units for a cut: 1..65534.
std::uint16_t cut_units(double xn);

// Inserts a cut in order; refused (false) when 255 cuts exist already or
// one has exactly that value.
bool add_cut(Bounds& bounds, std::uint16_t x16);

// Moves the dragged line to the pointer: a cut stays strictly between its
// neighbours (1 and 65534 at the ends), the top line at least one unit above
// the bottom line and the bottom line one unit below the top. `x16` is
// already limited to 1..65534.
void drag_line(Bounds& bounds, const Line& line, std::uint16_t x16, std::uint16_t y16);

// The current page's rows as read: `read_rows` while boundaries apply, else
// the rows.
const std::vector<pdf::Row>& rows_as_read(const Sheet& sheet);

// The rows the preview shows: from the first row with y16 >= top up to, not
// including, the first with y16 > bottom, searched as the rows stand, valid
// boundaries or not.
Range preview_range(const std::vector<pdf::Row>& rows, const Bounds& bounds);

// The named grids "保存した境界を使う" offers: the store's templates, then the
// grids of the store's catalogue. Any failure of the store, of a stored
// template or of the catalogue is returned; there is no partial list.
Result<brisnel::analysis::profiles::Grids> stored_grids(store::Store& store);

// How a save reaches the work: `Doc::set_boundaries` unless a test puts its
// own here.
using SetBoundaries = std::function<Status(Doc& doc, store::Store& store, std::uint16_t first, std::uint16_t last,
                                           const std::optional<Bounds>& bounds,
                                           const std::optional<std::pair<std::string, Bounds>>& tmpl)>;

// The page preview as the canvas draws it: a texture of the toolkit and its
// size in pixels.
struct Image {
    ImTextureID id = nullptr;
    float width = 0.0f;
    float height = 0.0f;
};

struct Editor {
    std::optional<Line> drag;                            // the line being dragged
    Bounds bounds;                                       // the working boundaries
    std::vector<std::pair<std::string, Bounds>> grids;   // offered under "保存した境界を使う"
    std::string name;                                    // template name, at most 80 characters
    std::string status;                                  // the last error; empty when none
    std::optional<Bounds> guess;                         // from the page's ruled lines
    float zoom = 1.0f;                                   // 0.4 to 3.0
    std::uint16_t from = 1;                              // first page of the range, from 1
    std::uint16_t to = 1;                                // last page of the range, from 1
    std::function<bool()> crosshair;                     // the window's crosshair pointer; empty: none

    // Opens on the current page (`page` from 0) of the current document: the
    // sheet's applied boundaries, else the guess, else the whole page with no
    // cuts. With an open store the named grids are read once here; their
    // failure leaves the list empty and shows its sentence.
    static Editor new_(const Sheet& sheet, std::uint16_t page, std::optional<Bounds> guess, StoreSlot& store);

    // One frame of the editor, drawn into the current window (the frame loop
    // gives it the whole window), with its actions. True when it is to close:
    // after "取消", Escape, or a successful save or removal.
    bool show(Doc& doc, const Image& texture, StoreSlot& store);

    // The page image `width` points wide with the boundary lines, and the
    // mouse on it. Drawn inside the editor's scroll area.
    void canvas(const Image& texture, float width);

    // "作業に保存" (removal false) or "補正を解除" (removal true): every check in
    // order, then the store through `set` (empty: the panel's own), then the
    // loaded sheets of the range re-split. A failure changes nothing; its
    // sentence is what `status` shows.
    Status save(Doc& doc, StoreSlot& store, bool removal, const SetBoundaries& set = {});
};

}  // namespace brisnel::app::calibration
