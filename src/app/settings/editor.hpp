#pragma once
// The profile editor: the settings manager's screen while it holds a
// profile under edit. A top bar with "取消" and "設定を保存", then in a
// scroll area the owner, name and use of the profile and, for a reading
// profile, its formats column by column, for an output profile its file
// options and output columns. Every edit changes the manager's copy; only
// "設定を保存" reaches the catalogue.

#include "app/settings/manager.hpp"
#include "store/store.hpp"

namespace brisnel::app::settings {

// One frame of the editor into the current window, filling what is left of
// it. The manager holds a profile under edit.
void editor(Manager& m, store::Store& store);

}  // namespace brisnel::app::settings
