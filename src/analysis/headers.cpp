/*
 * Turns header texts and positions into what the rest of the analysis compares: canonical texts,
 * common items, layout keys, cells placed into columns and a first rule for a new layout.
 * `normalize` comes before every lookup, because synonyms and keys are compared by exact text. The
 * `canonical_` functions take texts that went through it already, while their plain counterparts
 * normalise first and then call them, so both ways give the same result.
 */
#include "analysis/headers.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "analysis/rules.hpp"
#include "core/json.hpp"
#include "core/text.hpp"

namespace brisnel::analysis {

namespace {

struct Synonym {
    std::string_view header;  // canonical form
    std::string_view item;
};

// Looked up with normalised text, so the left side must be in that form: "作品id" is found for a
// header "作品ＩＤ", while an entry spelled "作品ID" would never match.
constexpr Synonym kSynonyms[] = {
    {"明細コード", "明細コード"}, {"品番", "明細コード"},     {"作品id", "明細コード"},
    {"商品番号", "明細コード"},   {"作品コード", "明細コード"}, {"商品コード", "明細コード"},
    {"名称", "名称"},             {"品名", "名称"},           {"摘要", "名称"},
    {"内容", "名称"},             {"商品名", "名称"},         {"作品名", "名称"},
    {"楽曲名称", "名称"},         {"数量", "数量"},           {"個数", "数量"},
    {"点数", "数量"},             {"金額", "金額"},           {"分配額", "金額"},
    {"支払額", "金額"},           {"支払金額", "金額"},       {"請求金額", "金額"},
    {"取引先コード", "取引先コード"}, {"取引先", "取引先コード"}, {"計上月", "計上月"},
    {"対象月", "計上月"},         {"支払年月", "計上月"},     {"配信先", "配信先"},
    {"利用区分", "利用区分"},     {"伝票番号", "伝票番号"},   {"請求書番号", "伝票番号"},
    {"日付", "日付"},             {"取引日", "日付"},         {"単価", "単価"},
    {"税額", "税額"},             {"備考", "備考"},
};

// Headers whose layout is labelled a goods statement.
constexpr std::string_view kGoodsHeaders[] = {"商品コード", "品番", "品名"};

// How far a cell may stand from a column's header, in page widths.
constexpr float kAlignTolerance = 0.025f;

bool contains(const std::vector<std::string>& fields, std::string_view item) {
    return std::find(fields.begin(), fields.end(), item) != fields.end();
}

std::vector<std::string> canonical_texts(std::span<const std::string> headers) {
    std::vector<std::string> canonical;
    canonical.reserve(headers.size());
    for (const std::string& header : headers) canonical.push_back(normalize(header));
    return canonical;
}

std::vector<std::int32_t> key_positions(std::span<const float> xs) {
    std::vector<std::int32_t> positions;
    positions.reserve(xs.size());
    for (float x : xs) positions.push_back(key_position(x));
    return positions;
}

// Builds an array of two arrays, such as [["品番","金額"],[4,30]]. Headers and positions stay apart,
// so a header "4" can't be taken for a position; with no positions the second array is empty,
// which is the key by headers alone.
std::string canonical_key(std::span<const std::string> canonical, std::span<const std::int32_t> positions) {
    json::Writer out;
    out.begin_array().begin_array();
    for (const std::string& header : canonical) out.string(header);
    out.end_array().begin_array();
    for (std::int32_t position : positions) out.i64(position);
    out.end_array().end_array();
    // Canonical texts are well-formed UTF-8 and the positions integers, so
    // the writer has nothing to refuse.
    return std::move(out).finish().value_or(std::string());
}

}  // namespace

std::optional<std::size_t> common_position(std::string_view item) {
    const auto* it = std::find(std::begin(kCommonItems), std::end(kCommonItems), item);
    if (it == std::end(kCommonItems)) return std::nullopt;
    return static_cast<std::size_t>(it - std::begin(kCommonItems));
}

// Drops white space, then turns full-width ASCII into plain ASCII, then lowers the case: "作品 ＩＤ"
// becomes "作品id". Malformed UTF-8 becomes U+FFFD instead of failing, and a text of white space
// alone becomes empty.
std::string normalize(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = next_utf8(text, pos).value_or(U'\uFFFD');
        if (is_white_space(c)) continue;
        // Full-width "Ａ" is U+FF21, and less 0xFEE0 it is U+0041, "A". Half-width katakana lie
        // above this range and stay as read.
        if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
        append_utf8(kept, c);
    }
    // The root locale: no language's special casing, and the same result
    // whatever the machine is set to.
    icu::UnicodeString folded = icu::UnicodeString::fromUTF8(kept);
    folded.toLower(icu::Locale::getRoot());
    std::string out;
    out.reserve(kept.size());
    folded.toUTF8String(out);
    return out;
}

// The view returned points into the static synonym table, not into the temporary canonical text,
// so it stays valid.
std::optional<std::string_view> alias(std::string_view header) { return canonical_alias(normalize(header)); }

// Compares exactly, so a text that was not normalised can miss its entry.
std::optional<std::string_view> canonical_alias(std::string_view canonical) {
    for (const Synonym& s : kSynonyms)
        if (s.header == canonical) return s.item;
    return std::nullopt;
}

// Rounds to fortieths, so small shifts between pages mostly give the same key: 0.505 and 0.51 both
// give 20, but 0.52 gives 21. NaN and values outside the range are caught first, since casting
// them to an integer is undefined.
std::int32_t key_position(float x) {
    const float scaled = std::round(x * 40.0f);
    if (std::isnan(scaled)) return 0;
    // 2^31 is the first float above the range; -2^31 itself fits.
    if (scaled >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (scaled < -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(scaled);
}

std::string signature(std::span<const std::string> headers, std::span<const float> xs) {
    return canonical_key(canonical_texts(headers), key_positions(xs));
}

// Gives the same key as `signature` when the positions are the `key_position` of its xs.
std::string layout_key(std::span<const std::string> headers, std::span<const std::int32_t> positions) {
    return canonical_key(canonical_texts(headers), positions);
}

std::string pick_key(std::span<const std::string> headers, std::span<const float> xs,
                     const std::set<std::string>& format_keys) {
    return canonical_pick_key(canonical_texts(headers), xs, format_keys);
}

// Prefers the exact layout over the one by headers alone. When neither is among the format keys
// the full key is returned, so an unknown layout is still told apart by its positions.
std::string canonical_pick_key(std::span<const std::string> canonical, std::span<const float> xs,
                               const std::set<std::string>& format_keys) {
    std::string full = canonical_key(canonical, key_positions(xs));
    if (format_keys.empty() || format_keys.contains(full)) return full;
    std::string headers_only = canonical_key(canonical, {});
    if (format_keys.contains(headers_only)) return headers_only;
    return full;
}

// Places a row's cells under the header columns. With headers at 0.10, 0.40 and 0.70, cells at
// 0.11 and 0.69 go to columns 0 and 2, and column 1 stays empty without a source. The cells are
// taken by value, so giving up halfway costs the caller nothing it did not move in.
std::optional<Aligned> align(std::size_t columns, std::span<const float> header_xs, std::span<const float> xs,
                             std::vector<std::string> cells) {
    const std::size_t count = cells.size();
    // A full row is taken in order without a look at the positions, which may then be missing or
    // of another length.
    if (count == columns) {
        Aligned same{std::move(cells), {}};
        for (std::size_t i = 0; i < count; ++i) same.sources.emplace_back(i);
        return same;
    }
    // A lone cell is not placed by position, and more cells than columns can't have a column each.
    if (count < 2 || count > columns) return std::nullopt;
    if (header_xs.size() != columns || xs.size() != count) return std::nullopt;

    Aligned placed{std::vector<std::string>(columns), std::vector<std::optional<std::size_t>>(columns)};
    std::optional<std::size_t> previous;
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<std::size_t> column;
        for (std::size_t c = 0; c < columns; ++c) {
            // Written as a negated "less than" so that a NaN position fits no column.
            if (!(std::fabs(header_xs[c] - xs[i]) < kAlignTolerance)) continue;
            // Headers at 0.50 and 0.53 both lie within the tolerance of a cell at 0.515, and
            // choosing one would be a guess.
            if (column) return std::nullopt;  // two columns would fit
            column = c;
        }
        // Columns must rise strictly from cell to cell; this refuses both crossed cells and a
        // second cell in a column already filled, which would overwrite the first.
        if (!column || (previous && *column <= *previous)) return std::nullopt;
        placed.cells[*column] = std::move(cells[i]);
        placed.sources[*column] = i;
        previous = column;
    }
    return placed;
}

// `fields` gets one entry per header, an empty string where no common item is known, so its
// indexes match the columns.
Rule Rule::suggest(std::span<const std::string> headers) {
    Rule rule;
    for (const std::string& header : headers) rule.fields.emplace_back(alias(header).value_or(std::string_view()));
    const auto& fields = rule.fields;
    // Headers 請求書番号 and 対象月 map to 伝票番号 and 計上月 and make a cover; with 品名 added, which maps to 名称,
    // the same headers make a detail table.
    if (contains(fields, "伝票番号") && (contains(fields, "計上月") || contains(fields, "取引先コード")) &&
        !contains(fields, "名称")) {
        rule.role = Role::Cover;
        rule.label = "表紙";
        return rule;
    }
    rule.role = Role::Detail;
    // Judged by the headers, not the fields: 品番 and 作品コード both map to 明細コード, but only the first is
    // a goods header.
    const bool goods = std::any_of(headers.begin(), headers.end(), [](const std::string& header) {
        const std::string canonical = normalize(header);
        return std::find(std::begin(kGoodsHeaders), std::end(kGoodsHeaders), canonical) != std::end(kGoodsHeaders);
    });
    // The first match wins, so a table with both 配信先 and 品番 is labelled 配信.
    if (contains(fields, "配信先")) rule.label = "配信";
    else if (contains(fields, "利用区分")) rule.label = "楽曲";
    else if (goods) rule.label = "商品";
    else rule.label = "明細";
    return rule;
}

}  // namespace brisnel::analysis
