// Store::save of a 60-row page with corrections (the checkpoint every frame
// that changed a page pays for) and Store::result of a cached page.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "store/store.hpp"

namespace {

namespace fs = std::filesystem;
using namespace brisnel;

// A page as the row builder gives it: 60 rows of six cells with glyph centres.
std::vector<pdf::Row> page_rows() {
    std::vector<pdf::Row> rows;
    for (int r = 0; r < 60; ++r) {
        pdf::Row row;
        row.y = 0.1f + 0.013f * static_cast<float>(r);
        row.height = 0.011f;
        std::uint16_t centre = 1200;
        for (int c = 0; c < 6; ++c) {
            std::string cell = c == 1 ? "株式会社サンプル商事 " + std::to_string(r) : std::to_string(1000 * r + 37 * c);
            row.x.push_back(0.05f + 0.15f * static_cast<float>(c));
            row.cells.push_back(cell);
            // Adds one centre per byte of UTF-8, not per character, and runs on across the cells
            // of a row. A row holds at most 58 bytes, so the centre ends at 1200 + 58 * 90 = 6420
            // or below, well within 16 bits.
            for (std::size_t i = 0; i < cell.size(); ++i) row.centers.push_back(centre += 90);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

table::State corrected_state() {
    table::State s{{12, 3}, false, {}};
    // Spreads 20 edits over every third row while cycling through the six columns: r = 19 edits
    // row 57, column 1. All of them fall inside the 60 rows of page_rows().
    for (std::size_t r = 0; r < 20; ++r) s.edits.push_back({{r * 3, r % 6}, "修正 " + std::to_string(r)});
    return s;
}

// A store in a temporary directory of its own, so each benchmark run starts with an empty
// database.
struct Db {
    Db() {
        std::string pattern = (fs::temp_directory_path() / "brisnel-store-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, which is why the pattern must be a
        // writable string.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        dir = pattern;
        auto s = store::Store::open(dir / "work-v1.sqlite3");
        if (!s) throw std::runtime_error(s.error().joined());
        store.emplace(std::move(*s));
    }
    ~Db() {
        // Members are destroyed only after this body, so the store is closed explicitly before its
        // directory is deleted.
        store.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::optional<store::Store> store;
};

// Arg 1: the rows are given with the save (a page's first save); 0: cached.
void BM_SavePage(benchmark::State& bs) {
    Db db;
    const auto rows = page_rows();
    const auto state = corrected_state();
    // This untimed save supplies the rows, so the runs that pass a null pointer for them find the
    // page already stored.
    auto work = db.store->save("read-v8:bench", nullptr, 0, &rows, state);
    if (!work) throw std::runtime_error(work.error().joined());
    const bool with_rows = bs.range(0) != 0;
    for (auto _ : bs) {
        auto next = db.store->save("read-v8:bench", &*work, 0, with_rows ? &rows : nullptr, state);
        if (!next) {
            bs.SkipWithError(next.error().joined().c_str());
            break;
        }
        // Each save receives the result of the one before it, so the loop measures a chain of
        // successive saves.
        work = std::move(next);
    }
}
BENCHMARK(BM_SavePage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ResultCachedPage(benchmark::State& bs) {
    Db db;
    const auto rows = page_rows();
    // Cached once outside the loop, so only the lookup is timed.
    if (!db.store->cache("read-v8:bench", 0, rows)) throw std::runtime_error("cache");
    for (auto _ : bs) {
        auto r = db.store->result("read-v8:bench", 0);
        // The outer test catches a failed call, the inner one a call that succeeded without
        // finding rows.
        if (!r || !*r) {
            bs.SkipWithError("no rows");
            break;
        }
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ResultCachedPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
