// The rules of a valid profile, each with the sentence the user is shown
// when it is broken. The order of the tests is part of the behaviour: the
// first rule broken is the one reported.

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/profiles/profile.hpp"
#include "core/text.hpp"

namespace brisnel::analysis::profiles {

namespace {

constexpr std::uint32_t kLastVersion = 4294967294u;  // one below the largest, which is never an edition
constexpr std::int32_t kFirstPosition = -2;
constexpr std::int32_t kLastPosition = 42;

bool hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool valid_id(std::string_view id) { return id.size() == 32 && std::ranges::all_of(id, hex_digit); }

bool valid_texts(const std::vector<std::string>& texts) { return std::ranges::all_of(texts, valid_text); }

bool ignored(const Format& format, std::size_t column) {
    return !format.ignored.empty() && format.ignored[column];
}

// ---------------------------------------------------------------- a format

bool hints_fit(const Format& format) {
    if (format.hints.empty()) return true;
    return format.hints.size() == format.headers.size() &&
           std::ranges::all_of(format.hints, [](const Hint& hint) { return hint.valid(); });
}

bool boundary_fits(const Format& format) {
    if (!format.boundary) return true;
    return format.boundary->valid() && format.headers.size() == format.boundary->cuts.size() + 1;
}

bool columns_fit(const Format& format) {
    const std::size_t columns = format.headers.size();
    return valid_text(format.label) && columns >= 1 && columns <= kMaxColumns && format.fields.size() == columns &&
           (format.ignored.empty() || format.ignored.size() == columns) && valid_texts(format.headers);
}

bool positions_fit(const Format& format) {
    const auto& positions = format.positions;
    if (positions.empty()) return true;
    return positions.size() == format.headers.size() && std::ranges::is_sorted(positions) &&
           positions.front() >= kFirstPosition && positions.back() <= kLastPosition;
}

// Each common item is fed by one column at most, never 種別 or ページ,
// which the merged rows take from the layout and the page; an ignored
// column keeps its mapping without feeding it.
Status fields_fit(const Format& format) {
    std::vector<std::string_view> taken;  // trimmed, of the earlier columns not ignored
    for (std::size_t column = 0; column < format.fields.size(); ++column) {
        const std::string& field = format.fields[column];
        if (field.empty()) continue;
        if (!valid_text(field)) return fail("共通項目が不正です");
        if (ignored(format, column)) continue;
        const std::string_view trimmed = trim(field);
        if (field == "種別" || field == "ページ" || std::ranges::find(taken, trimmed) != taken.end())
            return fail(format.label + " の共通項目「" + field + "」が不正または重複しています");
        taken.push_back(trimmed);
    }
    return {};
}

bool mapped(const Format& format) {
    if (format.role == Role::Skip) return true;
    for (std::size_t column = 0; column < format.fields.size(); ++column)
        if (!format.fields[column].empty() && !ignored(format, column)) return true;
    return false;
}

// `keys` holds the layout keys of the earlier formats and takes this one's.
Status check_format(const Format& format, std::set<std::string>& keys) {
    if (!hints_fit(format))
        return fail(format.label +
                    " の列ごとのOCR条件を確認してください。桁数は0〜64、桁別指定は A と 9、記号 - / _ が使えます");
    if (!boundary_fits(format)) return fail("列境界と列数を確認してください");
    if (!columns_fit(format)) return fail("様式名、見出し、列数を確認してください");
    if (!positions_fit(format)) return fail("見出し位置が不正です");
    if (!keys.insert(format.key()).second) return fail("同じ見出しと位置の様式が重複しています");
    if (auto fields = fields_fit(format); !fields) return fields;
    if (!mapped(format)) return fail(format.label + " の列対応を指定してください");
    return {};
}

Status check_formats(const Formats& formats) {
    if (formats.empty() || formats.size() > kMaxFormats) return fail("様式を1～256件指定してください");
    std::set<std::string> keys;
    for (const Format& format : formats)
        if (auto checked = check_format(format, keys); !checked) return checked;
    return {};
}

// ---------------------------------------------------------------- an output profile

// Per-partner values are kept by title, so two partner columns may not
// share one; other columns may repeat a title.
Status check_output(const Output& output) {
    if (output.columns.empty() || output.columns.size() > kMaxColumns)
        return fail("出力列を1～256件指定してください");
    std::vector<std::string_view> partners;
    for (const Column& column : output.columns) {
        if (!valid_text(column.title)) return fail("出力列名を入力してください");
        if (const auto* field = std::get_if<Field>(&column.source)) {
            if (!valid_text(field->item)) return fail("「" + column.title + "」の共通項目を指定してください");
        } else if (const auto* fixed = std::get_if<Fixed>(&column.source)) {
            if (fixed->text && !valid_text(*fixed->text)) return fail("固定値を入力するか未設定にしてください");
        } else {
            if (std::ranges::find(partners, column.title) != partners.end())
                return fail("取引先別固定値の列名が重複しています");
            partners.push_back(column.title);
        }
    }
    return {};
}

}  // namespace

bool valid_text(std::string_view text) {
    if (text.size() > kMaxTextBytes || trim(text).empty()) return false;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto c = next_utf8(text, pos);
        if (!c || is_control(*c)) return false;
    }
    return true;
}

Status Profile::validate() const {
    if (!valid_id(id) || version == 0 || version > kLastVersion) return fail("設定IDまたは版が不正です");
    if (!valid_text(owner) || !valid_text(name)) return fail("取引先またはシステムの名前と設定名を入力してください");
    if (const Formats* read = formats()) return check_formats(*read);
    return check_output(*output());
}

}  // namespace brisnel::analysis::profiles
