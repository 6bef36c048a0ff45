#pragma once
// One cell of a made-up page handed to the review, and what the review made
// of it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/review.hpp"

namespace brisnel::testing {

using analysis::Checks;
using analysis::Hint;
using analysis::Note;
using analysis::Proposal;
using analysis::Request;
using analysis::Requests;

// An OCR row: cells with their left edges and glyph centres.
inline pdf::Row ocr_row(std::vector<std::string> cells, std::vector<float> x, std::vector<std::uint16_t> centers,
                        float y = 0.25f, float height = 0.03125f, std::int32_t skew = 1200) {
    pdf::Row row;
    row.ocr = true;
    row.skew = skew;
    row.cells = std::move(cells);
    row.x = std::move(x);
    row.centers = std::move(centers);
    row.y = y;
    row.height = height;
    return row;
}

struct Cell {
    pdf::Row line;                         // the cell's row; rows above it are empty
    Hint hint;
    std::size_t column = 1;
    std::size_t row = 0;                   // the row's index in the sheet
    std::uint16_t page = 0;
    std::string header = "数量";
    std::optional<table::Bounds> bounds;   // the page's column boundaries
    std::optional<std::string> correction; // the user's text for the cell

    [[nodiscard]] table::Sheet sheet() const {
        table::Sheet s;
        s.rows.resize(row);
        s.rows.push_back(line);
        if (bounds) {
            s.bounds = bounds;
            s.read_rows = s.rows;
        }
        if (correction) s.corrections[{row, column}] = *correction;
        return s;
    }
};

struct Outcome {
    Requests requests;
    std::vector<Proposal> proposals;
    std::vector<Note> notes;
    std::string text;  // the merged table's text afterwards
    table::Sheet sheet;
};

// Reviews the cell as the analysis would: with the text the sheet shows.
inline Outcome inspect(const Cell& cell, const Checks& checks = {}, Requests requests = {}) {
    Outcome out{.requests = std::move(requests), .sheet = cell.sheet()};
    out.text = std::string(out.sheet.cell(cell.row, cell.column));
    const analysis::Review review{.sheet = out.sheet,
                                  .header = cell.header,
                                  .hint = cell.hint,
                                  .checks = checks,
                                  .row = cell.row,
                                  .column = cell.column,
                                  .page = cell.page};
    review.inspect(out.requests, out.proposals, out.text, out.notes);
    return out;
}

// The requests of all pages, in page order.
inline std::vector<Request> all_requests(const Outcome& out) {
    std::vector<Request> all;
    for (const auto& [page, list] : out.requests) all.insert(all.end(), list.begin(), list.end());
    return all;
}

}  // namespace brisnel::testing
