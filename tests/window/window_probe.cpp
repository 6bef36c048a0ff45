// The window of brisnel built from the same code, for tests and the start-up
// benchmark: it can look for the Japanese face in given places instead of
// the six fixed ones, and it reports facts of the open window on standard
// output once the first frame is on the screen.
//
//   window_probe [--japanese-font FILE]... [--no-japanese-font] [--report] [--quit-after-first-frame]

#include <imgui.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "main/window.hpp"

namespace {

const auto kStart = std::chrono::steady_clock::now();

void report_family(const char* name, ImFont* font) {
    std::printf("%s", name);
    const struct {
        const char* label;
        ImWchar c;
    } probes[] = {{"読", 0x8AAD}, {"○", 0x25CB}, {"△", 0x25B3}, {"−", 0x2212}, {"A", 'A'}};
    for (const auto& p : probes) std::printf(" %s=%d", p.label, font->FindGlyphNoFallback(p.c) != nullptr ? 1 : 0);
    std::printf(" size=%.0f\n", font->FontSize);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> fonts;
    bool fixed_fonts = true, report = false, quit = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--japanese-font" && i + 1 < argc) {
            fonts.emplace_back(argv[++i]);
            fixed_fonts = false;
        } else if (a == "--no-japanese-font") {
            fixed_fonts = false;
        } else if (a == "--report") {
            report = true;
        } else if (a == "--quit-after-first-frame") {
            quit = true;
        }
    }
    brisnel::main::WindowOptions options = brisnel::main::default_window_options();
    if (!fixed_fonts) options.font_files = fonts;
    options.after_frame = [&](const brisnel::main::FrameReport& frame) {
        if (frame.frame != 1) return;
        if (report) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStart).count();
            const ImFontAtlas* atlas = frame.atlas;
            std::printf("fonts %d atlas %dx%d\n", atlas->Fonts.Size, atlas->TexWidth, atlas->TexHeight);
            if (atlas->Fonts.Size >= 2) {
                report_family("proportional", atlas->Fonts[0]);
                report_family("monospace", atlas->Fonts[1]);
            }
            std::printf("first-frame-ms %.1f\n", ms);
            std::fflush(stdout);
        }
        if (quit) frame.close();
    };
    auto status = brisnel::main::run_window({}, options);
    if (!status) {
        const std::string text = status.error().report();
        std::fwrite(text.data(), 1, text.size(), stderr);
        return 1;
    }
    return 0;
}
