// The costly steps of opening the window that need no display: building the
// font atlas and preparing the background picture.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <filesystem>
#include <vector>

#include "main/fonts.hpp"
#include "main/picture.hpp"

namespace {

// Each iteration starts from a new atlas, so no glyphs carry over. Finding the font files and
// destroying the atlas are timed as well.
void BM_FontAtlasWithJapanese(benchmark::State& state) {
    for (auto _ : state) {
        ImFontAtlas atlas;
        auto set = brisnel::main::build_fonts(atlas, brisnel::main::japanese_font_files());
        benchmark::DoNotOptimize(set.proportional);
        // The fonts belong to the atlas, so their glyph counts must be read before it goes out of
        // scope at the end of the iteration.
        state.counters["glyphs"] = set.proportional->Glyphs.Size + set.monospace->Glyphs.Size;
    }
}
BENCHMARK(BM_FontAtlasWithJapanese)->Unit(benchmark::kMillisecond);

void BM_FontAtlasWithoutJapanese(benchmark::State& state) {
    // An empty file list leaves out the Japanese fonts; the difference from the benchmark above is
    // their cost.
    const std::vector<std::filesystem::path> none;
    for (auto _ : state) {
        ImFontAtlas atlas;
        auto set = brisnel::main::build_fonts(atlas, none);
        benchmark::DoNotOptimize(set.proportional);
    }
}
BENCHMARK(BM_FontAtlasWithoutJapanese)->Unit(benchmark::kMillisecond);

// Both steps run inside the loop, so the figure is their sum.
void BM_PictureDecodeAndBackground(benchmark::State& state) {
    for (auto _ : state) {
        const auto picture = brisnel::main::builtin_picture();
        auto back = brisnel::main::background(picture);
        benchmark::DoNotOptimize(back.pixels.data());
    }
}
BENCHMARK(BM_PictureDecodeAndBackground)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
