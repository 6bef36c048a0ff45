#include "analysis/profiles/applied.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "analysis/headers.hpp"
#include "analysis/profiles/reading.hpp"
#include "analysis/report.hpp"
#include "core/text.hpp"

namespace brisnel::analysis::profiles {

namespace {

constexpr std::string_view kAppliedKeys[] = {"read", "write", "values"};

// Rows between a grid's top and bottom lines that are tried for the
// format's header row; a header further down is not looked for.
constexpr std::size_t kTriedRows = 3;

Result<std::optional<Profile>> optional_profile(const json::Value* value) {
    if (!value) return std::optional<Profile>();
    auto profile = Profile::from_value(*value);
    if (!profile) return fail(profile.error());
    return std::optional<Profile>(std::move(*profile));
}

void write_optional(json::Writer& out, const std::optional<Profile>& profile) {
    if (profile) profile->write(out);
    else out.null();
}

// Whether the format's header row stands among the first rows inside its
// grid, re-split at the grid's cuts. A grid from the store that the page's
// grid could not take (not valid, or not one column per header) never fits.
bool fits(const Format& format, const std::vector<pdf::Row>& rows) {
    const Bounds& grid = *format.boundary;
    if (!grid.valid() || format.headers.size() != grid.cuts.size() + 1) return false;
    std::vector<std::string> wanted;
    wanted.reserve(format.headers.size());
    for (const std::string& header : format.headers) wanted.push_back(normalize(header));
    std::size_t tried = 0;
    for (const pdf::Row& row : rows) {
        if (!grid.holds(row)) continue;
        const pdf::Row split = grid.split(row);
        const bool same = split.cells.size() == wanted.size() &&
                          std::equal(split.cells.begin(), split.cells.end(), wanted.begin(),
                                     [](const std::string& cell, const std::string& header) {
                                         return normalize(cell) == header;
                                     });
        if (same) return true;
        if (++tried == kTriedRows) return false;
    }
    return false;
}

bool holds_line_break(std::string_view text) { return text.find_first_of("\t\n\r") != std::string_view::npos; }

// The notes of the columns whose common item no merged row has, under the
// first row's page.
void missing_items(const Output& output, const std::vector<MergedRow>& rows, Report& report) {
    if (rows.empty()) return;
    for (const Column& column : output.columns) {
        const auto* field = std::get_if<Field>(&column.source);
        if (!field) continue;
        const bool held = std::any_of(rows.begin(), rows.end(),
                                      [&](const MergedRow& row) { return row.values.contains(field->item); });
        if (!held)
            report.notes.emplace_back(rows.front().page,
                                      column.title + " に対応する共通項目「" + field->item + "」がありません");
    }
}

// The value of one column for one merged row; none when the column has no
// mapping, fixed value or per-partner value to give.
const std::string* source_value(const Column& column, const MergedRow& row, const TextMap& partner) {
    if (const auto* field = std::get_if<Field>(&column.source)) {
        const auto found = row.values.find(field->item);
        return found == row.values.end() ? nullptr : &found->second;
    }
    if (const auto* fixed = std::get_if<Fixed>(&column.source)) return fixed->text ? &*fixed->text : nullptr;
    const auto found = partner.find(column.title);
    return found == partner.end() ? nullptr : &found->second;
}

// One output cell, with its notes and flags.
std::string output_cell(const Column& column, const MergedRow& row, const TextMap& partner, Report& report) {
    const std::string* value = source_value(column, row, partner);
    if (!value) {
        // A common item a row lacks is only a gap unless the column needs it;
        // an unset fixed or per-partner value always holds the export back.
        if (column.required || !std::holds_alternative<Field>(column.source)) {
            report.withheld = true;
            report.notes.emplace_back(row.page, column.title + " の対応または固定値が未設定です");
        }
        return {};
    }
    if (column.required && trim(*value).empty())
        report.notes.emplace_back(row.page, std::to_string(row.row + 1) + " 行目の" + column.title + " が空欄です");
    if (holds_line_break(*value)) {
        report.line_breaks = true;
        report.notes.emplace_back(row.page, "タブ・改行を含むため Excel 形式を選択してください");
    }
    return *value;
}

}  // namespace

void write_applied(json::Writer& out, const Applied& applied) {
    out.begin_object();
    out.key("read");
    write_optional(out, applied.read);
    out.key("write");
    write_optional(out, applied.write);
    out.key("values");
    write_texts(out, applied.values);
    out.end_object();
}

Result<std::string> Applied::json() const {
    json::Writer out;
    write_applied(out, *this);
    return std::move(out).finish();
}

Result<Applied> Applied::from_value(const json::Value& value) {
    auto fields = json::Fields::of(value, kAppliedKeys, json::Unknown::Ignore, "struct Applied");
    if (!fields) return fail(fields.error());
    Applied applied;
    auto read = optional_profile(fields->optional("read"));
    if (!read) return fail(read.error());
    applied.read = std::move(*read);
    auto write = optional_profile(fields->optional("write"));
    if (!write) return fail(write.error());
    applied.write = std::move(*write);
    if (auto s = need(*fields, "values", texts_from_value, applied.values); !s) return fail(s.error());
    return applied;
}

Result<std::optional<table::Sheet>> Applied::calibrated(const table::Sheet& sheet) const {
    const Formats* formats = read ? read->formats() : nullptr;
    // A page's own boundaries always win over the profile's.
    if (!formats || sheet.bounds || sheet.rows.empty()) return std::nullopt;
    const Bounds* kept = nullptr;
    for (const Format& format : *formats) {
        if (!format.boundary || !fits(format, sheet.rows)) continue;
        if (!kept) kept = &*format.boundary;
        else if (*kept != *format.boundary) return fail("複数の境界が一致しました。原稿で列境界を指定してください");
    }
    if (!kept) return std::nullopt;
    // Corrections are keyed by the grid they were made in; another grid
    // would put them under other cells.
    if (!sheet.corrections.empty()) return fail("修正値があるため読込設定の境界を適用していません");
    table::Sheet fresh = table::Sheet::from_rows(sheet.rows);
    fresh.project(kept);
    return std::optional<table::Sheet>(std::move(fresh));
}

bool Applied::transform(Report& report, const std::vector<MergedRow>& rows) const {
    const Output* output = write ? write->output() : nullptr;
    if (!output) return false;
    report.header.clear();
    for (const Column& column : output->columns) report.header.push_back(column.title);
    report.options = output->file;
    report.no_header = !output->header;
    report.crlf = output->crlf;
    missing_items(*output, rows, report);
    for (const MergedRow& row : rows) {
        OutputRow line{row.page, row.row, {}};
        line.cells.reserve(output->columns.size());
        for (const Column& column : output->columns) line.cells.push_back(output_cell(column, row, values, report));
        report.rows.push_back(std::move(line));
    }
    std::sort(report.notes.begin(), report.notes.end());
    report.notes.erase(std::unique(report.notes.begin(), report.notes.end()), report.notes.end());
    return true;
}

}  // namespace brisnel::analysis::profiles
