#include "app/settings/manager.hpp"

#include "platform/platform.hpp"

namespace brisnel::app::settings {

namespace {

// A three-letter extension equal to csv or tsv in any letter case.
bool sample_name(const std::filesystem::path& path) {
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
    if (!*catalog) return manager;
    auto bundle = Bundle::stored((*catalog)->second);
    if (!bundle) return fail(bundle.error());
    manager.bundle = std::move(*bundle);
    manager.revision = (*catalog)->first;
    return manager;
}

void Manager::preview_file(const std::filesystem::path& path) {
    if (busy()) {
        status = "編集または確認を終えてから取り込んでください";
        return;
    }
    if (sample_name(path)) {
        read_tab = false;
        status = "見本ファイルからの出力設定はまだ作成できません";
        return;
    }
    auto bundle = brisnel::analysis::profiles::read_bundle_file(path);
    if (!bundle) {
        status = bundle.error().joined();
        return;
    }
    status = "設定ファイルの取込確認はまだ利用できません";
}

}  // namespace brisnel::app::settings
