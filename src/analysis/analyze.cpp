/*
 * Merges the table rows of a document's pages into one report of notes, layout groups and output
 * rows. For each page it finds the header rows, looks up or suggests a column rule for each one's
 * layout key, and turns the rows below into named values. A cover region's values stay in force
 * for later detail rows, so pages must be handled in ascending order. The finishing step then lays
 * the collected rows out in fixed or found columns, unless an applied profile does so.
 */
#include "analysis/analyze.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "analysis/headers.hpp"
#include "core/text.hpp"

namespace brisnel::analysis {

namespace {

using table::Range;
using table::Sheet;
using Values = std::map<std::string, std::string>;

// Lines that only sum up or carry over the lines above them; they are no
// statement lines of their own.
constexpr std::string_view kSummaryWords[] = {"合計",   "総計",   "小計",     "繰越",
                                              "総合計", "消費税", "支払総額", "ページ計"};

// A page footer lies in the last tenth of the page, set well apart from the
// line above it.
constexpr float kFooterTop = 0.9f;
constexpr float kFooterGap = 0.085f;

// These two names are keys in each merged row's values as well as column titles, so found_,
// detail_line and source_name must agree on them.
constexpr const char* kPage = "ページ";
constexpr const char* kKind = "種別";

// The fixed output column sets; any other set is the columns found.
const std::vector<std::string> kAccountingColumns = {"取引先コード", "計上月", "伝票番号", "種別", "明細コード", "金額"};
// 区分 and 支払額 are not looked up under their own names; source_name turns them into the keys the
// merged rows use.
const std::vector<std::string> kAnalysisColumns = {"ページ", "区分", "名称", "配信先", "数量", "支払額"};

// The items an accounting line cannot do without.
constexpr std::string_view kAccountingItems[] = {"明細コード", "伝票番号", "計上月", "取引先コード"};

// Expects text in canonical form. The match is on the whole remaining cell, so a longer text that
// merely contains 合計 does not count.
bool summary_word(std::string_view canonical) {
    // Trailing 円 and colons go, so that "合計：" and "小計円" count; the
    // full-width colon is already ASCII in canonical form.
    constexpr std::string_view yen = "円";
    // The loop takes the endings in either order and number: "小計円:" loses the colon, then 円, and
    // matches 小計.
    while (true) {
        if (canonical.ends_with(':')) canonical.remove_suffix(1);
        else if (canonical.ends_with(yen)) canonical.remove_suffix(yen.size());
        else break;
    }
    return std::find(std::begin(kSummaryWords), std::end(kSummaryWords), canonical) != std::end(kSummaryWords);
}

// One summary cell is enough to rule out the whole row, whichever column it stands in.
bool summary_row(const std::vector<std::string>& canonical) {
    return std::any_of(canonical.begin(), canonical.end(), [](const std::string& cell) { return summary_word(cell); });
}

// Two cells with a known alias make a row a header candidate. A single one is not enough, since a
// lone known word can also stand in a title or a data row.
bool header_candidate(const std::vector<std::string>& canonical) {
    if (canonical.size() < 2) return false;
    std::size_t named = 0;
    for (const std::string& cell : canonical)
        if (canonical_alias(cell) && ++named == 2) return true;
    return false;
}

// The row's cell texts and x positions together give its key, so equal wording alone need not
// match a format.
bool format_row(const Sheet& sheet, const PageTexts& texts, std::size_t row, const std::set<std::string>& keys) {
    return keys.contains(canonical_pick_key(texts.canonical[row], sheet.rows[row].x, keys));
}

// Ranges are half-open: {3, 10} holds rows 3 to 9.
bool inside(const Range& range, std::size_t row) { return row >= range.first && row < range.second; }

// The set runs in ascending order, so the first row past the end means the rest are too, and the
// result comes out sorted.
std::vector<std::size_t> chosen_rows(const std::set<std::uint64_t>& chosen, std::size_t count) {
    std::vector<std::size_t> rows;
    for (std::uint64_t row : chosen) {
        if (row >= count) break;
        rows.push_back(static_cast<std::size_t>(row));
    }
    return rows;
}

// Collects rows that look like headers by their wording. The table's first row stands in only when
// there are none, and rows matching a profile's format are added in either case.
std::vector<std::size_t> candidate_rows(const Sheet& sheet, const PageTexts& texts,
                                        const std::set<std::string>& format_keys) {
    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < sheet.rows.size(); ++r)
        if (header_candidate(texts.canonical[r])) rows.push_back(r);
    if (rows.empty() && sheet.table) rows.push_back(sheet.table->first);
    if (format_keys.empty()) return rows;
    for (std::size_t r = 0; r < sheet.rows.size(); ++r)
        if (sheet.rows[r].cells.size() >= 2 && format_row(sheet, texts, r, format_keys)) rows.push_back(r);
    // A row can qualify both by wording and by format, so duplicates go. The ascending order is
    // also what drop_titles needs for its neighbour checks and binary search.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Marks each header row right below a shorter header row that is a title
// over it, and drops those titles.
void drop_titles(const Sheet& sheet, const PageTexts& texts, const std::set<std::string>& format_keys,
                 std::vector<std::size_t>& rows, std::set<std::size_t>& titled) {
    const auto cells = [&](std::size_t r) { return sheet.rows[r].cells.size(); };
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        // Rows 3, 4 and 5 with 2, 6 and 6 cells, where 3 and 4 are candidates: row 4 is wider and
        // the row below it has its width, so 4 is the real header and 3 its title. A row matching
        // a format is never taken for a title.
        const std::size_t a = rows[i], b = rows[i + 1];
        if (b == a + 1 && cells(a) < cells(b) && b + 1 < sheet.rows.size() && cells(b + 1) == cells(b) &&
            !format_row(sheet, texts, a, format_keys))
            titled.insert(b);
    }
    // The title is the row directly above a titled one, hence h + 1. This has to wait until the
    // loop is done, as the loop reads neighbours from rows by index.
    std::erase_if(rows, [&](std::size_t h) { return titled.contains(h + 1); });
    std::erase_if(titled, [&](std::size_t b) { return !std::binary_search(rows.begin(), rows.end(), b); });
}

// The flags may be fewer than the columns; a column without one is not ignored.
bool ignored(const Rule& rule, std::size_t column) {
    return column < rule.ignored.size() && rule.ignored[column];
}

// The common item each column gives values to: its field trimmed, or
// nothing for an ignored or unmapped column.
std::vector<std::string_view> mapped_fields(const Rule& rule) {
    // The views point into the rule's own strings, so the rule must stay unchanged for as long as
    // a Layout uses them. Each index matches the header cell of the same index.
    std::vector<std::string_view> mapped;
    mapped.reserve(rule.fields.size());
    for (std::size_t k = 0; k < rule.fields.size(); ++k)
        mapped.push_back(ignored(rule, k) ? std::string_view() : trim(rule.fields[k]));
    return mapped;
}

bool maps_to(const std::vector<std::string_view>& mapped, std::string_view item) {
    return std::find(mapped.begin(), mapped.end(), item) != mapped.end();
}

// Whether the mapping can merge anything: one field per header cell, at
// least one mapped column and no item mapped twice.
bool usable_mapping(const Rule& rule, std::size_t columns, const std::vector<std::string_view>& mapped) {
    // The field count must match exactly, because later steps use one index for header cells,
    // fields and placed cells. Fields 金額, nothing, 金額 fail as a duplicate; 金額, nothing, nothing
    // pass.
    if (columns == 0 || rule.fields.size() != columns) return false;
    std::set<std::string_view> seen;
    for (std::string_view field : mapped)
        if (!field.empty() && !seen.insert(field).second) return false;
    return !seen.empty();
}

// Gives the first column whose hint is not valid. Ignored columns are passed over, as their values
// are never taken.
std::optional<std::size_t> invalid_hint(const Rule& rule) {
    for (std::size_t k = 0; k < rule.hints.size(); ++k)
        if (!ignored(rule, k) && !rule.hints[k].valid()) return k;
    return std::nullopt;
}

// Tabs count too, since in tab-separated text they split a cell just as a line break splits a row.
bool holds_line_break(std::string_view text) { return text.find_first_of("\t\n\r") != std::string_view::npos; }

// Returns a reference, to a constant or to the caller's own list, so found must outlive the
// result.
const std::vector<std::string>& output_header(std::uint64_t set, const std::vector<std::string>& found) {
    if (set == 1) return kAccountingColumns;
    if (set == 2) return kAnalysisColumns;
    return found;
}

// The value an output column shows: 支払額 is the amount and 区分 the kind.
std::string_view source_name(std::string_view column) {
    if (column == "支払額") return "金額";
    if (column == "区分") return kKind;
    return column;
}

// Names without a common position all get the largest value, so a stable sort puts them last in
// the order they were found.
std::size_t column_order(const std::string& name) {
    return common_position(name).value_or(std::numeric_limits<std::size_t>::max());
}

// The pages being merged, what was found so far and what carries from
// one page to the next.
class Merger {
public:
    // Without an applied reading profile, or with one that has no formats, the key set stays
    // empty. That switches off format matching and the note about a layout differing from the
    // profile.
    explicit Merger(Rules& rules) : rules_(rules) {
        const profiles::Formats* formats = rules.applied.read ? rules.applied.read->formats() : nullptr;
        if (formats)
            for (const profiles::Format& format : *formats) format_keys_.insert(format.key());
    }

    // An unread page may have held a new cover, so the old values must not reach the pages after
    // it.
    void unread(std::uint16_t page) {
        note(page, "未読");
        cover_.clear();
    }

    void page(std::uint16_t page, const Sheet& own);

    Report finish() &&;

private:
    // One page while its header rows are processed.
    struct Page {
        // Apart from the index and range, these members refer to locals of Merger::page, so a Page
        // must not outlive that call.
        std::uint16_t index;
        const Sheet& sheet;
        const PageTexts& texts;
        Range range;
        const Headers& headers;
    };

    // One header row with its rule while its region is merged.
    struct Layout {
        std::size_t row;
        const std::vector<std::string>& headers;
        const Rule& rule;
        std::vector<std::string_view> mapped;
    };

    void note(std::uint16_t page, std::string text) { report_.notes.emplace_back(page, std::move(text)); }
    void header_row(const Page& at, std::size_t index);
    void file_group(const Page& at, std::size_t row, const std::string& key);
    const Rule& rule_for(const std::string& key, const std::vector<std::string>& headers);
    bool check_rule(const Page& at, const Layout& layout, const std::string& key);
    void merge_region(const Page& at, const Layout& layout, std::size_t end);
    bool data_row(const Page& at, const Layout& layout, std::size_t row, std::size_t end, bool first);
    void take_values(const Page& at, const Layout& layout, std::size_t row, Aligned placed, Values& values);
    void detail_line(const Page& at, const Rule& rule, std::size_t row, Values values);
    void shape();

    // This is the caller's object: rule_for adds suggested rules to it, and they are still there
    // after the merge.
    Rules& rules_;
    std::set<std::string> format_keys_;  // the layout keys of the applied reading profile's formats
    Report report_;
    std::vector<std::string> found_{kPage, kKind};          // the columns found, in order of first mapping
    std::unordered_map<std::string, std::size_t> groups_;  // layout key → index in the report's groups
    std::unordered_map<std::string, std::string> labels_;  // rule label → the first key seen with it
    Values cover_;                                          // the cover values in force
    std::vector<MergedRow> merged_;
};

void Merger::page(std::uint16_t page, const Sheet& own) {
    // A format's column grid may lend the page its columns; when it cannot,
    // the page is read in its own.
    std::optional<Sheet> lent;
    // An error only earns a note and the page is still read. The lent sheet is held in a local
    // here so that the reference below stays valid to the end of the page.
    auto calibrated = rules_.applied.calibrated(own);
    if (!calibrated) note(page, user_sentence(calibrated.error()));
    else if (*calibrated) lent = std::move(**calibrated);
    const Sheet& sheet = lent ? *lent : own;

    const PageTexts texts = PageTexts::of(sheet);
    const auto chosen = rules_.manual.find(page);
    const Headers headers =
        discover(sheet, texts, chosen == rules_.manual.end() ? nullptr : &chosen->second, format_keys_);
    if (headers.assumed) note(page, "補正範囲の先頭行を見出しと仮定しました。原稿を確認してください");
    if (headers.rows.empty()) {
        // With no header row nothing tells whether this page starts a new cover, so the carried
        // values end here too.
        note(page, "見出し未判定");
        cover_.clear();
        return;
    }
    const Page at{page, sheet, texts, analysed_range(sheet), headers};
    for (std::size_t i = 0; i < headers.rows.size(); ++i) header_row(at, i);
}

// Handles one header row from key to merged region. The layout is filed as a group before its rule
// is checked, so skipped and unusable layouts are listed in the report as well.
void Merger::header_row(const Page& at, std::size_t index) {
    const std::size_t h = at.headers.rows[index];
    const std::vector<std::string>& headers = at.texts.shown[h];
    const std::string key = canonical_pick_key(at.texts.canonical[h], at.sheet.rows[h].x, format_keys_);
    file_group(at, h, key);
    const Rule& rule = rule_for(key, headers);
    const Layout layout{h, headers, rule, mapped_fields(rule)};
    if (!check_rule(at, layout, key)) return;

    // The region runs to the next header row, or to the end of the analysed
    // rows; a title dropped above the next header row is not part of it.
    std::size_t end = at.range.second;
    // With headers at rows 2 and 9, the region is rows 3 to 8. If 9 is titled, row 8 is its
    // dropped title and the region stops at 7.
    if (index + 1 < at.headers.rows.size()) {
        const std::size_t next = at.headers.rows[index + 1];
        end = at.headers.titled.contains(next) ? next - 1 : next;
    }
    merge_region(at, layout, std::max(end, h + 1));
}

void Merger::file_group(const Page& at, std::size_t row, const std::string& key) {
    // The map stores the index the new group is about to get, so the group must be pushed before
    // anything reads groups at that index.
    const auto [found, fresh] = groups_.try_emplace(key, report_.groups.size());
    if (fresh) {
        LayoutGroup group{.key = key,
                          .headers = at.texts.shown[row],
                          .bounds = at.sheet.bounds,
                          .header_rows = at.headers.rows,
                          .row = row,
                          .title_above = at.headers.titled.contains(row)};
        // The context is up to four rows, from one above the header to two below. Row 0 has none
        // above, and subtracting there would wrap the unsigned index; rows outside the analysed
        // range are left out.
        const std::size_t from = row == 0 ? 0 : row - 1;
        for (std::size_t r = from; r <= row + 2; ++r)
            if (inside(at.range, r)) group.context.emplace_back(r, at.texts.shown[r]);
        // The sample row is stored only when it can be aligned to the header's columns; otherwise
        // first_row stays as it was.
        if (row + 1 < at.range.second) {
            const pdf::Row& header = at.sheet.rows[row];
            auto placed = align(header.cells.size(), header.x, at.sheet.rows[row + 1].x, at.texts.shown[row + 1]);
            if (placed) group.first_row = std::move(placed->cells);
        }
        report_.groups.push_back(std::move(group));
    }
    std::vector<std::uint16_t>& pages = report_.groups[found->second].pages;
    // Pages come in ascending order, so comparing with the last entry is enough to list a page
    // once even when several of its header rows share the layout.
    if (pages.empty() || pages.back() != at.index) pages.push_back(at.index);
}

const Rule& Merger::rule_for(const std::string& key, const std::vector<std::string>& headers) {
    // A rule already present wins. Only an unknown key gets a suggestion, made from the first
    // header seen with it, and all later rows with that key share it.
    auto found = rules_.layouts.find(key);
    if (found == rules_.layouts.end()) found = rules_.layouts.emplace(key, Rule::suggest(headers)).first;
    return found->second;
}

// The notes a header row's rule earns, and whether its region is merged.
bool Merger::check_rule(const Page& at, const Layout& layout, const std::string& key) {
    const Rule& rule = layout.rule;
    const std::uint16_t page = at.index;
    if (!format_keys_.empty() && !format_keys_.contains(key) && !rule.confirmed)
        note(page, "読込設定と見出し・列位置が異なります。列対応を確認してください");

    // A skipped row returns before its label is recorded or its mapping checked. A cover row drops
    // the earlier cover at once, so even a cover that then fails the checks leaves no old values
    // in force.
    switch (rule.role) {
        case Role::Skip:
            // Left out; it ends the cover only where it looks like a cover.
            if (Rule::suggest(layout.headers).role == Role::Cover) cover_.clear();
            return false;
        case Role::Cover:
            cover_.clear();
            break;
        case Role::Detail:
            if (!rule.confirmed) {
                const auto seen = labels_.find(rule.label);
                if (seen != labels_.end() && seen->second != key) note(page, "同じ種別で列構成が変わりました");
            }
            break;
    }
    // Keeps the first key for a label. If one label appears with K1 and later K2, each unconfirmed
    // detail header with K2 earns the note, while a return to K1 does not.
    labels_.try_emplace(rule.label, key);

    if (invalid_hint(rule)) note(page, rule.label + " の桁別指定を確認してください");

    const std::size_t columns = layout.headers.size();
    // Nothing below may run on such a mapping. The region is left out and its fields do not become
    // output columns.
    if (!usable_mapping(rule, columns, layout.mapped)) {
        note(page, "列対応が空または重複しています");
        report_.withheld = true;
        return false;
    }
    const bool detail = rule.role == Role::Detail;
    const bool has_amount = maps_to(layout.mapped, "金額");
    // A confirmed rule may leave columns unmapped without a note; the checks for the chosen output
    // set further down apply to it all the same.
    if (!rule.confirmed) {
        bool unmapped = false;
        for (std::size_t k = 0; k < columns; ++k) {
            if (ignored(rule, k) || !layout.mapped[k].empty()) continue;
            // A cover's grand total may stay unmapped.
            if (rule.role == Role::Cover && at.texts.canonical[layout.row][k] == "支払総額") continue;
            unmapped = true;
        }
        if (unmapped || (detail && !has_amount)) note(page, "列対応を確認してください");
    }
    // These two cases mark the report as withheld but still let the region merge, so its rows and
    // their notes are collected.
    if (detail && rules_.output == 1 && !maps_to(layout.mapped, "明細コード")) {
        note(page, "明細コードの対応なし");
        report_.withheld = true;
    }
    if (detail && (rules_.output == 1 || rules_.output == 2) && !has_amount) {
        note(page, "金額の対応なし");
        report_.withheld = true;
    }
    // ページ and 種別 are in found_ from the start, so a field with one of those names adds no second
    // column.
    for (std::string_view field : layout.mapped)
        if (!field.empty() && std::find(found_.begin(), found_.end(), field) == found_.end()) found_.emplace_back(field);
    return true;
}

void Merger::merge_region(const Page& at, const Layout& layout, std::size_t end) {
    bool reached = false;
    // Rows left out do not count as reached: after a summary row the next row is still treated as
    // the region's first.
    for (std::size_t r = layout.row + 1; r < end; ++r)
        if (data_row(at, layout, r, end, !reached)) reached = true;
    if (!reached) note(at.index, "明細または表紙の値がありません");
}

// Merges one row of a header row's region; true when it gave values.
// `first` holds until a row of the region has.
bool Merger::data_row(const Page& at, const Layout& layout, std::size_t row, std::size_t end, bool first) {
    // This comes before the alignment, so a total line with fewer cells is dropped without a
    // column mismatch note.
    if (summary_row(at.texts.canonical[row])) return false;
    const std::size_t columns = layout.headers.size();
    const pdf::Row& line = at.sheet.rows[row];
    // All the conditions must hold. A last line with the header's cell count is kept however low
    // it stands, and so is the only line that could give values.
    const bool footer = row + 1 == end && line.cells.size() != columns && !first && line.y > kFooterTop &&
                        line.y - at.sheet.rows[row - 1].y > kFooterGap;
    if (footer) return false;

    const pdf::Row& header = at.sheet.rows[layout.row];
    // Places the row's cells under the header's columns by x position. Numbers in the notes count
    // from 1, so row index 4 is reported as 5.
    auto placed = align(columns, header.x, line.x, at.texts.shown[row]);
    const std::string number = std::to_string(row + 1);
    if (!placed) {
        note(at.index, number + " 行目の列数不一致・統合対象外");
        return false;
    }
    if (line.cells.size() < columns) note(at.index, number + " 行目に空欄あり・位置から列を推定");

    Values values;
    take_values(at, layout, row, std::move(*placed), values);
    if (layout.rule.role == Role::Cover) {
        // One row of cover values; a second one makes both doubtful.
        if (first) {
            cover_ = std::move(values);
        } else {
            // A third row clears the cover again, so once two rows have given values no cover is
            // carried from this region.
            cover_.clear();
            note(at.index, "表紙の値が複数あります");
        }
    } else {
        detail_line(at, layout.rule, row, std::move(values));
    }
    return true;
}

void Merger::take_values(const Page& at, const Layout& layout, std::size_t row, Aligned placed, Values& values) {
    const Rule& rule = layout.rule;
    for (std::size_t k = 0; k < layout.mapped.size(); ++k) {
        if (layout.mapped[k].empty()) continue;
        std::string& text = placed.cells[k];
        // A column left blank by the alignment has no source cell to inspect. The inspection has
        // to come before the text is moved into values.
        if (k < rule.hints.size() && placed.sources[k]) {
            const Review review{.sheet = at.sheet,
                                .header = layout.headers[k],
                                .hint = rule.hints[k],
                                .checks = rules_.checks,
                                .row = row,
                                .column = *placed.sources[k],
                                .page = at.index};
            review.inspect(report_.requests, report_.proposals, text, report_.notes);
        }
        values.insert_or_assign(std::string(layout.mapped[k]), std::move(text));
    }
}

void Merger::detail_line(const Page& at, const Rule& rule, std::size_t row, Values values) {
    const std::string number = std::to_string(row + 1);
    // Checked before the cover is added, so an amount from the cover does not hide a blank one in
    // the row.
    if (const auto amount = values.find("金額"); amount != values.end() && trim(amount->second).empty())
        note(at.index, number + " 行目の金額が空欄");
    // The row's own values win over the cover's.
    values.insert(cover_.begin(), cover_.end());
    values.insert_or_assign(kPage, std::to_string(at.index + 1));
    values.insert_or_assign(kKind, rule.label);
    if (rules_.output == 1) {
        // This runs after the cover is added, so items the cover supplies count as present.
        const bool gap = std::any_of(std::begin(kAccountingItems), std::end(kAccountingItems), [&](std::string_view item) {
            const auto found = values.find(std::string(item));
            return found == values.end() || found->second.empty();
        });
        if (gap) note(at.index, number + " 行目の経理項目に空欄があります");
    }
    merged_.push_back(MergedRow{at.index, row, std::move(values)});
}

void Merger::shape() {
    // The first two columns, page and kind, keep their place; only the mapped ones after them are
    // sorted.
    std::stable_sort(found_.begin() + 2, found_.end(),
                     [](const std::string& a, const std::string& b) { return column_order(a) < column_order(b); });
    report_.header = output_header(rules_.output, found_);
    std::vector<std::string> sources;
    sources.reserve(report_.header.size());
    for (const std::string& column : report_.header) sources.emplace_back(source_name(column));

    report_.rows.reserve(merged_.size());
    for (MergedRow& line : merged_) {
        OutputRow out{line.page, line.row, {}};
        out.cells.reserve(sources.size());
        bool breaks = false;
        for (const std::string& source : sources) {
            const auto value = line.values.find(source);
            // A row from a layout without this column gets an empty cell, so each output row has
            // as many cells as the header.
            out.cells.push_back(value == line.values.end() ? std::string() : value->second);
            breaks = breaks || holds_line_break(out.cells.back());
        }
        if (breaks) {
            report_.line_breaks = true;
            note(line.page, "タブ・改行を含むため Excel 形式を選択してください");
        }
        report_.rows.push_back(std::move(out));
    }
    // Only neighbouring equal notes are joined. The same note stays twice if another one stands
    // between them.
    report_.notes.erase(std::unique(report_.notes.begin(), report_.notes.end()), report_.notes.end());
}

// Callable only on an rvalue, as it empties the merger. The explicit move is needed because
// returning a member would otherwise copy the report.
Report Merger::finish() && {
    // An applied output profile shapes the table, notes included; else the
    // work's own column set does.
    if (!rules_.applied.transform(report_, merged_)) shape();
    return std::move(report_);
}

}  // namespace

// The row must exist; there is no range check. The texts are copied, so they do not depend on the
// sheet afterwards.
std::vector<std::string> read_row(const Sheet& sheet, std::size_t row) {
    std::vector<std::string> cells;
    const std::size_t count = sheet.rows[row].cells.size();
    cells.reserve(count);
    for (std::size_t k = 0; k < count; ++k) cells.emplace_back(sheet.cell(row, k));
    return cells;
}

// Both tables have the sheet's shape, so canonical[r][k] is the normalized form of shown[r][k].
// Matching uses the first, notes and output the second.
PageTexts PageTexts::of(const Sheet& sheet) {
    PageTexts texts;
    texts.shown.reserve(sheet.rows.size());
    texts.canonical.reserve(sheet.rows.size());
    for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
        std::vector<std::string> shown = read_row(sheet, r);
        std::vector<std::string> canonical;
        canonical.reserve(shown.size());
        for (const std::string& cell : shown) canonical.push_back(normalize(cell));
        texts.shown.push_back(std::move(shown));
        texts.canonical.push_back(std::move(canonical));
    }
    return texts;
}

// Without bounds the whole sheet counts; with bounds but no table, nothing does. A table of rows 3
// to 12 on a sheet of 10 rows is cut to {3, 10}.
Range analysed_range(const Sheet& sheet) {
    const std::size_t count = sheet.rows.size();
    if (!sheet.bounds) return {0, count};
    if (!sheet.table) return {0, 0};
    const std::size_t end = std::min(sheet.table->second, count);
    return {std::min(sheet.table->first, end), end};
}

Headers discover(const Sheet& sheet, const PageTexts& texts, const std::set<std::uint64_t>* chosen,
                 const std::set<std::string>& format_keys) {
    const Range range = analysed_range(sheet);
    // An empty choice counts as none, so the page falls back to automatic detection.
    const bool by_hand = chosen && !chosen->empty();
    Headers found;
    found.rows = by_hand ? chosen_rows(*chosen, sheet.rows.size()) : candidate_rows(sheet, texts, format_keys);
    std::erase_if(found.rows, [&](std::size_t row) { return !inside(range, row); });
    // Only a page with bounds and a non-empty range gets an assumed header; otherwise the rows
    // stay empty and the caller notes that none was found.
    if (found.rows.empty() && sheet.bounds && range.first < range.second) {
        found.rows.push_back(range.first);
        found.assumed = true;
    }
    // Runs after the range filter, so only rows inside it can be titles. Rows chosen by hand are
    // all kept as headers.
    if (!by_hand && found.rows.size() >= 2) drop_titles(sheet, texts, format_keys, found.rows, found.titled);
    return found;
}

Report analyze(const Sheets& sheets, std::uint16_t page_count, Rules& rules) {
    Merger merger(rules);
    // Each page index up to the count is visited, even without a sheet, because a missing page
    // must earn its note and end the cover in force.
    for (std::uint32_t p = 0; p < page_count; ++p) {
        const auto page = static_cast<std::uint16_t>(p);
        const auto sheet = sheets.find(page);
        if (sheet == sheets.end()) merger.unread(page);
        else merger.page(page, sheet->second);
    }
    return std::move(merger).finish();
}

}  // namespace brisnel::analysis
