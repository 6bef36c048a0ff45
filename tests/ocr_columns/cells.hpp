#pragma once
// The rendered cells and words of the column and correction tests, a
// scripted single-line recogniser, and a folder holding links to the
// recognition data for tests that use the real one.

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "columns.hpp"
#include "image.hpp"
#include "support/links.hpp"
#include "support/pgm.hpp"

namespace brisnel::ocr_cells {

using ocr_engine::Box;
using ocr_engine::GlyphImage;
using ocr_engine::Image;

// NAME.pgm from the rendered folder.
inline Image load(const std::string& name) {
    return brisnel::testing::load_pgm(std::string(BRISNEL_OCR_CELLS_DIR) + "/" + name + ".pgm");
}

// The boxes noted as "KIND NAME X0 Y0 X1 Y1" in NAME.txt.
inline std::map<std::string, Box> boxes(const std::string& page, const std::string& kind) {
    std::ifstream in(std::string(BRISNEL_OCR_CELLS_DIR) + "/" + page + ".txt");
    if (!in) throw std::runtime_error("no notes for " + page);
    std::map<std::string, Box> found;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string first, name;
        Box b;
        if (fields >> first >> name >> b.x0 >> b.y0 >> b.x1 >> b.y1 && first == kind) found[name] = b;
    }
    return found;
}

inline Box box_of(const std::string& page, const std::string& kind, const std::string& name) {
    auto all = boxes(page, kind);
    auto it = all.find(name);
    if (it == all.end()) throw std::runtime_error("no " + kind + " " + name + " on " + page);
    return it->second;
}

// Symbols spread evenly over the canvas content of a plain or clipped crop
// at the given scale, so that they map back inside the box.
inline std::vector<ocr_engine::RecognizedSymbol> spread(const std::string& text, const GlyphImage& canvas) {
    std::vector<ocr_engine::RecognizedSymbol> symbols;
    const int m = ocr_engine::crop_canvas_margin;
    const int inner = canvas.width - 2 * m;
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n; ++i) {
        // Keep clear of the 2-pixel margins at either end.
        const int span = inner * 8 / 10;
        const int left = m + inner / 10 + span * i / n, right = m + inner / 10 + span * (i + 1) / n;
        symbols.push_back({Box{left, m, right, canvas.height - m}, std::string(1, text[static_cast<std::size_t>(i)])});
    }
    return symbols;
}

// A recogniser that answers from a script and records what it was asked.
class ScriptedRecognizer : public ocr_engine::LineRecognizer {
public:
    struct Answer {
        std::string text;
        int confidence = 0;
    };

    bool starts_ok = true;
    bool whitelists_ok = true;
    int starts = 0;
    std::vector<std::string> whitelists;
    std::vector<GlyphImage> canvases;
    // Answers in order; when they run out, the fallback answers.
    std::deque<Answer> script;
    std::function<Answer(const GlyphImage&)> fallback = [](const GlyphImage&) { return Answer{}; };

    bool start() override {
        ++starts;
        return starts_ok;
    }
    bool set_whitelist(const std::string& characters) override {
        whitelists.push_back(characters);
        return whitelists_ok;
    }
    std::optional<ocr_engine::RecognizedLine> recognize(const GlyphImage& canvas) override {
        canvases.push_back(canvas);
        Answer a;
        if (!script.empty()) {
            a = script.front();
            script.pop_front();
        } else {
            a = fallback(canvas);
        }
        return ocr_engine::RecognizedLine{a.confidence, spread(a.text, canvas)};
    }
};

// A temporary working folder with the English and Japanese data;
// the process works in it while the object lives.
class DataFolder {
public:
    DataFolder() {
        namespace fs = std::filesystem;
        previous_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("brisnel-ocr-cells-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        for (const char* name : {"eng.traineddata", "jpn.traineddata"}) {
            if (!fs::exists(dir_ / name)) brisnel::testing::link_or_copy(fs::path(BRISNEL_TESSDATA) / name, dir_ / name);
        }
        fs::current_path(dir_);
    }
    ~DataFolder() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

private:
    std::filesystem::path previous_, dir_;
};

}  // namespace brisnel::ocr_cells
