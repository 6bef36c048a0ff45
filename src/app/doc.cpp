#include "app/doc.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/text.hpp"

namespace brisnel::app {

namespace {

#ifdef _WIN32
constexpr std::string_view kSeparators = "/\\";
#else
// "\" is an ordinary character of a file name here.
constexpr std::string_view kSeparators = "/";
#endif

struct Components {
    std::string prefix;              // the drive, where the system has one
    bool root = false;               // a separator right after the prefix
    std::vector<std::string> names;  // "." only as the first of a relative path
};

Components components(const std::filesystem::path& path) {
    Components out;
    std::string text = path.string();
    out.prefix = path.root_name().string();
    std::string_view rest(text);
    rest.remove_prefix(std::min(out.prefix.size(), rest.size()));
    if (!rest.empty() && kSeparators.find(rest.front()) != std::string_view::npos) out.root = true;
    bool first = true;
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of(kSeparators);
        const std::string_view name = rest.substr(0, end);
        if (!name.empty() && (name != "." || (first && !out.root))) out.names.emplace_back(name);
        if (!name.empty()) first = false;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return out;
}

}  // namespace

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
    const Components x = components(a), y = components(b);
    return x.prefix == y.prefix && x.root == y.root && x.names == y.names;
}

std::optional<std::string> file_name(const std::filesystem::path& path) {
    const Components parts = components(path);
    if (parts.names.empty()) return std::nullopt;
    const std::string& last = parts.names.back();
    if (last == "." || last == "..") return std::nullopt;
    return last;
}

std::string Doc::name() const {
    std::string out = ocr ? "[OCR] " : "";
    if (auto name = file_name(path)) out += lossy_utf8(*name);
    return out;
}

Status Doc::checkpoint(store::Store& store) {
    auto found = sheets.find(page);
    if (found == sheets.end()) return {};
    if (save_error || error) return {};
    // Grids exist only after identification, so the key is set; without one
    // there is nothing to save under.
    if (!key) return {};
    Sheet& sheet = found->second;
    store::State state;
    state.selected = sheet.selected;
    state.full = sheet.full;
    state.edits = sheet.snapshot();

    const std::vector<pdf::Row>* rows = nullptr;
    if (sheet.saved) {
        if (*sheet.saved == state && work && work->page == page) return {};
    } else {
        rows = sheet.read_rows ? &*sheet.read_rows : &sheet.rows;
    }
    auto saved = store.save(*key, work ? &*work : nullptr, page, rows, state);
    if (!saved) return fail(std::move(saved.error()));
    work = std::move(*saved);
    sheet.saved = std::move(state);
    return {};
}

}  // namespace brisnel::app
