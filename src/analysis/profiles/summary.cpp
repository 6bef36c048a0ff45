/*
 * Builds a profile's description as a flat list of lines, neither changing nor validating the
 * profile. The entry point writes the lines common to both kinds, then one of two overloads
 * appends its own to the same vector, so the order of the calls is the order of the result. The
 * helpers turn one condition, column mapping or source into a phrase and share no state.
 * Per-column lists are bounded before they are indexed, so a format whose lists differ in length
 * can still be described.
 */
#include "analysis/profiles/summary.hpp"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <variant>

#include "analysis/hints/kind.hpp"

namespace brisnel::analysis::profiles {

namespace {

constexpr std::string_view kGap = "　";  // a full-width space between the parts of a line

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

// What a column condition asks for, in words.
std::string condition(const Hint& hint) {
    // Amounts and rates are worded by their number format alone; the length is not looked at for
    // them or for a pattern.
    if (hint.kind == hints::Kind::amount || hint.kind == hints::Kind::rate) return hint.number.label(hint.kind);
    if (hint.kind == hints::Kind::pattern) return "桁別 " + hint.pattern;
    std::string text = hints::label(hint.kind);
    // A length of 0 adds nothing, while 8 adds " 8桁".
    if (hint.length > 0) text += " " + std::to_string(hint.length) + "桁";
    return text;
}

// `i` must be below the sizes of both headers and fields, which are indexed unchecked. The ignored
// flag wins over the field, so an ignored column keeps its mapping but shows 無視.
std::string mapping(const Format& format, std::size_t i) {
    const bool ignored = i < format.ignored.size() && format.ignored[i];
    const std::string& field = format.fields[i];
    return format.headers[i] + " → " + (ignored ? "無視" : field.empty() ? "未設定" : field);
}

void describe(const Format& format, std::vector<SummaryLine>& lines) {
    std::vector<std::string> columns;
    // Stops at the shorter list: 3 headers with 2 fields give two columns.
    for (std::size_t i = 0; i < std::min(format.headers.size(), format.fields.size()); ++i)
        columns.push_back(mapping(format, i));
    lines.push_back({format.label + "（" + label(format.role) + "）" + std::string(kGap) + joined(columns, "　/　")});
    for (std::size_t i = 0; i < format.hints.size() && i < format.headers.size(); ++i) {
        const Hint& hint = format.hints[i];
        const bool ignored = i < format.ignored.size() && format.ignored[i];
        if (ignored || hint.trivial()) continue;
        // Numbered by place in the table, so skipped columns leave gaps: conditions at indexes 0
        // and 2 give 1列目 and 3列目.
        std::string line = std::to_string(i + 1) + "列目" + std::string(kGap) + format.headers[i] + std::string(kGap) +
                           condition(hint) + (hint.verify_all ? "（全件）" : "");
        lines.push_back({std::move(line), true});
    }
    if (format.boundary) lines.push_back({"補正した列境界あり。「列境界を補正」から選択できます。"});
    if (!format.positions.empty()) {
        std::vector<std::string> positions;
        for (std::int32_t position : format.positions) positions.push_back(std::to_string(position));
        lines.push_back({"左端の位置" + std::string(kGap) + joined(positions, kGap)});
    }
}

std::string source_text(const Source& source) {
    if (const auto* field = std::get_if<Field>(&source)) return field->item;
    // Only an absent text is 未設定; an empty one shows as 固定値「」.
    if (const auto* fixed = std::get_if<Fixed>(&source))
        return fixed->text ? "固定値「" + *fixed->text + "」" : std::string("未設定");
    return "取引先別の固定値";
}

void describe(const Output& output, std::vector<SummaryLine>& lines) {
    // The crlf flag has no effect on an xlsx export, so its line end stays blank.
    const char* line_end = output.file.kind == export_::Kind::xlsx ? "" : output.crlf ? "CRLF" : "LF";
    lines.push_back({output.file.description() + std::string(kGap) + "見出し" + (output.header ? "あり" : "なし") +
                     std::string(kGap) + line_end});
    for (std::size_t i = 0; i < output.columns.size(); ++i) {
        const Column& column = output.columns[i];
        lines.push_back({std::to_string(i + 1) + ". " + column.title + " ← " + source_text(column.source) + " " +
                         (column.required ? "（必須）" : "")});
    }
}

}  // namespace

std::vector<SummaryLine> summary(const Profile& profile) {
    std::vector<SummaryLine> lines;
    if (!profile.enabled) lines.push_back({"利用停止中"});
    const Formats* formats = profile.formats();
    lines.push_back({std::string(formats ? "読込" : "出力") + std::string(kGap) + profile_line(profile)});
    if (formats) {
        for (const Format& format : *formats) describe(format, lines);
    } else {
        // The body holds formats or an output, so output() is not null here.
        describe(*profile.output(), lines);
    }
    return lines;
}

}  // namespace brisnel::analysis::profiles
