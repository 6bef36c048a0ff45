/*
 * Checks everything that can be judged in memory first: the bundle, its JSON text, the size and
 * the target path. Only then does it touch the disk, in the order create, write, sync, publish,
 * and each step runs only if the one before succeeded.
 */
#include "analysis/bundles/file.hpp"

#include <string>
#include <string_view>

#include "platform/file_move.hpp"

namespace brisnel::analysis::bundles {

namespace {

constexpr std::size_t kMaxBundleBytes = 4 * 1024 * 1024;

// Folds only A to Z of the text, so `kBundleSuffix` itself must stay in lower case:
// "a.Brisnel.JSON" matches.
bool ends_with_suffix(std::string_view text) {
    const std::string_view suffix = kBundleSuffix;
    if (text.size() < suffix.size()) return false;
    const std::string_view tail = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const char c = tail[i];
        const char lower = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        if (lower != suffix[i]) return false;
    }
    return true;
}

}  // namespace

std::filesystem::path with_bundle_suffix(const std::filesystem::path& chosen) {
    const std::string text = chosen.string();
    if (ends_with_suffix(text)) return chosen;
    return std::filesystem::path(text + kBundleSuffix);
}

Status write_bundle_file(const std::filesystem::path& target, const profiles::Bundle& bundle) {
    if (auto checked = bundle.check(); !checked) return checked;
    auto text = bundle.json(json::Style::Indented);
    if (!text) return fail(text.error());
    // Measured in bytes of the indented text: 4,194,304 pass, one more is refused.
    if (text->size() > kMaxBundleBytes) return fail("設定を分けて書き出してください");
    // A bare file name has an empty parent path, which would leave no folder to create the
    // temporary file in.
    if (!target.has_filename() || target.parent_path().empty()) return fail("保存先が不正です");

    auto file = platform::TempFile::create(target.parent_path());
    if (!file) return fail(file.error());
    // The temporary file goes with `file` on every failure below.
    if (auto s = file->write(text->data(), text->size()); !s)
        return fail(std::move(s.error()).context(file->path().string()));
    // Comes before publishing, so the chosen name is never taken by a file whose sync failed.
    if (auto s = file->sync(); !s) return s;
    if (auto moved = file->publish(target); !moved)
        return fail(std::move(moved.error()).context("保存できません。既存ファイルと異なる名前を指定してください"));
    return {};
}

}  // namespace brisnel::analysis::bundles
