#pragma once
// The home contents, shown while no document is open: how to start (drop
// files, open files, try the sample documents).

#include "app/app.hpp"
#include "platform/dialogs.hpp"

namespace brisnel::app {

// What the user chose on the home contents in this frame.
enum class HomeChoice { None, Open, Sample };

// Draws the home contents top to bottom into the current window, each item
// centred across it: the picture, the title ("ここにドロップして読み取る"
// while files are dragged over the window), the formats, the buttons
// "原稿を開く" and "サンプルで試す", and the note on OCR.
HomeChoice home_contents(const ui::Texture& picture, bool dragging);

// For the frame loop, inside the home card (a child area limited to the
// card's 572 × 364 rectangle, without padding): draws the contents and acts
// on them. "原稿を開く" asks `dialogs` for files ("PDF・画像": pdf, png, jpg,
// jpeg) and opens those chosen without forced OCR; cancelling does nothing,
// a dialog that cannot be shown leaves its sentence in the status.
// "サンプルで試す" opens the samples.
void draw_home(App& app, bool dragging, platform::Dialogs& dialogs);

}  // namespace brisnel::app
