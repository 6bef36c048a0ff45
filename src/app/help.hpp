#pragma once
// The contents of the help and about windows, drawn inside the modal window
// the frame loop opens over the main view.

#include "app/app.hpp"
#include "store/store.hpp"

namespace brisnel::app {

// The contents' width in points.
inline constexpr float kHelpWidth = 480.0f;

// Draws the contents of the about window (`Modal::About`) or the help window
// (`Modal::Help`); nothing for `Modal::None`. `icon` is the texture
// "brisnel"; `store` the open work store, whose database file the about
// window names, or null when there is none. Returns true in the frame
// "閉じる" is clicked: the window is to close.
bool draw_help(Modal modal, const ui::Texture& icon, const store::Store* store);

}  // namespace brisnel::app
