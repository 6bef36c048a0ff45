#pragma once
// The pair chooser of the settings manager's main page and the lists of
// pairs: the two profile selectors with the line about the document, the
// per-partner value fields and "適用"; the saved pairs at the end of the
// cards; and the pairs of a bundle as its reviews list them.

#include <string>

#include "app/settings/manager.hpp"

namespace brisnel::app::settings {

// A drop-down 240 wide of "現在の設定を維持" (the empty id), "標準に戻す"
// ("-") and every profile of the kind in use, in catalogue order, by its
// profile line. True in the frame the id changed.
bool select(const Bundle& catalogue, bool reading, std::string& id);

// The chooser, for a document with a saved work. True once a pair has been
// applied: the screen then closes.
bool chooser(Manager& m, store::Store& store, const Document& document);

// "保存した組み合わせ": the saved pairs of profiles in use, last saved first,
// the chosen one highlighted; pressing one chooses it with its values.
// Nothing without saved pairs.
void saved_pairs(Manager& m);

// "組み合わせ" and each pair of the bundle with its per-partner values, in
// bundle order; nothing without pairs.
void show_pairs(const Bundle& bundle);

}  // namespace brisnel::app::settings
