/*
 * Brings bundles in from two places, the store's catalogue and a file the user picks, and puts
 * both through the same read and check steps. The store path yields a filled manager or an error.
 * The file path adds limits of its own on size and content, and tells the user the outcome through
 * `status`.
 */
#include "app/detail/profiles/ui/manager.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace brisnel::app::detail::profiles::ui {

namespace {

constexpr std::size_t kMaxBundleBytes = 4 * 1024 * 1024;

// A three-letter extension equal to csv or tsv in any letter case.
bool sample_name(const std::filesystem::path& path) {
    const std::string ext = path.extension().string();
    // The extension includes its dot, so three letters make four characters: "a.CSV" gives ".CSV",
    // which is compared as "csv".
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
    // A store without a catalogue is not an error; the manager keeps its default bundle and
    // revision.
    if (!*catalog) return manager;
    auto bundle = Bundle::read((*catalog)->second);
    if (!bundle) return fail(bundle.error());
    if (auto checked = bundle->check(); !checked) return fail(checked.error());
    manager.bundle = std::move(*bundle);
    manager.revision = (*catalog)->first;
    return manager;
}

Result<Bundle> read_bundle_file(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return fail("設定ファイルを指定してください");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(Error(std::strerror(errno)));
    // One byte beyond the limit tells an over-long file without reading it all.
    std::string bytes(kMaxBundleBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer sets the end and fail bits, which is the normal case here;
    // only the bad bit means a read error. The count of bytes actually read then trims the zero
    // padding, which the parser would otherwise see.
    if (in.bad()) return fail(Error(std::strerror(errno)));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxBundleBytes) return fail("4 MiB を超える設定ファイルです");
    auto bundle = Bundle::read(bytes);
    if (!bundle) return fail(std::move(bundle.error()).context("設定ファイルを解析できません"));
    if (auto checked = bundle->check(); !checked) return fail(checked.error());
    if (bundle->profiles.empty()) return fail("設定がありません");
    return bundle;
}

void Manager::preview_file(const std::filesystem::path& path) {
    if (busy()) {
        status = "編集または確認を終えてから取り込んでください";
        return;
    }
    // Tested before the file is opened, because sample tables are not JSON and would otherwise be
    // reported as unreadable settings.
    if (sample_name(path)) {
        read_tab = false;
        status = "見本ファイルからの出力設定はまだ作成できません";
        return;
    }
    auto bundle = read_bundle_file(path);
    if (!bundle) {
        status = bundle.error().joined();
        return;
    }
    status = "設定ファイルの取込確認はまだ利用できません";
}

}  // namespace brisnel::app::detail::profiles::ui
