/*
 * Holds the settings bundle in memory and carries edits, imports and exports between it, the store
 * and files. save() and confirm_import() build a changed bundle and pass it through commit(), the
 * one place here that writes the catalogue. Previews and new profiles are just parked in
 * `editing`, `sample` or `transfer` until the user confirms. Failures in these user actions end up
 * as text in `status`, with the pending edit or transfer kept for another try.
 */
#include "app/settings/manager.hpp"

#include <utility>

#include "analysis/bundles/file.hpp"
#include "analysis/profiles/create.hpp"
#include "app/settings/pairs.hpp"
#include "core/text.hpp"
#include "platform/platform.hpp"

namespace brisnel::app::settings {

namespace profiles = brisnel::analysis::profiles;
namespace bundles = brisnel::analysis::bundles;

namespace {

// A three-letter extension equal to csv or tsv in any letter case.
bool sample_name(const std::filesystem::path& path) {
    // The extension includes its dot, so ".CSV" has the four characters tested for.
    const std::string ext = platform::path_to_utf8(path.extension());
    if (ext.size() != 4) return false;
    std::string lower;
    for (char c : ext.substr(1)) lower += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return lower == "csv" || lower == "tsv";
}

}  // namespace

Result<Manager> Manager::load(store::Store& store) {
    auto catalog = store.catalog();
    if (!catalog) return fail(catalog.error());
    Manager manager;
    // A store without a catalogue is not an error: the manager starts with its default bundle and
    // revision.
    if (!*catalog) return manager;
    auto bundle = Bundle::stored((*catalog)->second);
    if (!bundle) return fail(bundle.error());
    manager.bundle = std::move(*bundle);
    manager.revision = (*catalog)->first;
    return manager;
}

Status Manager::commit(store::Store& store, const Bundle& next) {
    if (auto checked = next.check(); !checked) return checked;
    auto text = next.json();
    if (!text) return fail(text.error());
    // Memory changes only after the write has succeeded, so a failure at any step leaves `bundle`
    // and `revision` as they were. The revision then goes up by one, ready to be passed with the
    // next write.
    if (auto written = store::Store::write_catalog(store.connection(), revision, *text); !written) return written;
    bundle = next;
    ++revision;
    return {};
}

void Manager::save(store::Store& store) {
    if (!editing) return;
    // Trimming and versioning work on a clone, so a rejected save leaves the editor open with the
    // text as typed.
    Profile profile = editing->clone();
    profile.owner = std::string(trim(profile.owner));
    profile.name = std::string(trim(profile.name));
    // Saving over a stored version 3 gives 4; a profile whose id is not in the bundle keeps its
    // own version.
    if (const Profile* before = find_profile(bundle, profile.id)) profile.version = before->version + 1;
    Status saved = profile.validate();
    if (saved) {
        Bundle next = bundle;
        next.put(profile);
        saved = commit(store, next);
    }
    if (!saved) {
        status = saved.error().joined();
        repaint = true;
        return;
    }
    const bool reading = profile.formats() != nullptr;
    read_tab = reading;
    // An enabled profile becomes the choice on its own side and the other side stays. Saving a
    // disabled one clears both.
    if (profile.enabled) (reading ? pair.read : pair.write) = profile.id;
    else pair = Pair{};
    refresh_pair();
    editing.reset();
    status = "保存しました。作業に反映するには「適用」を押してください。";
}

void Manager::refresh_pair() {
    for (const Pair& saved : bundle.pairs) {
        if (saved.read == pair.read && saved.write == pair.write) {
            pair.values = saved.values;
            return;
        }
    }
    // Without a saved pair for this choice, values from the previous one must not linger.
    pair.values.clear();
}

void Manager::create(profiles::Body body) {
    auto profile = profiles::new_profile(std::move(body));
    if (!profile) {
        status = profile.error().joined();
        return;
    }
    editing = std::move(*profile);
}

void Manager::create_from(const Document& document) {
    static const brisnel::analysis::Sheets none;
    static const brisnel::analysis::Rules standard;
    // A document without sheets or rules is treated as having empty sheets and default rules.
    auto formats = profiles::formats_of(document.sheets ? *document.sheets : none, document.pages,
                                        document.rules ? *document.rules : standard);
    if (!formats) {
        status = formats.error().message;
        return;
    }
    create(std::move(*formats));
}

void Manager::preview_file(const std::filesystem::path& path) {
    if (busy()) {
        status = "編集または確認を終えてから取り込んでください";
        return;
    }
    if (sample_name(path)) {
        read_tab = false;
        status.clear();
        auto read = Sample::read(path, bundle.profiles);
        if (!read) {
            status = "見本を読み込めません　" + read.error().joined();
            return;
        }
        sample = Sample{std::move(*read)};
        return;
    }
    // From here on `bundle` is the file's content and hides the member, which stays unchanged
    // until confirm_import().
    auto bundle = profiles::read_bundle_file(path);
    if (!bundle) {
        status = bundle.error().joined();
        return;
    }
    transfer = Import{std::move(*bundle), {}};
    status.clear();
}

void Manager::open_export(std::optional<std::string> only) { transfer = Export{std::move(only), false}; }

void Manager::write_export(platform::Dialogs& dialogs) {
    const auto* review = transfer ? std::get_if<Export>(&*transfer) : nullptr;
    if (!review) return;
    const Bundle out = bundles::exported(bundle, review->only, review->include_values);
    // Any file may be chosen: the suffix is added below where it is missing.
    auto chosen = dialogs.save_file(platform::FileFilter{}, bundles::kProposedName);
    if (!chosen) {
        status = chosen.error().joined();
        return;
    }
    // Cancelling the dialog is not a failure: the export stays open and the status is left alone.
    if (!*chosen) return;
    const std::filesystem::path target = bundles::with_bundle_suffix(**chosen);
    if (auto written = bundles::write_bundle_file(target, out); !written) {
        status = written.error().joined();
        return;
    }
    status = "書き出しました　" + target.string();
    transfer.reset();
}

void Manager::confirm_import(store::Store& store) {
    const auto* review = transfer ? std::get_if<Import>(&*transfer) : nullptr;
    if (!review) return;
    auto merged = bundles::merge(bundle, review->bundle, review->plan);
    Status done = merged ? commit(store, *merged) : Status(fail(merged.error()));
    if (!done) {
        status = done.error().joined();
        return;
    }
    status = "取り込みが完了しました";
    // `review` points into `transfer`, so the reset must come after its last use.
    transfer.reset();
    // Ids and values chosen before the import are not carried over to the merged bundle.
    pair = Pair{};
}

}  // namespace brisnel::app::settings
