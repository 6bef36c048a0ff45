#pragma once
// Reading a binary 8-bit grey PGM into the OCR engine's page image.

#include <fstream>
#include <stdexcept>
#include <string>

#include "image.hpp"

namespace brisnel::testing {

// Throws when the file is missing, not a binary 8-bit PGM, or short.
inline ocr_engine::Image load_pgm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    unsigned width = 0, height = 0, depth = 0;
    if (!(in >> magic >> width >> height >> depth) || magic != "P5" || depth != 255)
        throw std::runtime_error("not a binary grey PGM: " + path);
    in.get();
    ocr_engine::Image image(width, height);
    in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
    if (!in) throw std::runtime_error("short PGM: " + path);
    return image;
}

}  // namespace brisnel::testing
