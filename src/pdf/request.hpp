#pragma once
// What the page worker is asked for one page.

#include <cstdint>
#include <filesystem>

namespace brisnel::pdf {

struct PageRequest {
    std::filesystem::path document;
    std::uint16_t page = 0;  // from 0
    bool rows = true;        // the rows wanted, not only the preview ("--image-only" when not)
    bool text_only = false;  // the rows without the preview ("--text-only")
    bool ocr = false;        // every page through the OCR engine ("--ocr")

    bool operator==(const PageRequest&) const = default;
};

}  // namespace brisnel::pdf
