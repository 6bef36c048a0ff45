#pragma once
// The chooser of saved works: shown while a document just identified has
// saved works (also ones saved under an earlier version's key), it lets the
// user continue one of them or start a new work. The decisions are plain
// functions; `chooser` draws them with the toolkit.

#include <cstddef>
#include <optional>
#include <string>

#include "app/doc.hpp"
#include "app/repaint.hpp"
#include "store/store.hpp"

namespace brisnel::app {

inline constexpr const char* kChooserHeading = "この原稿には保存済みの作業があります";
inline constexpr const char* kFreshWork = "読取結果だけで新規作成";
inline constexpr const char* kFreshWorkNote = "元の作業は残し、手修正を引き継がずに開きます。";
inline constexpr const char* kRereadWork = "新版で読み直して新規作成";

// What the user chose.
struct Choice {
    enum class Kind {
        Continue,  // the offered work at `index`
        Fresh,     // a new work under the first offered work's key, on its cached readings
        Reread,    // a new work under the document's own key, read again
    };
    Kind kind = Kind::Continue;
    std::size_t index = 0;
};

// "{}作業 #{}   ・   {}   ・   {} ページ目から再開": "旧版の" when the work's
// key is not the document's, its id, its updated time, its page counted from 1.
std::string work_label(const store::Work& work, const std::string& key);

// Whether "新版で読み直して新規作成" is offered: the first offered work was saved
// under another key than the document's.
bool offers_reread(const Doc& doc);

// Takes a choice: the key and page it implies, the continued work's rules
// (read from the store when one is open; a failure becomes `save_error` and
// the work is still continued), and an empty `choices`, after which the
// document's page is read. The choice must be one the chooser offers.
void take_choice(Doc& doc, store::Store* store, const Choice& choice);

// Draws the chooser of the document into the current window and takes the
// choice made in this frame (the later button wins when two report a click),
// then sets `reveal` and requests a repaint.
void chooser(Doc& doc, store::Store* store, bool& reveal, const Repaint& repaint);

}  // namespace brisnel::app
