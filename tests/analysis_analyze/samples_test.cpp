// The bundled sample statements read through the main program's page
// worker and analysed as the detail view would: one layout over all pages,
// and the statement lines the generator drew, without the totals, the page
// numbers and the rows the analysis says it could not place.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analyze.hpp"
#include "analysis/headers.hpp"
#include "core/json.hpp"
#include "pdf/client.hpp"
#include "platform/process.hpp"

namespace brisnel::analysis {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

const fs::path kSamples = BRISNEL_SAMPLES;

const json::Value* member(const json::Value& v, std::string_view key) {
    for (const auto& [k, value] : v.members)
        if (k == key) return &value;
    return nullptr;
}

// The cells of every row the generator drew, page by page.
std::vector<std::vector<Texts>> drawn_rows(const fs::path& pdf) {
    std::ifstream in(fs::path(pdf).replace_extension(".json"));
    std::stringstream text;
    text << in.rdbuf();
    auto doc = json::parse(text.str());
    EXPECT_TRUE(doc.has_value()) << pdf;
    std::vector<std::vector<Texts>> pages;
    if (!doc) return pages;
    for (const json::Value& page : member(*doc, "pages")->items) {
        std::vector<Texts>& rows = pages.emplace_back();
        for (const json::Value& row : member(page, "rows")->items) {
            Texts& cells = rows.emplace_back();
            for (const json::Value& cell : member(row, "cells")->items)
                cells.push_back(*json::as_string(*member(cell, "text")));
        }
    }
    return pages;
}

// Every page of the sample read by the main program as a page worker,
// rows only.
Sheets read_pages(const fs::path& pdf, std::uint16_t count) {
    Sheets sheets;
    for (std::uint16_t p = 0; p < count; ++p) {
        platform::Command c;
        c.program = BRISNEL_MAIN;
        c.input = platform::Stream::Null;
        c.args = pdf::worker_args({.document = pdf, .page = p, .text_only = true});
        c.output_cap = pdf::kAnswerCap;
        auto out = platform::run(c);
        EXPECT_TRUE(out.has_value()) << "page " << p;
        if (!out) continue;
        auto page = pdf::decode(*out, true);
        EXPECT_TRUE(page.has_value()) << "page " << p << ": " << (page ? "" : page.error().message);
        if (page) sheets[p] = table::Sheet::from_rows(std::move(page->rows));
    }
    return sheets;
}

bool total(const Texts& cells) {
    return std::any_of(cells.begin(), cells.end(), [](const std::string& c) { return c == "小計" || c == "合計"; });
}

bool page_number(const Texts& cells) { return cells.size() == 1 && cells[0].find(" / ") != std::string::npos; }

// The rows of a "列数不一致" note, by page, counted from 0.
std::set<std::pair<std::uint16_t, std::size_t>> unplaced(const Report& report) {
    constexpr std::string_view suffix = " 行目の列数不一致・統合対象外";
    std::set<std::pair<std::uint16_t, std::size_t>> rows;
    for (const auto& [page, text] : report.notes)
        if (text.ends_with(suffix)) rows.emplace(page, std::stoul(text.substr(0, text.size() - suffix.size())) - 1);
    return rows;
}

struct Sample {
    const char* file;
    Texts headers;
    const char* label;
};

class Samples : public ::testing::TestWithParam<Sample> {};

TEST_P(Samples, OneLayoutOverAllPages) {
    const Sample& sample = GetParam();
    const fs::path pdf = kSamples / sample.file;
    const auto drawn = drawn_rows(pdf);
    ASSERT_FALSE(drawn.empty());
    const auto count = static_cast<std::uint16_t>(drawn.size());
    const Sheets sheets = read_pages(pdf, count);
    ASSERT_EQ(sheets.size(), drawn.size());

    Rules rules;
    const Report report = analyze(sheets, count, rules);
    ASSERT_EQ(report.groups.size(), 1u);
    const LayoutGroup& group = report.groups[0];
    EXPECT_EQ(group.headers, sample.headers);
    std::vector<std::uint16_t> all(count);
    for (std::uint16_t p = 0; p < count; ++p) all[p] = p;
    EXPECT_EQ(group.pages, all);
    EXPECT_EQ(rules.layouts.at(group.key).label, sample.label);
    EXPECT_FALSE(report.withheld);

    // The lines below each page's header, less totals, page numbers and
    // the rows noted as not placeable, in page and row order.
    // Only short rows may be left unplaced: no full statement line is lost.
    const auto left_out = unplaced(report);
    for (const auto& [page, row] : left_out) {
        ASSERT_LT(row, drawn[page].size());
        EXPECT_LT(drawn[page][row].size(), sample.headers.size()) << "page " << page << " row " << row;
    }
    std::vector<std::pair<std::uint16_t, std::size_t>> expected;
    for (std::uint16_t p = 0; p < count; ++p) {
        const auto& rows = drawn[p];
        const auto header = std::find(rows.begin(), rows.end(), sample.headers);
        ASSERT_NE(header, rows.end()) << "page " << p;
        for (auto r = static_cast<std::size_t>(header - rows.begin()) + 1; r < rows.size(); ++r)
            if (!total(rows[r]) && !page_number(rows[r]) && !left_out.contains({p, r})) expected.emplace_back(p, r);
    }
    std::vector<std::pair<std::uint16_t, std::size_t>> merged;
    for (const OutputRow& row : report.rows) merged.emplace_back(row.page, row.row);
    EXPECT_EQ(merged, expected);

    // Each merged line holds the drawn cells of its row.
    const auto code = std::find(report.header.begin(), report.header.end(), "明細コード") - report.header.begin();
    ASSERT_LT(static_cast<std::size_t>(code), report.header.size());
    const auto column = std::find_if(sample.headers.begin(), sample.headers.end(),
                                     [](const std::string& h) { return alias(h) == "明細コード"; }) -
                        sample.headers.begin();
    for (const OutputRow& row : report.rows) {
        const Texts& cells = drawn[row.page][row.row];
        EXPECT_EQ(row.cells[0], std::to_string(row.page + 1));
        EXPECT_EQ(row.cells[1], sample.label);
        if (cells.size() == sample.headers.size())
            EXPECT_EQ(row.cells[static_cast<std::size_t>(code)], cells[static_cast<std::size_t>(column)])
                << "page " << row.page << " row " << row.row;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bundled, Samples,
    ::testing::Values(Sample{"music.pdf", {"No.", "作品コード", "作品名", "利用区分", "利用数", "分配率", "分配額"}, "楽曲"},
                      Sample{"monthly.pdf", {"日付", "伝票番号", "品番", "品名", "数量", "単価", "金額", "備考"}, "商品"}),
    [](const auto& info) { return fs::path(info.param.file).stem().string(); });

}  // namespace
}  // namespace brisnel::analysis
