// Writing 100,000 rows of 12 columns to csv in code page 932 and to xlsx,
// each against a plain write of the same table's UTF-8 csv bytes (written
// and synced in one go). The counter "vs_plain" is that ratio.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "export/writer.hpp"

namespace {

using namespace brisnel::export_;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Built once, on the first call, and shared by every benchmark here. run() reaches it through
// plain_write_seconds() before any clock starts, so building the rows is not part of a measured
// save.
const Data& table() {
    static const Data data = [] {
        Data d;
        d.header = std::vector<std::string>{"明細コード", "品名", "規格", "数量", "単位", "単価",
                                            "金額", "納品日", "伝票番号", "備考", "部門", "税区分"};
        d.rows.reserve(100'000);
        char number[32];
        for (int r = 0; r < 100'000; ++r) {
            std::vector<std::string> row;
            std::snprintf(number, sizeof number, "%08d", r);
            // The string built here copies the buffer, so the same buffer can be reused for the
            // amount further down.
            row.emplace_back(number);
            row.emplace_back("商品ｱｲｳ名称 " + std::to_string(r % 977));
            row.emplace_back("規格A-" + std::to_string(r % 13));
            row.emplace_back(std::to_string(r % 50 + 1));
            row.emplace_back("個");
            row.emplace_back("1,234");
            // Keeps the comma inside the cell, so csv output has to quote it: r = 1234 gives 1234
            // % 900 + 1 = 335 and 1234 % 1000 = 234, hence "335,234".
            std::snprintf(number, sizeof number, "%d,%03d", r % 900 + 1, r % 1000);
            row.emplace_back(number);
            row.emplace_back("2024/05/31");
            row.emplace_back("D-" + std::to_string(100000 + r));
            // One row in seven holds double quotes, which csv must escape, and the other rows
            // leave the cell empty.
            row.emplace_back(r % 7 == 0 ? "至急、\"要確認\"" : "");
            row.emplace_back("営業第一部");
            row.emplace_back("10%");
            d.rows.push_back(std::move(row));
        }
        return d;
    }();
    return data;
}

// The process id in the name keeps two runs at the same time apart. The directory is created on
// the first call and removed by main().
fs::path folder() {
    static const fs::path dir = [] {
        fs::path p = fs::temp_directory_path() / ("brisnel-export-bench-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return dir;
}

// The UTF-8 csv bytes of the table, as the writer would produce them.
const std::string& plain_bytes() {
    // Saves the table once through the real writer and reads the file back, so the plain write
    // handles exactly the bytes of a UTF-8 csv export. Any failure aborts, since no ratio would
    // mean anything without this reference.
    static const std::string bytes = [] {
        const fs::path p = folder() / "reference.csv";
        fs::remove(p);
        const WriteOptions csv{.file = {Kind::csv, Encoding::utf8}, .crlf = true, .header = true};
        if (!save(p, table(), csv)) std::abort();
        std::FILE* f = std::fopen(p.c_str(), "rb");
        std::string out(fs::file_size(p), '\0');
        if (std::fread(out.data(), 1, out.size(), f) != out.size()) std::abort();
        std::fclose(f);
        fs::remove(p);
        return out;
    }();
    return bytes;
}

// Returns the fastest of five writes. The bytes are fetched before the first clock starts, and the
// time covers open, write, fsync and close but not the removal.
double plain_write_seconds() {
    const std::string& bytes = plain_bytes();
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const fs::path p = folder() / "plain.csv";
        const auto start = Clock::now();
        // O_EXCL makes the open fail if the file exists, so each round has to remove it before the
        // next one.
        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // A short write differs from the full size and so counts as a failure too.
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fsync(fd) != 0)
            std::abort();
        ::close(fd);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
        fs::remove(p);
    }
    return best;
}

// The plain write is measured first, which also fills the cached table and bytes. Each iteration
// then times the save alone and removes the file outside the clock.
void run(benchmark::State& state, Options options, const char* name) {
    const double plain = plain_write_seconds();
    double total = 0;
    for (auto _ : state) {
        const fs::path p = folder() / name;
        const auto start = Clock::now();
        const auto saved = save(p, table(), {.file = options, .crlf = true, .header = true, .raw = false});
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!saved) {
            state.SkipWithError(saved.error().joined().c_str());
            break;
        }
        // The benchmarks are registered with UseManualTime, so this value is the one reported.
        state.SetIterationTime(seconds);
        total += seconds;
        fs::remove(p);
    }
    // Mean save time over the best plain time: five saves taking 1.0 s in total against a plain
    // write of 0.1 s give 0.2 / 0.1 = 2.
    state.counters["vs_plain"] = state.iterations() ? total / static_cast<double>(state.iterations()) / plain : 0;
    state.counters["plain_ms"] = plain * 1000;
    // Counts the UTF-8 csv size for all three formats, so the throughput compares the same table
    // and not the size of the file written.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain_bytes().size()));
}

void BM_CsvCp932(benchmark::State& state) { run(state, {Kind::csv, Encoding::cp932}, "out.csv"); }
void BM_CsvUtf8(benchmark::State& state) { run(state, {Kind::csv, Encoding::utf8}, "out.csv"); }
void BM_Xlsx(benchmark::State& state) { run(state, {Kind::xlsx, Encoding::utf8}, "out.xlsx"); }

BENCHMARK(BM_CsvCp932)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CsvUtf8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Xlsx)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

// Spelled out instead of BENCHMARK_MAIN so that the folder can be removed after the last
// benchmark. The error_code overload keeps a failed removal from throwing.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(folder(), ec);
    return 0;
}
