#include "app/settings/manager.hpp"

#include <utility>

#include "analysis/profiles/create.hpp"
#include "core/text.hpp"
#include "platform/platform.hpp"

namespace brisnel::app::settings {

namespace profiles = brisnel::analysis::profiles;

namespace {

// A three-letter extension equal to csv or tsv in any letter case.
bool sample_name(const std::filesystem::path& path) {
    const std::string ext = platform::path_to_utf8(path.extension());
    if (ext.size() != 4) return false;
    std::string lower;
    for (char c : ext.substr(1)) lower += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return lower == "csv" || lower == "tsv";
}

const Profile* stored(const Bundle& bundle, const std::string& id) {
    for (const Profile& profile : bundle.profiles) {
        if (profile.id == id) return &profile;
    }
    return nullptr;
}

}  // namespace

Result<Manager> Manager::load(store::Store& store) {
    auto catalog = store.catalog();
    if (!catalog) return fail(catalog.error());
    Manager manager;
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
    if (auto written = store::Store::write_catalog(store.connection(), revision, *text); !written) return written;
    bundle = next;
    ++revision;
    return {};
}

void Manager::save(store::Store& store) {
    if (!editing) return;
    Profile profile = editing->clone();
    profile.owner = std::string(trim(profile.owner));
    profile.name = std::string(trim(profile.name));
    if (const Profile* before = stored(bundle, profile.id)) profile.version = before->version + 1;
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
    auto bundle = profiles::read_bundle_file(path);
    if (!bundle) {
        status = bundle.error().joined();
        return;
    }
    status = "設定ファイルの取込確認はまだ利用できません";
}

}  // namespace brisnel::app::settings
