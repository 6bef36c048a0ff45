#pragma once
// The two reviews of the settings manager: what a bundle file will hold
// before it is written, and what an incoming bundle brings before it is
// merged into the catalogue. While one is open it fills the screen.

#include "analysis/profiles/profile.hpp"
#include "app/settings/manager.hpp"
#include "platform/dialogs.hpp"
#include "store/store.hpp"

namespace brisnel::app::settings {

// One frame of the open review into the current window.
void review(Manager& m, store::Store& store, platform::Dialogs& dialogs);

// The lines describing one profile, conditions in the secondary colour.
void show_summary(const Profile& profile);

}  // namespace brisnel::app::settings
