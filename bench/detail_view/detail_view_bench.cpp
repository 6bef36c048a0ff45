// One frame of the detail view with 10,000 merged rows: ten pages of a
// header and 1,000 statement lines each. The merged table draws only the
// rows in view, so a frame should cost about the same at any length; the
// first frame, which analyses, is measured apart. No outside tool draws
// this screen, so only our figures are printed.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "app/analysis/view.hpp"
#include "app_views/headless.hpp"
#include "support/rows.hpp"

namespace {

using namespace brisnel;

constexpr int kPages = 10;
constexpr int kLines = 1000;

app::Doc statement() {
    app::Doc doc("statement.pdf", false);
    doc.pages = kPages;
    const std::vector<float> x{0.05f, 0.3f, 0.6f, 0.8f};
    for (int p = 0; p < kPages; ++p) {
        std::vector<pdf::Row> rows{testing::line({"明細コード", "名称", "数量", "金額"}, x, 0.01f)};
        for (int k = 0; k < kLines; ++k) {
            const std::string n = std::to_string(p * kLines + k);
            rows.push_back(testing::line({"A-" + n, "楽曲 " + n, "1", n + "0"}, x, 0.02f + 0.00097f * k));
        }
        doc.sheets[static_cast<std::uint16_t>(p)] = table::Sheet::from_rows(std::move(rows));
    }
    doc.panel.active = true;
    return doc;
}

struct View {
    app::Doc doc = statement();
    app::analysis::Launch launch;
    app::RepaintSource repaint;
    std::string status;
    std::optional<app::export_::Dialog> dialog;
    void frame(app::testing::Headless& ui) {
        ui.frame([&] { app::analysis::panel(doc, nullptr, status, dialog, {launch, repaint}); }, false);
    }
};

void FrameOfTenThousandRows(benchmark::State& state) {
    app::testing::Headless ui(ImVec2(1320.0f, 840.0f));
    View view;
    view.frame(ui);
    if (!view.doc.panel.report || view.doc.panel.report->rows.size() != kPages * kLines) {
        state.SkipWithError("the statement did not merge into 10,000 rows");
        return;
    }
    for (auto _ : state) view.frame(ui);
    state.counters["rows"] = static_cast<double>(view.doc.panel.report->rows.size());
}
BENCHMARK(FrameOfTenThousandRows)->Unit(benchmark::kMicrosecond);

void FrameThatAnalyses(benchmark::State& state) {
    app::testing::Headless ui(ImVec2(1320.0f, 840.0f));
    View view;
    for (auto _ : state) {
        view.doc.panel.report.reset();
        view.frame(ui);
    }
}
BENCHMARK(FrameThatAnalyses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
