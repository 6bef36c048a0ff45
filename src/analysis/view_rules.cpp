/*
 * Stateless decisions over the counts and the report handed in. settled() and reanalysis_due()
 * read the same `last` count, so a pause after new pages first asks for an analysis and settles
 * once `last` has caught up.
 */
#include "analysis/view_rules.hpp"

#include <bit>
#include <string_view>
#include <vector>

namespace brisnel::analysis {

bool reanalysis_due(std::size_t counted, std::size_t last, std::size_t pages, bool paused) {
    if (counted == last) return false;
    // Counting up one page at a time to 10, the analysis runs at 1, 2, 4, 8 and 10. Zero is no
    // power of two, but a drop to it passes as a fall.
    return counted == pages || counted < last || std::has_single_bit(counted) || paused;
}

bool settled(const Progress& p) {
    if (p.running) return false;
    if (p.counted >= p.pages) return true;
    return p.paused && !p.loading && p.counted == p.last;
}

bool export_enabled(const Report& report, bool settled, bool changed, bool acknowledged) {
    return settled && !changed && !report.rows.empty() && !report.withheld &&
           (report.notes.empty() || acknowledged);
}

namespace {

void join_cells(std::string& out, const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) out += '\t';
        out += cells[i];
    }
}

}  // namespace

std::string merged_tsv(const Report& report) {
    const std::string_view end = report.crlf ? "\r\n" : "\n";
    std::string out;
    bool first = true;
    auto line = [&](const std::vector<std::string>& cells) {
        // The line end goes before a line, not after it, so a report without a header starts
        // directly with its first row.
        if (!first) out += end;
        first = false;
        join_cells(out, cells);
    };
    if (!report.no_header) line(report.header);
    for (const OutputRow& row : report.rows) line(row.cells);
    return out;
}

}  // namespace brisnel::analysis
