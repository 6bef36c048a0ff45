#pragma once
// The settings manager ("設定管理"): the screen on which the user keeps the
// profile catalogue. While it is open it fills the window alone; the shell
// builds it from the store each time it opens and drops it when it closes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "analysis/profiles/bundle.hpp"
#include "app/settings/sample.hpp"
#include "core/error.hpp"
#include "store/store.hpp"

namespace brisnel::app::settings {

using brisnel::analysis::profiles::Bundle;
using brisnel::analysis::profiles::Profile;

// The open export or import review. Its screen holds nothing of its own
// yet, so opening it only marks it open.
struct Transfer {};

struct Manager {
    Bundle bundle;                    // the catalogue as last read or written
    std::int64_t revision = 0;        // its revision in the store; 0: no row stored yet
    std::string status;               // the one-line message at the top; empty: none
    std::optional<Profile> editing;   // the profile open in the editor
    std::optional<Sample> sample;     // the open sample dialog
    std::optional<Transfer> transfer; // the open export or import review
    bool read_tab = true;             // reading profiles shown, else output profiles

    // From the store's catalogue: without a row an empty catalogue (schema 1)
    // at revision 0; a catalogue that cannot be read, parsed or checked is an
    // error (the reader's own text for unreadable JSON).
    static Result<Manager> load(store::Store& store);

    // Draws one frame into the current window and performs its actions: the
    // sample dialog alone while it is open. True when the screen is to close
    // ("戻る").
    bool show(store::Store& store);

    // Takes one file handed in from outside (opened or dropped): a csv or tsv
    // file opens the sample dialog on the output tab, anything else is read
    // as a profile bundle. Reports only through `status`.
    void preview_file(const std::filesystem::path& path);

    // One frame of the open sample dialog; a profile it makes goes to the
    // editor.
    void show_sample();

    // An editor, a sample dialog or a review is open.
    [[nodiscard]] bool busy() const { return editing || sample || transfer; }
};

}  // namespace brisnel::app::settings
