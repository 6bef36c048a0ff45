#include "analysis/profiles/create.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/json.hpp"

namespace brisnel::analysis::profiles {

namespace {

// A per-column list at `count` entries: defaults appended, the rest
// dropped; empty again when it holds defaults alone.
template <class T>
void fit_sparse(std::vector<T>& list, std::size_t count) {
    list.resize(count);
    if (std::ranges::all_of(list, [](const T& entry) { return entry == T{}; })) list.clear();
}

// The positions a layout key holds: its second element read back as the
// pair (texts, 32-bit integers); a headers-only key holds none.
Result<std::vector<std::int32_t>> key_positions(const std::string& key) {
    auto value = json::parse(key);
    if (!value) return fail(value.error());
    if (auto pair = json::expect_array(*value, 2); !pair) return fail(pair.error());
    if (auto texts = json::as_array<std::string>(value->items[0], json::as_string); !texts) return fail(texts.error());
    return json::as_array<std::int32_t>(value->items[1], json::as_int<std::int32_t>);
}

}  // namespace

Format blank() {
    Format format;
    format.headers = {"品番", "金額"};
    format.fields = {"明細コード", "金額"};
    format.label = "明細";
    format.role = Role::Detail;
    return format;
}

Output output(std::span<const std::string_view> titles) {
    Output body;
    for (std::string_view title : titles) body.columns.push_back(Column::field(std::string(title)));
    body.file = export_::Options{export_::Kind::tsv, export_::Encoding::utf8};
    body.header = true;
    body.crlf = false;
    return body;
}

Result<Profile> new_profile(Body body) {
    auto id = new_profile_id();
    if (!id) return fail(id.error());
    Profile profile;
    profile.id = std::move(*id);
    profile.version = 1;
    profile.enabled = true;
    profile.body = std::move(body);
    return profile;
}

void fit_columns(Format& format) {
    const std::size_t count = format.headers.size();
    format.fields.resize(count);
    fit_sparse(format.ignored, count);
    fit_sparse(format.hints, count);
}

Result<Formats> formats_of(const Sheets& sheets, std::uint16_t page_count, const Rules& rules) {
    const auto loaded = std::ranges::count_if(sheets, [&](const auto& entry) { return entry.first < page_count; });
    if (loaded < page_count) return fail("「明細・列対応」で全ページの読取完了後に作成できます。");
    // The analysis files a suggested rule under every key it reports that
    // has none yet, so it works on a copy.
    Rules copy = rules.clone();
    const Report report = analyze(sheets, page_count, copy);
    if (report.groups.empty()) return fail("原稿で「明細・列対応」を開き、見出しを確認してください");
    Formats formats;
    for (const LayoutGroup& group : report.groups) {
        auto positions = key_positions(group.key);
        if (!positions) return fail(positions.error());
        Format format;
        format.headers = group.headers;
        format.positions = std::move(*positions);
        format.boundary = group.bounds;
        if (const auto rule = copy.layouts.find(group.key); rule != copy.layouts.end()) {
            format.role = rule->second.role;
            format.label = rule->second.label;
            format.fields = rule->second.fields;
            format.ignored = rule->second.ignored;
            format.hints = rule->second.hints;
        }
        fit_columns(format);
        formats.push_back(std::move(format));
    }
    return formats;
}

}  // namespace brisnel::analysis::profiles
