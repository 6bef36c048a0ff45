// The column-boundary editor: its geometry, its save checks and its screen.

#include "app/calibration/editor.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>


#include "analysis/profiles/grids.hpp"
#include "app/ui/button.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/toolkit.hpp"
#include "core/text.hpp"

namespace brisnel::app::calibration {

namespace colour = ui::colour;

// ---------------------------------------------------------------- geometry

std::optional<Line> hit(const Bounds& bounds, double xn, double yn, float width, float height) {
    // The gap is a page fraction times the drawn height, so the reach is the same on screen at any
    // zoom. At a height of 1000, a top of 6553 and a yn of 0.105 lie about 5 points apart, which
    // hits. Testing the horizontal lines first lets them win where a cut crosses them.
    if (std::abs(yn - bounds.top / 65535.0) * height <= kLineReach) return Line::top();
    if (std::abs(yn - bounds.bottom / 65535.0) * height <= kLineReach) return Line::bottom();
    // The lowest index in reach wins, not the nearest cut: with cuts 4 points apart, a pointer on
    // the right one still gets the left one.
    for (std::size_t i = 0; i < bounds.cuts.size(); ++i)
        if (std::abs(xn - bounds.cuts[i] / 65535.0) * width <= kCutReach) return Line::cut_at(i);
    return std::nullopt;
}

// Keeping cuts off 0 and 65535 means no cut lies on the page edge, and it gives drag_line the
// range it expects for x16.
std::uint16_t cut_units(double xn) { return std::clamp<std::uint16_t>(page_units(xn), 1, 65534); }

bool add_cut(Bounds& bounds, std::uint16_t x16) {
    if (bounds.cuts.size() >= kMaxCuts) return false;
    // The binary search needs the cuts in ascending order, and its result serves both the
    // duplicate test and the insertion. With cuts 100 and 300, a 200 lands before 300, while
    // another 300 is refused.
    const auto at = std::lower_bound(bounds.cuts.begin(), bounds.cuts.end(), x16);
    if (at != bounds.cuts.end() && *at == x16) return false;
    bounds.cuts.insert(at, x16);
    return true;
}

// The limits here keep the cuts ascending, which add_cut's search needs, and stop a cut from
// passing its neighbour, so the index held by a drag goes on naming the same cut.
void drag_line(Bounds& bounds, const Line& line, std::uint16_t x16, std::uint16_t y16) {
    switch (line.kind) {
        case Line::Kind::Top:
            // The bottom line is above 0 whenever the editor's own actions
            // keep top < bottom; a bottom of 0 leaves nothing to move to.
            if (bounds.bottom > 0) bounds.top = std::min<std::uint16_t>(y16, bounds.bottom - 1);
            return;
        case Line::Kind::Bottom:
            // With a top of 65535 the sum would wrap to 0 in 16 bits and the bottom could end
            // above the top, hence the guard. With a top of 500, a pointer at 200 gives a bottom
            // of 501.
            if (bounds.top < 65535) bounds.bottom = std::max<std::uint16_t>(y16, bounds.top + 1);
            return;
        case Line::Kind::Cut: {
            const std::size_t i = line.cut;
            // A drag remembers an index, not a value, so one left over from a longer list of cuts
            // is ignored.
            if (i >= bounds.cuts.size()) return;
            // The limits are ints so that the steps of one cannot wrap. With cuts 100, 200 and
            // 300, dragging the middle one to 350 gives limits 101 and 299 and leaves it at 299.
            const int low = i == 0 ? 1 : bounds.cuts[i - 1] + 1;
            const int high = i + 1 == bounds.cuts.size() ? 65534 : bounds.cuts[i + 1] - 1;
            // std::clamp is undefined when its low limit exceeds its high one, so this test must
            // come first.
            if (low > high) return;  // neighbours one unit apart: the cut has no room
            bounds.cuts[i] = static_cast<std::uint16_t>(std::clamp<int>(x16, low, high));
            return;
        }
    }
}

// The result refers to rows inside the sheet and is no copy, so it may be used only while those
// rows stay in place.
const std::vector<pdf::Row>& rows_as_read(const Sheet& sheet) {
    return sheet.bounds && sheet.read_rows ? *sheet.read_rows : sheet.rows;
}

Range preview_range(const std::vector<pdf::Row>& rows, const Bounds& bounds) {
    // Both searches are binary and count on rows ordered by y. Rows at 10, 20, 30 and 40 units
    // with a top of 20 and a bottom of 30 give the range 1 to 3, end excluded, so rows lying on
    // either line are included.
    const auto start = std::partition_point(rows.begin(), rows.end(), [&](const pdf::Row& r) {
        return page_units(r.y) < bounds.top;
    });
    const auto end = std::partition_point(rows.begin(), rows.end(), [&](const pdf::Row& r) {
        return page_units(r.y) <= bounds.bottom;
    });
    const auto first = static_cast<std::size_t>(start - rows.begin());
    const auto last = static_cast<std::size_t>(end - rows.begin());
    // When the bottom is above the top, the end can fall before the start. Raising it to the start
    // gives an empty range, so callers can subtract the two without wrapping.
    return {first, std::max(first, last)};
}

// ---------------------------------------------------------------- opening

Result<brisnel::analysis::profiles::Grids> stored_grids(store::Store& store) {
    auto templates = store.templates();
    if (!templates) return fail(templates.error());
    auto catalog = store.catalog();
    if (!catalog) return fail(catalog.error());
    std::optional<std::string_view> text;
    // The text is a view into `catalog`, which therefore has to stay alive until saved_grids has
    // run. A store without a catalogue leaves the view unset and is not a failure here.
    if (*catalog) text = (*catalog)->second;
    return brisnel::analysis::profiles::saved_grids(std::move(*templates), text);
}

Editor Editor::new_(const Sheet& sheet, std::uint16_t page, std::optional<Bounds> guess, StoreSlot& store) {
    Editor editor;
    if (sheet.bounds) editor.bounds = *sheet.bounds;
    else if (guess) editor.bounds = *guess;
    else editor.bounds = Bounds{0, 65535, {}};
    if (store) {
        auto grids = stored_grids(*store);
        if (grids) editor.grids = std::move(*grids);
        else editor.status = user_sentence(grids.error());
    }
    // The guess is moved only now because the choice of starting boundaries above still reads it.
    // It is kept even when the sheet's own boundaries won, since the tool row offers it later.
    editor.guess = std::move(guess);
    // The sum is made as an int and then capped, so page index 65535 becomes 65535 instead of
    // wrapping to 0.
    const auto number = static_cast<std::uint16_t>(std::min<int>(page + 1, 65535));
    editor.from = editor.to = number;
    return editor;
}

// ---------------------------------------------------------------- saving

Status Editor::save(Doc& doc, StoreSlot& store, bool removal, const SetBoundaries& set) {
    if (!store) return fail(store.error());

    // Counted signed: a `from` of 0 typed into its field must fail here, not
    // wrap around to the last page index.
    const int current = doc.page;
    const int first = static_cast<int>(from) - 1;
    const int last = static_cast<int>(to) - 1;
    // A `from` of 0 needs its own test, because its index of -1 is not greater than the current
    // page. With 12 pages and current index 4, a range of 3 to 8 becomes 2 to 7 and passes, while
    // a `from` of 6 fails.
    if (from == 0 || first > current || current > last || last >= static_cast<int>(doc.pages))
        return fail("現在のページを含む範囲を指定してください");

    const auto sheet = doc.sheets.find(doc.page);
    if (!removal) {
        // This stays false when the current page has no loaded sheet, so such a page cannot be
        // saved. Only the current page is tested for rows inside the boundaries, not the rest of
        // the range.
        bool inside = false;
        if (sheet != doc.sheets.end()) {
            const auto& rows = rows_as_read(sheet->second);
            inside = std::any_of(rows.begin(), rows.end(), [&](const pdf::Row& r) { return bounds.holds(r); });
        }
        if (!bounds.valid() || !inside) return fail("対象行と列の境界線を指定してください");
    }
    if (doc.save_error) return fail("作業の保存状態を確認してください");
    // The work is dereferenced below, so this test has to come before the store is asked.
    if (!doc.work) return fail("保存済みの作業がありません");

    // The range check leaves both indexes between 0 and 65534, so neither cast loses anything.
    const auto first16 = static_cast<std::uint16_t>(first);
    const auto last16 = static_cast<std::uint16_t>(last);
    // The store is asked once for the whole range, which also covers pages whose sheets are not
    // loaded.
    auto edited = store->edited_pages(*doc.work, first16, last16);
    if (!edited) return fail(edited.error());

    // Corrections are keyed by cell position, so a page's boundaries never
    // change under them.
    const auto& saved = doc.rules.boundaries;
    for (int n = first; n <= last; ++n) {
        const auto page = static_cast<std::uint16_t>(n);
        const auto entry = saved.find(page);
        // Only pages whose entry would differ count. Saving the same boundaries again passes even
        // over a corrected page, and a removal passes over pages that have no entry.
        const bool changes = removal ? entry != saved.end() : entry == saved.end() || entry->second != bounds;
        if (!changes) continue;
        const bool stored = std::find(edited->begin(), edited->end(), page) != edited->end();
        const auto loaded = doc.sheets.find(page);
        const bool held = loaded != doc.sheets.end() && !loaded->second.corrections.empty();
        // Either source is enough: the store's list, or corrections held in a loaded sheet. The
        // first such page refuses the whole range, before anything has been written.
        if (stored || held) {
            char text[160];
            std::snprintf(text, sizeof text, "%dページに修正値があります。修正を残すには別の作業として開いてください", n + 1);
            return fail(text);
        }
    }

    std::optional<std::pair<std::string, Bounds>> tmpl;
    if (!removal) {
        const std::string_view trimmed = trim(name);
        // A name that is empty after trimming saves the boundaries without a template.
        if (!trimmed.empty()) tmpl.emplace(std::string(trimmed), bounds);
    }
    std::optional<Bounds> given;
    // For a removal this stays empty, and that is how both the store call and the sheets below are
    // told to drop the boundaries.
    if (!removal) given = bounds;

    Status stored = set ? set(doc, *store, first16, last16, given, tmpl)
                        : doc.set_boundaries(*store, first16, last16, given, tmpl);
    // Loaded sheets are touched only after the store has accepted the change, so a refusal leaves
    // the screen and the saved work in step.
    if (!stored) return stored;

    // Only sheets already loaded are visited, starting at the first one in the range.
    for (auto it = doc.sheets.lower_bound(first16); it != doc.sheets.end() && it->first <= last16; ++it) {
        Sheet& s = it->second;
        s.project(given ? &*given : nullptr);
        // This is read after project has run on the sheet. A removal leaves `full` as it was.
        if (!removal) s.full = !s.table;
    }
    return {};
}

// ---------------------------------------------------------------- drawing

namespace {

constexpr ImU32 kOrange = IM_COL32(207, 92, 22, 255);
constexpr ImU32 kShade = IM_COL32(0, 0, 0, 32);

// The toolkit's back end knows no crosshair, so the window's own pointer is
// set while one shows and the back end is kept from changing it meanwhile.
void show_crosshair(bool on, const std::function<bool()>& crosshair) {
    ImGuiIO& io = ImGui::GetIO();
    if (!on) {
        // Clearing the flag hands the pointer back to the back end.
        io.ConfigFlags &= ~ImGuiConfigFlags_NoMouseCursorChange;
        return;
    }
    // Without a callback, or when it reports failure, the flag stays clear and the back end goes
    // on choosing the pointer.
    if (!crosshair || !crosshair()) return;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
}

// Keeps the template name within its character limit while it is typed or
// pasted (the field itself only knows bytes).
int limit_name(ImGuiInputTextCallbackData* data) {
    const std::string_view text(data->Buf, static_cast<std::size_t>(data->BufTextLen));
    // `keep` is a position in bytes, as the deletion below needs. Deleting through the callback
    // data lets the toolkit keep its own text length and cursor in step.
    const std::size_t keep = char_prefix(text, kMaxName);
    if (keep < text.size()) data->DeleteChars(static_cast<int>(keep), static_cast<int>(text.size() - keep));
    return 0;
}

void cell_box(const std::string& text, std::size_t column) {
    const ImVec2 size(116.0f, 28.0f);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The dummy is the only item here, as draw-list calls create none, so the hover test at the
    // end refers to this box.
    ImGui::Dummy(size);
    const ImVec2 end(at.x + size.x, at.y + size.y);
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(at, end, column % 2 == 0 ? colour::bar_fill : colour::highlight);
    const float pad = ImGui::GetStyle().FramePadding.x;
    const float text_y = at.y + (size.y - ImGui::GetTextLineHeight()) * 0.5f;
    // Long text is cut at the box edge and can be read whole in the tooltip. Intersecting with the
    // current clip keeps partly scrolled cells inside the preview.
    list->PushClipRect(at, end, true);
    list->AddText(ImVec2(at.x + pad, text_y), ImGui::GetColorU32(ImGuiCol_Text), text.data(),
                  text.data() + text.size());
    list->PopClipRect();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%zu 列　%s", column + 1, text.c_str());
}

}  // namespace

// Mouse actions are applied before the lines are drawn, so each change shows in the same frame.
// Positions are turned into page fractions and then page units, which makes the boundaries
// independent of zoom and scrolling.
void Editor::canvas(const Image& texture, float width) {
    ImGui::Dummy(ImVec2(0.0f, 8.0f));
    // A narrow window can make the requested width negative. The floor protects the divisions
    // below and the button, which may not have a zero size.
    width = std::max(width, 1.0f);
    const float height = texture.width > 0.0f ? std::max(width * texture.height / texture.width, 1.0f) : 1.0f;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton("##page", ImVec2(width, height),
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    // Both queries refer to the last item, so they must directly follow the button.
    const bool hovered = ImGui::IsItemHovered();
    const bool released = ImGui::IsItemDeactivated();
    ImGuiIO& io = ImGui::GetIO();
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddImage(texture.id, origin, ImVec2(origin.x + width, origin.y + height));
    const float visible_top = ImGui::GetWindowPos().y;
    ImGui::Dummy(ImVec2(0.0f, 8.0f));

    const auto xn = [&](ImVec2 p) { return (static_cast<double>(p.x) - origin.x) / width; };
    const auto yn = [&](ImVec2 p) { return (static_cast<double>(p.y) - origin.y) / height; };
    const auto line_at = [&](ImVec2 p) { return hit(bounds, xn(p), yn(p), width, height); };

    std::optional<Line> hover = hovered ? line_at(io.MousePos) : std::nullopt;

    // A press on free space leaves the drag empty, and the release below may then add a cut.
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) drag = line_at(io.MouseClickedPos[0]);

    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Right) && hover && hover->kind == Line::Kind::Cut) {
        bounds.cuts.erase(bounds.cuts.begin() + static_cast<std::ptrdiff_t>(hover->cut));
        // Erasing shifts the later indexes: with cuts 100, 200 and 300, removing the first makes
        // index 1 mean 300. A kept drag or hover would then name the wrong line.
        drag.reset();
        hover.reset();
    }

    // Hovering is not required, so a drag carries on when the pointer leaves the image.
    if (drag && ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        drag_line(bounds, *drag, cut_units(xn(io.MousePos)), page_units(yn(io.MousePos)));
    }

    if (ImGui::IsMouseReleased(ImGuiMouseButton_Left)) {
        // A click adds a cut when it is let go without a drag, so a press
        // that begins a drag never leaves a cut behind.
        const float threshold = io.MouseDragThreshold;
        // The toolkit stores the squared distance, so the threshold is squared too: with a
        // threshold of 6, a wander of 5 gives 25 against 36 and still counts as a click.
        const bool still = io.MouseDragMaxDistanceSqr[0] < threshold * threshold;
        // The press must have begun on this image and ended on it, away from any line; otherwise
        // letting go near a cut would add a second one beside it.
        if (released && hovered && still && !line_at(io.MousePos)) add_cut(bounds, cut_units(xn(io.MousePos)));
        drag.reset();
    }

    // Pointer: the dragged line's kind while dragging, else the hovered one's.
    const std::optional<Line> pointer = drag ? drag : hover;
    bool crosshair_wanted = false;
    // Testing the drag as well keeps the resize pointer while a dragged line is pulled outside the
    // image.
    if (hovered || drag) {
        if (!pointer) crosshair_wanted = true;
        else if (pointer->kind == Line::Kind::Cut) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
        else ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNS);
    }
    show_crosshair(crosshair_wanted, crosshair);

    const float top_y = origin.y + static_cast<float>(bounds.top / 65535.0) * height;
    const float bottom_y = origin.y + static_cast<float>(bounds.bottom / 65535.0) * height;
    const float right = origin.x + width;
    list->AddRectFilled(origin, ImVec2(right, top_y), kShade);
    list->AddRectFilled(ImVec2(origin.x, bottom_y), ImVec2(right, origin.y + height), kShade);
    list->AddLine(ImVec2(origin.x, top_y), ImVec2(right, top_y), kOrange, 2.0f);
    list->AddLine(ImVec2(origin.x, bottom_y), ImVec2(right, bottom_y), kOrange, 2.0f);
    // Handles stay in view while the page scrolls.
    const float handle_y = std::min(std::max(visible_top + 8.0f, top_y + 12.0f), bottom_y);
    const std::optional<Line> strong = drag ? drag : hover;
    for (std::size_t i = 0; i < bounds.cuts.size(); ++i) {
        const float x = origin.x + static_cast<float>(bounds.cuts[i] / 65535.0) * width;
        const bool thick = strong && *strong == Line::cut_at(i);
        list->AddLine(ImVec2(x, top_y), ImVec2(x, bottom_y), colour::accent, thick ? 3.0f : 1.5f);
        // The handle sits 8 points below the visible top, at least 12 below the top line, but
        // never below the bottom line. With a visible top of 100 and lines at 40 and 600 it is
        // drawn at 108.
        list->AddCircleFilled(ImVec2(x, handle_y), 4.0f, colour::accent);
    }
}

namespace {

// What the top bar's buttons asked for in this frame.
struct TopBar {
    bool cancel = false;
    bool save = false;
    bool remove = false;
};

// The title, the page, "取消", the range of pages and the buttons that save,
// remove or set the range.
TopBar top_bar(Editor& editor, const Doc& doc) {
    const int current = doc.page + 1;
    const int count = doc.pages;
    TopBar asked;
    ImGui::TextUnformatted("列境界を補正");
    ImGui::SameLine();
    char label[64];
    std::snprintf(label, sizeof label, "%d / %d ページ", current, count);
    ImGui::TextUnformatted(label);
    ImGui::SameLine();
    asked.cancel = ui::button("取消", false);
    ImGui::SameLine();
    ui::vertical_rule();
    ImGui::SameLine();
    ImGui::TextUnformatted("適用範囲");
    ImGui::SameLine();
    // Typed values are not clamped to the ranges: the save checks the range.
    const std::uint16_t page_number = static_cast<std::uint16_t>(std::min(current, 65535));
    const std::uint16_t one = 1;
    // Taking the larger value keeps the limits of the second field in order even if the page count
    // is below the current page.
    const std::uint16_t last_page = static_cast<std::uint16_t>(std::max(count, current));
    ImGui::SetNextItemWidth(64.0f);
    // Dragging moves one page per four pixels. The first field stops at the current page and the
    // second starts there, so dragging alone keeps that page in the range.
    ImGui::DragScalar("##from", ImGuiDataType_U16, &editor.from, 0.25f, &one, &page_number, "%u");
    ImGui::SameLine();
    ImGui::TextUnformatted("～");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(64.0f);
    ImGui::DragScalar("##to", ImGuiDataType_U16, &editor.to, 0.25f, &page_number, &last_page, "%u");
    ImGui::SameLine();
    ImGui::TextUnformatted("ページ");
    ImGui::SameLine();
    asked.save = ui::button("作業に保存", true);
    ImGui::SameLine();
    asked.remove = ui::button("補正を解除", false);
    ImGui::SameLine();
    if (ui::button("全ページを選択", false)) {
        editor.from = 1;
        editor.to = static_cast<std::uint16_t>(std::clamp(count, 0, 65535));
    }
    ImGui::SameLine();
    if (ui::button("このページのみ", false)) editor.from = editor.to = page_number;
    return asked;
}

// "保存した境界を使う": the named grids, each drawn as text under its own identity.
void saved_grids_menu(Editor& editor) {
    ImGui::SetNextItemWidth(170.0f);
    if (!ImGui::BeginCombo("##grids", "保存した境界を使う")) return;
    if (editor.grids.empty()) ImGui::TextDisabled("保存した境界はありません");
    // The choice is applied after the list is closed, so the grids are drawn from unchanged state.
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < editor.grids.size(); ++i) {
        std::string entry = editor.grids[i].first;
        char columns[32];
        std::snprintf(columns, sizeof columns, "　%zu列", editor.grids[i].second.cuts.size() + 1);
        entry += columns;
        // The name is the user's own text: drawn as text, never as a
        // label whose "##" would cut it or change the entry's identity.
        ImGui::PushID(static_cast<int>(i));
        // The selectable carries only a hidden label; the cursor then returns to this position so
        // that the name is drawn over it.
        const ImVec2 at = ImGui::GetCursorPos();
        if (ImGui::Selectable("##grid")) chosen = i;
        ImGui::SameLine();
        ImGui::SetCursorPos(at);
        ImGui::TextUnformatted(entry.data(), entry.data() + entry.size());
        ImGui::PopID();
    }
    ImGui::EndCombo();
    if (chosen) {
        editor.bounds = editor.grids[*chosen].second;
        // The drag's index belonged to the replaced cuts. Clearing the name as well means that a
        // save stores no template unless a name is typed again.
        editor.drag.reset();
        editor.name.clear();
    }
}

// The template name, held to its character limit.
void name_field(Editor& editor) {
    // A UTF-8 character takes at most 4 bytes, so 80 characters and the terminator fit in 321
    // bytes.
    char buffer[kMaxName * 4 + 1];
    const std::size_t n = std::min(editor.name.size(), sizeof buffer - 1);
    std::copy_n(editor.name.data(), n, buffer);
    buffer[n] = '\0';
    ImGui::SetNextItemWidth(224.0f);
    if (ImGui::InputTextWithHint("##name", "再利用する場合は保存名を入力", buffer, sizeof buffer,
                                 ImGuiInputTextFlags_CallbackEdit, limit_name))
        editor.name = buffer;
}

// The guess, clearing the cuts, the saved grids, the name and the zoom.
void tool_row(Editor& editor) {
    if (editor.guess) {
        if (ui::button("罫線から推定", false)) editor.bounds = *editor.guess;
        ImGui::SameLine();
    }
    if (ui::button("線を消す", false)) {
        editor.bounds.cuts.clear();
        editor.drag.reset();
    }
    ImGui::SameLine();
    saved_grids_menu(editor);
    ImGui::SameLine();
    name_field(editor);
    ImGui::SameLine();
    if (ui::button("－", false)) editor.zoom = std::max(kMinZoom, editor.zoom - 0.2f);
    ImGui::SameLine();
    char percent[16];
    // Rounding hides float error from repeated steps: a zoom just under 1.4 shows as 140%, not
    // 139%.
    std::snprintf(percent, sizeof percent, "%ld%%", std::lround(editor.zoom * 100.0f));
    if (ui::button(percent, false)) editor.zoom = 1.0f;
    ImGui::SameLine();
    if (ui::button("＋", false)) editor.zoom = std::min(kMaxZoom, editor.zoom + 0.2f);
}

// The rows of the current page as the boundaries re-split them.
void rows_preview(const Editor& editor, const Doc& doc) {
    ImGui::Separator();
    // A page without a loaded sheet needs an empty list that outlives the expression, as `rows` is
    // a reference.
    static const std::vector<pdf::Row> none;
    const auto sheet = doc.sheets.find(doc.page);
    const std::vector<pdf::Row>& rows = sheet != doc.sheets.end() ? rows_as_read(sheet->second) : none;
    const Range range = preview_range(rows, editor.bounds);
    const std::size_t shown = range.second - range.first;
    ImGui::PushStyleColor(ImGuiCol_Text, colour::ink);
    ImGui::TextUnformatted("補正後のプレビュー");
    ImGui::PopStyleColor();
    ImGui::SameLine();
    char counts[64];
    std::snprintf(counts, sizeof counts, "%zu 列　%zu 行", editor.bounds.cuts.size() + 1, shown);
    ImGui::TextColored(colour::vec(colour::accent), "%s", counts);
    ImGui::SameLine();
    if (editor.from == editor.to) ImGui::TextDisabled("空欄はそのまま保持します");
    else ImGui::TextColored(colour::vec(colour::brown), "指定範囲の全ページに同じ境界を適用します。様式が同じことを確認してください。");

    if (ImGui::BeginChild("##preview", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_HorizontalScrollbar)) {
        ImGuiListClipper clipper;
        // The clipper works out the visible rows from this height, so it must match the height of
        // cell_box plus the spacing. Only those rows are split, anew in each frame.
        clipper.Begin(static_cast<int>(shown), 28.0f + ImGui::GetStyle().ItemSpacing.y);
        while (clipper.Step()) {
            for (int k = clipper.DisplayStart; k < clipper.DisplayEnd; ++k) {
                // `k` counts within the shown range, while the printed number counts all rows of
                // the page: with a range starting at 5, the first line reads 006.
                const std::size_t index = range.first + static_cast<std::size_t>(k);
                const pdf::Row split = editor.bounds.split(rows[index]);
                ImGui::PushID(k);
                char number[24];
                std::snprintf(number, sizeof number, "%03zu", index + 1);
                ImGui::AlignTextToFramePadding();
                ImGui::TextUnformatted(number);
                for (std::size_t c = 0; c < split.cells.size(); ++c) {
                    ImGui::SameLine();
                    ImGui::PushID(static_cast<int>(c));
                    cell_box(split.cells[c], c);
                    ImGui::PopID();
                }
                ImGui::PopID();
            }
        }
    }
    // The toolkit requires this call even when BeginChild returned false.
    ImGui::EndChild();
}

}  // namespace

bool Editor::show(Doc& doc, const Image& texture, StoreSlot& store) {
    // The canvas sets the crosshair again in this frame while it still shows.
    show_crosshair(false, crosshair);

    const TopBar asked = top_bar(*this, doc);
    // Escape closes even while a field holds the keyboard.
    if (asked.cancel || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) return true;
    if (asked.save || asked.remove) {
        // Success closes the editor before the rest of the frame is drawn; a failure keeps it open
        // with the boundaries untouched and its sentence shown below.
        if (auto saved = save(doc, store, asked.remove); saved) return true;
        else status = user_sentence(saved.error());
    }

    tool_row(*this);
    ImGui::TextUnformatted(
        "クリックで列境界を追加、ドラッグで移動、右クリックで削除。オレンジの上下線で見出しから最終明細までを囲みます。");
    if (!status.empty()) ImGui::TextColored(colour::vec(colour::warning), "%s", status.c_str());

    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // The image gets 61% of the height left under the tools, 488 of 800 points for instance, and
    // the preview takes the rest.
    const float area = std::max(0.61f * avail.y, 130.0f);
    if (ImGui::BeginChild("##canvas", ImVec2(0.0f, area), false, ImGuiWindowFlags_HorizontalScrollbar)) {
        // Zoom scales only the width, and canvas derives the height from it. With 1028 points
        // available, a zoom of 2 gives 2000, and the child window scrolls sideways.
        canvas(texture, (avail.x - 28.0f) * zoom);
    }
    ImGui::EndChild();

    // Drawn after the canvas, the preview already reflects cuts and lines changed in this frame.
    rows_preview(*this, doc);
    return false;
}

}  // namespace brisnel::app::calibration
