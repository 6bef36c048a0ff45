// The detail analysis over 100 scanned pages of 50 rows each (a title, the
// header, 46 statement lines of which every tenth lacks its unit price, a
// subtotal and a page number), with an amount condition on the amount
// column so that every amount cell is reviewed and asks to be re-read.
//
// BM_Analyze/N analyses the first N pages read (of 100); its counter
// "ns_per_row" stays flat when the analysis is linear in the rows.
// BM_Schedule runs the analyses the detail view runs while the pages come
// in: after 1, 2, 4 … 64 pages and after all 100.
//
// There is no outside tool that does this work, so each figure stands
// beside a floor on the same pages: reading every cell as shown and
// normalising it once, which any analysis of the pages must do
// ("floor_ms", and the ratio "vs_floor").

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/analyze.hpp"
#include "analysis/headers.hpp"

namespace {

using namespace brisnel;
using namespace brisnel::analysis;
using Clock = std::chrono::steady_clock;

constexpr std::uint16_t kPages = 100;
constexpr std::size_t kRowsPerPage = 50;

const std::vector<std::string> kHeaders = {"No", "品番", "品名", "数量", "単価", "金額"};
const std::vector<float> kHeaderX = {0.05f, 0.12f, 0.3f, 0.55f, 0.68f, 0.82f};

// An OCR row whose glyph centres follow each cell's left edge.
pdf::Row ocr_row(std::vector<std::string> cells, std::vector<float> x, float y) {
    pdf::Row row;
    row.ocr = true;
    row.skew = 1500;
    row.y = y;
    row.height = 0.012f;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        auto centre = static_cast<std::uint16_t>(x[k] * 65535.0f) + 300u;
        for (std::size_t i = 0; i < cells[k].size(); ++i) row.centers.push_back(static_cast<std::uint16_t>(centre += 200));
    }
    row.cells = std::move(cells);
    row.x = std::move(x);
    return row;
}

std::vector<pdf::Row> page_rows(std::uint16_t page) {
    std::vector<pdf::Row> rows;
    rows.push_back(ocr_row({"請求明細書", "2024年4月分"}, {0.05f, 0.7f}, 0.04f));
    rows.push_back(ocr_row(kHeaders, kHeaderX, 0.08f));
    for (std::size_t i = 0; i < kRowsPerPage - 4; ++i) {
        const std::size_t n = page * 46 + i + 1;
        const std::string number = std::to_string(n);
        const float y = 0.1f + 0.017f * static_cast<float>(i);
        const std::string amount = std::to_string(n % 90 + 1) + "," + std::to_string(100 + n % 900);
        if (i % 10 == 9)
            rows.push_back(ocr_row({number, "MT-" + number, "保守部品セット", "2", amount},
                                   {0.05f, 0.12f, 0.3f, 0.56f, 0.81f}, y));
        else
            rows.push_back(ocr_row({number, "MT-" + number, "配線キット " + number, "3", "980", amount},
                                   kHeaderX, y));
    }
    rows.push_back(ocr_row({"小計", "1,293,820"}, {0.3f, 0.8f}, 0.9f));
    rows.push_back(ocr_row({std::to_string(page + 1) + " / 100"}, {0.48f}, 0.97f));
    return rows;
}

const Sheets& all_pages() {
    static const Sheets sheets = [] {
        Sheets s;
        for (std::uint16_t p = 0; p < kPages; ++p) s[p] = table::Sheet::from_rows(page_rows(p));
        return s;
    }();
    return sheets;
}

Sheets first_pages(std::size_t count) {
    Sheets s;
    for (const auto& [page, sheet] : all_pages())
        if (page < count) s.emplace(page, sheet);
    return s;
}

// The layout's rule with the amount condition; the analysis then adds
// nothing to the rules, so one record serves every run.
Rules amount_rules() {
    Rule rule = Rule::suggest(kHeaders);
    rule.hints.resize(kHeaders.size());
    rule.hints[5].kind = hints::Kind::amount;
    Rules rules;
    rules.layouts[signature(kHeaders, kHeaderX)] = rule;
    return rules;
}

// Every cell of the pages read as shown and normalised once.
double floor_seconds(const Sheets& sheets) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        std::size_t bytes = 0;
        for (const auto& [page, sheet] : sheets) {
            const PageTexts texts = PageTexts::of(sheet);
            for (const auto& row : texts.canonical)
                for (const auto& cell : row) bytes += cell.size();
        }
        benchmark::DoNotOptimize(bytes);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

void BM_Analyze(benchmark::State& state) {
    const Sheets sheets = first_pages(static_cast<std::size_t>(state.range(0)));
    Rules rules = amount_rules();
    std::size_t lines = 0, requests = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const Report report = analyze(sheets, kPages, rules);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        lines = report.rows.size();
        requests = 0;
        for (const auto& [page, list] : report.requests) requests += list.size();
    }
    const double mean = state.iterations() ? total / static_cast<double>(state.iterations()) : 0;
    const double floor = floor_seconds(sheets);
    state.counters["ns_per_row"] = mean * 1e9 / static_cast<double>(sheets.size() * kRowsPerPage);
    state.counters["floor_ms"] = floor * 1000;
    state.counters["vs_floor"] = mean / floor;
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["requests"] = static_cast<double>(requests);
}

void BM_Schedule(benchmark::State& state) {
    std::vector<Sheets> steps;
    for (std::size_t n = 1; n < kPages; n *= 2) steps.push_back(first_pages(n));
    steps.push_back(first_pages(kPages));
    Rules rules = amount_rules();
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const Sheets& sheets : steps) benchmark::DoNotOptimize(analyze(sheets, kPages, rules));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    double floor = 0;
    for (const Sheets& sheets : steps) floor += floor_seconds(sheets);
    state.counters["analyses"] = static_cast<double>(steps.size());
    state.counters["floor_ms"] = floor * 1000;
    state.counters["vs_floor"] = state.iterations() ? total / static_cast<double>(state.iterations()) / floor : 0;
}

BENCHMARK(BM_Analyze)->RangeMultiplier(2)->Range(1, 64)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Schedule)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
