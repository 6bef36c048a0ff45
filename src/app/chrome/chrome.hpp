#pragma once
// The main window's frame around the central view: the keyboard shortcuts,
// the menu bar, the toolbar, the document bar and the status bar, and the
// running of the command chosen through any of them.
//
// The frame loop calls, on the interface thread, in this order:
//
//     std::optional<Action> chosen = chrome::shortcuts(app, keys);
//     chrome::menu_bar(app, chosen);
//     chrome::toolbar(app, chosen);
//     chrome::document_bar(app);   // draws nothing when no document bar is due
//     if (chosen && app.enabled(*chosen)) { request_repaint(); chrome::run(app, *chosen); }
//     chrome::status_bar(app);
//     ... the central view ...
//
// Each bar is a window of its own placed on the main viewport with the
// toolkit's side-bar placement (ImGui::BeginViewportSideBar): the three top
// bars stack downwards from the top of the viewport's work area and the
// status bar sits at its bottom, each reserving its height. The central
// view takes what is left in this frame: the main viewport's build work
// rectangle (ImGuiViewportP::GetBuildWorkRect() in imgui_internal.h), since
// the plain WorkPos and WorkSize only catch up in the next frame.
//
// Within a frame the chosen command starts as none in `shortcuts`; every
// shortcut match, menu entry click or toolbar click overwrites it, so the
// last choice wins. Nothing here is kept between frames.
//
// These build as the library brisnel_app_commands, which the frame loop's
// library links (the two depend on each other).

#include <optional>

#include "app/chrome/commands.hpp"

namespace brisnel::app {
class App;
}

namespace brisnel::app::chrome {

class KeyRecorder;

// Reads this frame's shortcuts from the key recorder (after its begin_frame)
// and returns the command of the last one that matched, or none. Nothing
// is read while a text field has the keyboard (io.WantTextInput) or a popup
// is open. Each shortcut is tested only while its command is enabled, and a
// match consumes its presses, hiding them from the widgets drawn later; the
// press of a disabled command stays for them.
std::optional<Action> shortcuts(App& app, KeyRecorder& keys);

// The menu bar, the first top bar: the icon and name, the six menus with
// each entry's shortcut text at its right, and the buttons of `Settings`
// and `Help` at the right end. A clicked enabled entry or button sets
// `chosen`.
void menu_bar(App& app, std::optional<Action>& chosen);

// The toolbar below the menu bar: the command buttons with their labels
// (long ones from 1100 points of width up, short ones or none below) and
// hover texts. A clicked enabled button sets `chosen`.
void toolbar(App& app, std::optional<Action>& chosen);

// The document bar below the toolbar, drawn only when a current document
// exists, the view is not the batch check, its analysis view is not on screen
// and no choice of saved works is pending: the document's name, its page
// navigation and its count of corrections. It turns the page itself (page,
// error, reveal and status change as with the page commands).
void document_bar(App& app);

// Runs one command's effect. Does nothing when `app.enabled(action)` is
// false, whichever way it was chosen. The file dialogs are the desktop's own,
// the clipboard the toolkit's.
void run(App& app, Action action);

// The status bar at the bottom of the window: local processing, the
// storage badge with its hover text, and the status text or, when that is
// empty, the version text.
void status_bar(App& app);

}  // namespace brisnel::app::chrome
