// One frame of the application: which screen fills the window (the
// column-boundary editor, the settings manager or the main window), the
// files dropped on it, the loader channel, the shortcuts and the bars, the
// command of the frame, one central view, the page checkpoint and the
// windows over the main view, in this order (`App::update`).

#include "app/frame.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include <imgui.h>

#include "app/analysis/view.hpp"
#include "app/app.hpp"
#include "app/batch.hpp"
#include "app/chooser.hpp"
#include "app/chrome/chrome.hpp"
#include "app/help.hpp"
#include "app/home.hpp"
#include "app/preview_view.hpp"
#include "app/table_view.hpp"
#include "app/ui/button.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/text.hpp"
#include "app/ui/toolkit.hpp"
#include "platform/dialogs.hpp"

namespace brisnel::app {

using table::Sheet;

// --- Layout arithmetic ------------------------------------------------------

namespace {

constexpr float kPreviewShare = 0.47f;
constexpr float kPreviewMin = 300.0f;
constexpr float kPreviewRoomRight = 470.0f;
constexpr float kPictureWidth = 855.0f;
constexpr float kPictureHeight = 1010.0f;
constexpr float kCornerShare = 0.42f;

}  // namespace

float at_least_zero(float value) { return std::isnan(value) || value < 0.0f ? 0.0f : value; }

WidthRange preview_width_range(float window_width) {
    const float low = kPreviewMin;
    const float high = std::max(low, at_least_zero(window_width) - kPreviewRoomRight);
    return {low, high};
}

float preview_default_width(float window_width) {
    const WidthRange range = preview_width_range(window_width);
    return std::clamp(kPreviewShare * at_least_zero(window_width), range.low, range.high);
}

float preview_width(float wanted, float window_width) {
    if (std::isnan(wanted)) return preview_default_width(window_width);
    const WidthRange range = preview_width_range(window_width);
    return std::clamp(wanted, range.low, range.high);
}

std::optional<Box> frame_corner_box(const Box& free_area) {
    const Box area{free_area.x0 + kCornerMargin, free_area.y0 + kCornerMargin, free_area.x1 - kCornerMargin,
                   free_area.y1 - kCornerMargin};
    const float room = area.height();
    float by_width = kCornerShare * area.width();
    if (std::isnan(by_width)) by_width = room;
    float height = std::min(by_width, room);
    height = std::min(height, kCornerMaxHeight);
    // Not a number, or too low: nothing is painted.
    if (!(height >= kCornerMinHeight)) return std::nullopt;
    const float width = kPictureWidth * height / kPictureHeight;
    return Box{area.x1 - width, area.y1 - height, area.x1, area.y1};
}

// --- Drawing ----------------------------------------------------------------

namespace {

namespace colour = ui::colour;

constexpr float kCardWidth = 572.0f;
constexpr float kCardHeight = 364.0f;
constexpr float kCardRounding = 16.0f;
constexpr float kBatchGap = 8.0f;
constexpr float kRetryGap = 12.0f;
constexpr float kPreviewMargin = 10.0f;
constexpr float kEdgeWidth = 6.0f;
constexpr float kCornerTint = 64.0f / 255.0f;

constexpr const char* kLoadingText = "原稿を読み込んでいます。端末内OCRには少し時間がかかります…";
constexpr const char* kRetry = "再試行";
constexpr const char* kInformationPopup = "##information";

constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoBringToFrontOnFocus;

// A panel window over `rect` with the given inner margin and fill. The
// toolkit reads a size of 0 as "fit the content", so a panel is never
// smaller than one point. Always pair with `end_panel`.
void begin_panel(const char* name, const ui::Rect& rect, ImVec2 margin, ImU32 fill, ImGuiWindowFlags extra = 0) {
    ImGui::SetNextWindowPos(rect.min);
    ImGui::SetNextWindowSize(ImVec2(std::max(1.0f, rect.width()), std::max(1.0f, rect.height())));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, margin);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, fill);
    ImGui::Begin(name, nullptr, kPanelFlags | extra);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
}

void end_panel() { ImGui::End(); }

ImVec2 central_margin() { return ImGui::GetStyle().WindowPadding; }

// The corner picture, beneath a view's content, in the area it leaves free.
void paint_corner(ui::Beneath& beneath, const ui::Texture& picture) {
    const ui::Rect free = beneath.free_area();
    std::optional<ui::Rect> place;
    if (const auto box = frame_corner_box(Box{free.min.x, free.min.y, free.max.x, free.max.y})) {
        place = ui::Rect{ImVec2(box->x0, box->y0), ImVec2(box->x1, box->y1)};
    }
    beneath.end(picture, place, kCornerTint);
}

// --- Screens filling the window ---

void close_editor(App& app) {
    app.editor.reset();
    app.reveal = true;
    app.repaint.request();
}

void editor_screen(App& app) {
    // Without a preview there is nothing to draw boundaries on, and an
    // editor drawing nothing would hear neither its buttons nor Escape: it
    // closes and says why.
    const ui::Texture* texture = app.current_preview();
    if (!texture) {
        app.status = kPreviewNotShown;
        return close_editor(app);
    }
    begin_panel("##editor", ui::remaining_area(), central_margin(), colour::white);
    const calibration::Image image{texture->id(), static_cast<float>(texture->width()),
                                   static_cast<float>(texture->height())};
    app.editor->crosshair = app.host.crosshair;
    const bool close = app.editor->show(app.docs[app.current], image, app.store);
    end_panel();
    if (close) close_editor(app);
}

// What the settings manager sees of the current document.
settings::Document manager_document(Doc& doc) {
    settings::Document d;
    d.name = doc.name();
    d.rules = &doc.rules;
    d.show_analysis = [&doc] {
        doc.panel.invalidate();
        doc.panel.active = true;
        doc.panel.selected = 0;
    };
    d.work = &doc.work;
    d.sheets = &doc.sheets;
    d.pages = doc.pages;
    d.error = doc.error;
    d.save_error = doc.save_error;
    return d;
}

void manager_screen(App& app) {
    app.poll();
    store::Store* db = app.open_store();
    if (!db) {
        app.manager.reset();
        return;
    }
    std::optional<settings::Document> document;
    if (app.current < app.docs.size()) document = manager_document(app.docs[app.current]);
    platform::Dialogs& dialogs = app.host.dialogs ? *app.host.dialogs : platform::native_dialogs();
    begin_panel("##settings", ui::remaining_area(), central_margin(), colour::white);
    ui::Beneath beneath;
    beneath.begin();
    const bool close = app.manager->show(*db, document ? &*document : nullptr, dialogs);
    paint_corner(beneath, app.picture);
    end_panel();
    if (!close && std::exchange(app.manager->repaint, false)) app.repaint.request();
    if (close) {
        app.manager.reset();
        if (app.current < app.docs.size() && app.docs[app.current].panel.active) app.view = ViewMode::SideBySide;
        app.repaint.request();
    }
}

// --- Central views ---

void home_view(App& app, const ui::Rect& area, bool dragging, platform::Dialogs& dialogs) {
    begin_panel("##central", area, central_margin(), colour::white);
    const ImVec2 centre = area.centre();
    const ImVec2 min(std::floor(centre.x - kCardWidth * 0.5f), std::floor(centre.y - kCardHeight * 0.5f));
    const ImVec2 max(min.x + kCardWidth, min.y + kCardHeight);
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (dragging) {
        list->AddRectFilled(min, max, colour::highlight, kCardRounding);
        list->AddRect(ImVec2(min.x + 1.0f, min.y + 1.0f), ImVec2(max.x - 1.0f, max.y - 1.0f), colour::accent,
                      kCardRounding, ImDrawFlags_None, 2.0f);
    } else {
        list->AddRectFilled(min, max, colour::white, kCardRounding);
        list->AddRect(ImVec2(min.x + 0.5f, min.y + 0.5f), ImVec2(max.x - 0.5f, max.y - 0.5f), colour::light_border,
                      kCardRounding, ImDrawFlags_None, 1.0f);
    }
    // The contents are laid out in a child area limited to the card.
    ImGui::SetCursorScreenPos(min);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    if (ImGui::BeginChild("##card", ImVec2(kCardWidth, kCardHeight), false,
                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
        draw_home(app, dragging, dialogs);
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    end_panel();
}

void batch_view(App& app, const ui::Rect& area) {
    begin_panel("##central", area, central_margin(), colour::white);
    ui::Beneath beneath;
    beneath.begin();
    ui::gap(kBatchGap);
    batch_header(app.docs.size());
    ui::gap(kBatchGap);
    // The list's spinners turn with the frames that come anyway; the loop
    // keeps no timer of its own for them.
    (void)batch_list(app.docs, app.current, app.view, app.status, app.reveal);
    paint_corner(beneath, app.picture);
    end_panel();
}

void analysis_view(App& app, const ui::Rect& area) {
    begin_panel("##central", area, central_margin(), colour::white);
    ui::Beneath beneath;
    beneath.begin();
    Doc& doc = app.docs[app.current];
    const bool left =
        analysis::panel(doc, app.open_store(), app.status, app.dialog, analysis::Rereading{app.launch, app.repaint});
    paint_corner(beneath, app.picture);
    end_panel();
    if (left) {
        app.view = ViewMode::SideBySide;
        app.reveal = true;
    }
}

void error_view(Doc& doc, const ui::Rect& area) {
    begin_panel("##central", area, central_margin(), colour::white);
    ImGui::PushStyleColor(ImGuiCol_Text, colour::warning);
    ImGui::PushTextWrapPos(0.0f);
    // The sentence is the user's to read, never a format.
    ImGui::TextUnformatted(doc.error->c_str());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    ui::gap(kRetryGap);
    if (ui::button(kRetry, false)) doc.error.reset();
    end_panel();
}

void chooser_view(App& app, Doc& doc, const ui::Rect& area) {
    begin_panel("##central", area, central_margin(), colour::white);
    chooser(doc, app.open_store(), app.reveal, app.repaint.handle());
    end_panel();
}

void loading_view(const ui::Rect& area) {
    begin_panel("##central", area, central_margin(), colour::white);
    ui::spinner();
    ImGui::SameLine();
    ImGui::TextUnformatted(kLoadingText);
    end_panel();
}

// The preview panel at the left of the side-by-side view; its width is kept
// under the edge's identity and can be dragged within its range.
float preview_panel(App& app, Doc& doc, Sheet& sheet, const ui::Rect& area) {
    const float window_width = ImGui::GetMainViewport()->Size.x;

    // The edge first: it decides the width the panel is drawn with.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID key = ImGui::GetID("##preview-width");
    float width = preview_width(storage->GetFloat(key, NAN), window_width);
    const ui::Rect edge{ImVec2(area.min.x + width, area.min.y), ImVec2(area.min.x + width + kEdgeWidth, area.max.y)};
    begin_panel("##preview-edge", edge, ImVec2(0.0f, 0.0f), IM_COL32(0, 0, 0, 0),
                ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::InvisibleButton("##drag", ImVec2(kEdgeWidth, std::max(1.0f, edge.height())));
    if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    if (ImGui::IsItemActive()) width = preview_width(width + ImGui::GetIO().MouseDelta.x, window_width);
    end_panel();
    storage->SetFloat(key, width);

    const ui::Rect panel{area.min, ImVec2(std::min(area.max.x, area.min.x + width), area.max.y)};
    begin_panel("##preview", panel, ImVec2(kPreviewMargin, kPreviewMargin), colour::preview_fill);
    if (const ui::Texture* shown = app.current_preview()) {
        const PreviewImage image{shown->id(), static_cast<float>(shown->width()),
                                 static_cast<float>(shown->height())};
        const PreviewResult asked = preview(sheet, image, app.zoom, app.reveal);
        if (asked.calibrate) {
            app.editor = calibration::Editor::new_(sheet, doc.page, app.detected, app.store);
        }
    } else {
        preview_waiting();
    }
    end_panel();
    return width;
}

void page_view(App& app, Doc& doc, Sheet& sheet, ui::Rect area) {
    if (app.view == ViewMode::SideBySide) {
        const float width = preview_panel(app, doc, sheet, area);
        area.min.x = std::min(area.max.x, area.min.x + width);
    }
    begin_panel("##central", area, central_margin(), colour::white);
    // The table's scroll position and field state belong to one page of
    // one document.
    ui::push_index(app.current);
    ImGui::PushID(static_cast<int>(doc.page));
    table(sheet, app.reveal, app.picture);
    ImGui::PopID();
    ImGui::PopID();
    end_panel();
}

void central_view(App& app, platform::Dialogs& dialogs, bool dragging) {
    const ui::Rect area = ui::remaining_area();
    if (app.docs.empty()) return home_view(app, area, dragging, dialogs);
    if (app.view == ViewMode::Batch) return batch_view(app, area);
    Doc& doc = app.docs[app.current];
    if (doc.panel.active && !doc.error) return analysis_view(app, area);
    if (doc.error) return error_view(doc, area);
    if (!doc.choices.empty()) return chooser_view(app, doc, area);
    if (auto found = doc.sheets.find(doc.page); found != doc.sheets.end()) {
        return page_view(app, doc, found->second, area);
    }
    loading_view(area);
}

// --- Windows over the main view ---

// The help or about window: a modal window over the dimmed main view. The
// toolkit's modal closes neither on a click outside nor on Escape by itself.
void information_window(App& app) {
    if (app.modal == Modal::None) return;
    if (!ImGui::IsPopupOpen(kInformationPopup)) ImGui::OpenPopup(kInformationPopup);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    bool close = false;
    if (ImGui::BeginPopupModal(kInformationPopup, nullptr,
                               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings)) {
        close = draw_help(app.modal, app.icon, app.open_store());
        if (ui::current_popup_is_topmost()) {
            if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) close = true;
            const ImVec2 min = ImGui::GetWindowPos();
            const ImVec2 max(min.x + ImGui::GetWindowSize().x, min.y + ImGui::GetWindowSize().y);
            if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !ImGui::IsMouseHoveringRect(min, max, false)) {
                close = true;
            }
        }
        if (close) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    if (close) app.modal = Modal::None;
}

// A recorder that never hears a key, for frames without a window's keys.
KeyRecorder& no_keys() {
    static KeyRecorder keys;
    return keys;
}


// Dropped files, in the order the window reported them: to the settings
// manager while it is open, else opened as documents unless a window is
// open over the main view.
void take_dropped(App& app, std::vector<std::filesystem::path> dropped) {
    std::vector<std::filesystem::path> paths;
    for (std::filesystem::path& path : dropped) {
        if (!path.empty()) paths.push_back(std::move(path));
    }
    if (app.manager) {
        if (paths.size() == 1) app.manager->preview_file(paths.front());
    } else if (!app.dialog && app.modal == Modal::None) {
        app.open_as(std::move(paths), false);
    }
}

// The shortcuts and the three top bars; the command chosen through any of
// them, the last choice winning.
std::optional<Action> top_bars(App& app) {
    std::optional<Action> chosen = shortcuts(app, app.host.keys ? *app.host.keys : no_keys());
    chrome::menu_bar(app, chosen);
    chrome::toolbar(app, chosen);
    chrome::document_bar(app);
    return chosen;
}

void run_chosen(App& app, const std::optional<Action>& chosen) {
    if (!chosen || !app.enabled(*chosen)) return;
    app.repaint.request();
    run(app, *chosen, app.host.commands);
}

// The current page's state, saved when it changed.
void checkpoint_current(App& app) {
    if (app.current >= app.docs.size()) return;
    store::Store* db = app.open_store();
    if (!db) return;
    Doc& doc = app.docs[app.current];
    if (auto saved = doc.checkpoint(*db); !saved) {
        doc.save_error = user_sentence(saved.error());
        app.repaint.request();
    }
}

// The help or about window, then the export window.
void windows_over_the_view(App& app) {
    information_window(app);
    if (app.dialog && app.dialog->show(app.status, app.host.exports)) app.dialog.reset();
    ui::dim_modal_backdrop_now();
}

}  // namespace

void App::update() {
    // The files dropped since the last frame are this frame's alone: a
    // frame that does not take them drops them.
    std::vector<std::filesystem::path> dropped = std::exchange(host.dropped, {});
    // The column-boundary editor fills the window alone; nothing else runs,
    // and files dropped meanwhile are not looked at.
    if (editor) return editor_screen(*this);
    take_dropped(*this, std::move(dropped));
    if (manager) return manager_screen(*this);
    poll();
    const std::optional<Action> chosen = top_bars(*this);
    run_chosen(*this, chosen);
    // After the command, so that its status shows in this frame.
    chrome::status_bar(*this);
    central_view(*this, host.dialogs ? *host.dialogs : platform::native_dialogs(), host.dragging);
    checkpoint_current(*this);
    windows_over_the_view(*this);
    // Results that arrived during the frame, and further loaders.
    poll();
}

}  // namespace brisnel::app
