#pragma once
// Loader of the rendered OCR test pages: NAME.pgm (binary grey) and NAME.txt,
// whose lines tell what the page holds ("rule_h Y X0 X1 T", "cross X Y", ...).

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "image.hpp"
#include "support/pgm.hpp"

namespace brisnel::ocr_fixtures {

inline std::string fixture_path(const std::string& name, const char* extension) {
    return std::string(BRISNEL_OCR_FIXTURE_DIR) + "/" + name + extension;
}

// The page NAME.pgm; throws when it is missing or not a binary 8-bit PGM.
inline ocr_engine::Image load_page(const std::string& name) {
    return brisnel::testing::load_pgm(fixture_path(name, ".pgm"));
}

// The lines of NAME.txt that start with the given word, split at blanks
// after that word.
inline std::vector<std::vector<std::string>> notes(const std::string& name, const std::string& word) {
    std::ifstream in(fixture_path(name, ".txt"));
    if (!in) throw std::runtime_error("no notes for page " + name);
    std::vector<std::vector<std::string>> found;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string first;
        if (!(fields >> first) || first != word) continue;
        std::vector<std::string> rest;
        for (std::string f; fields >> f;) rest.push_back(f);
        found.push_back(std::move(rest));
    }
    return found;
}

}  // namespace brisnel::ocr_fixtures
