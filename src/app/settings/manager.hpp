#pragma once
// The settings manager ("設定管理"): the screen on which the user keeps the
// profile catalogue. While it is open it fills the window alone; the shell
// builds it from the store each time it opens and drops it when it closes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "analysis/analyze.hpp"
#include "analysis/bundles/transfer.hpp"
#include "analysis/profiles/bundle.hpp"
#include "analysis/rules.hpp"
#include "app/settings/sample.hpp"
#include "core/error.hpp"
#include "platform/dialogs.hpp"
#include "store/store.hpp"

namespace brisnel::app::settings {

using brisnel::analysis::profiles::Bundle;
using brisnel::analysis::profiles::Pair;
using brisnel::analysis::profiles::Profile;

// The export review: the whole catalogue or one profile, with or without
// the texts of fixed and per-partner values.
struct Export {
    std::optional<std::string> only;  // that profile alone; none: every profile
    bool include_values = false;
};

// The import review of a bundle read from a file (checked, with at least
// one profile) and the user's decision per conflicting id.
struct Import {
    Bundle bundle;
    brisnel::analysis::bundles::Plan plan;
};

// The open export or import review.
using Transfer = std::variant<Export, Import>;

// What the screen needs of the current document, filled by the shell each
// frame so that the screen does not depend on the shell's record. The
// pointers reach into the document and stay valid for the frame.
struct Document {
    std::string name;                                     // as the document bar shows it
    brisnel::analysis::Rules* rules = nullptr;            // the work's rules
    // What the shell does once a pair has been applied: the document's
    // analysis dropped so that the next frame analyses again, and its
    // analysis view shown on the first layout group.
    std::function<void()> show_analysis;
    std::optional<store::Work>* work = nullptr;           // its saved work, when it has one
    const brisnel::analysis::Sheets* sheets = nullptr;    // the pages read so far
    std::uint16_t pages = 0;                              // the page count
    std::optional<std::string> error;                     // why the document could not be read
    std::optional<std::string> save_error;                // why its state could not be saved
};

// The output profiles the output tab's create buttons start from: the
// button's text and the titles of its columns.
struct OutputStart {
    std::string_view label;
    std::span<const std::string_view> titles;
};
inline constexpr std::string_view kPlainTitles[] = {"名称"};
inline constexpr std::string_view kAccountingTitles[] = {"取引先コード", "計上月", "伝票番号",
                                                         "種別",         "明細コード", "金額"};
inline constexpr std::string_view kAnalysisTitles[] = {"ページ", "区分", "名称", "配信先", "数量", "支払額"};
inline constexpr OutputStart kOutputStarts[] = {
    {"新規作成", kPlainTitles}, {"経理用から作成", kAccountingTitles}, {"分析用から作成", kAnalysisTitles}};

struct Manager {
    Bundle bundle;                    // the catalogue as last read or written
    std::int64_t revision = 0;        // its revision in the store; 0: no row stored yet
    Pair pair;                        // the pair being chosen; empty ids keep what the work has
    std::string status;               // the one-line message at the top; empty: none
    std::optional<Profile> editing;   // the profile open in the editor
    std::optional<Sample> sample;     // the open sample dialog
    std::optional<Transfer> transfer; // the open export or import review
    bool read_tab = true;             // reading profiles shown, else output profiles
    bool repaint = false;             // the shell is to draw another frame at once

    // From the store's catalogue: without a row an empty catalogue (schema 1)
    // at revision 0; a catalogue that cannot be read, parsed or checked is an
    // error (the reader's own text for unreadable JSON).
    static Result<Manager> load(store::Store& store);

    // Draws one frame into the current window and performs its actions: the
    // sample dialog alone while it is open. True when the screen is to close
    // ("戻る", or a pair applied). `document` is the current one,
    // null when none is open; the file dialogs are asked through `dialogs`.
    bool show(store::Store& store, const Document* document, platform::Dialogs& dialogs);

    // Stores the catalogue: checked, written compact under the revision held
    // (0 inserts the first row). On success it is held at the next revision;
    // on failure nothing held changes and the error is returned, among them
    // the store's sentence for a catalogue another window wrote first.
    Status commit(store::Store& store, const Bundle& next);

    // Saves the profile open in the editor: owner and name trimmed, the
    // stored edition plus one for a profile already stored, validated, put
    // into a copy of the catalogue and committed. Saved, it is chosen in the
    // pair when in use (else the pair is emptied), the editor closes and its
    // tab shows; failed, the editor stays open and the status says why.
    void save(store::Store& store);

    // The values of the first saved pair of exactly the chosen two ids, else
    // none.
    void refresh_pair();

    // "適用": the chosen pair with the values `collected` from the fields
    // (empty ones left out) copied into the document's rules, and saved in
    // the catalogue when both of its profiles are catalogue profiles; rules
    // and catalogue are written in one transaction under the work's and the
    // catalogue's revisions. True once stored: the document then holds the
    // new rules and shows its analysis view. Else the status says why and
    // nothing is stored.
    bool apply(store::Store& store, const Document& document, const brisnel::analysis::profiles::TextMap& collected);

    // Takes one file handed in from outside (opened or dropped): a csv or tsv
    // file opens the sample dialog on the output tab, anything else is read
    // as a profile bundle. Reports only through `status`.
    void preview_file(const std::filesystem::path& path);

    // A new profile of that body (a new id, edition 1, no owner or name, in
    // use) opened in the editor, in place of any profile there.
    void create(brisnel::analysis::profiles::Body body);

    // A reading profile made of the document's formats as analysed now,
    // opened in the editor; the status says why when there is none.
    void create_from(const Document& document);

    // One frame of the open sample dialog; a profile it makes goes to the
    // editor.
    void show_sample();

    // Opens the export review of every profile (`only` none) or of one,
    // without values, in place of any review.
    void open_export(std::optional<std::string> only);

    // "保存先を選ぶ" of the export review: the bundle written to a name
    // chosen in the save dialog, never over an existing file. Written, the
    // review closes; failed, it stays open and the status says why.
    void write_export(platform::Dialogs& dialogs);

    // "取り込みを確定" of the import review: the bundle merged into the
    // catalogue by the plan and committed. Done, the review closes and the
    // pair is emptied; failed, the review stays with its plan and the
    // status says why.
    void confirm_import(store::Store& store);

    // An editor, a sample dialog or a review is open.
    [[nodiscard]] bool busy() const { return editing || sample || transfer; }
};

}  // namespace brisnel::app::settings
