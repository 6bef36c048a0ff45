#pragma once
// Fuzz harnesses: each takes any bytes, hands them to one reader of
// untrusted input and checks what must hold of its result. A harness that
// finds a fault aborts, so the fuzzer, the sanitizers and the replay test
// all see it alike. The first byte of the input chooses among variants
// (which record, which flags); the rest is the input itself.

#include <cstdint>
#include <span>
#include <string_view>

namespace brisnel::fuzz {

using Bytes = std::span<const std::uint8_t>;

// The strict JSON readers of every record: whatever reads is written,
// read and written again, and the two writes must be the same text.
void records(Bytes input);
// The window's judgement of a page worker's answer.
void page_answer(Bytes input);
// The column worker's reading of the engine's lines, and the window's
// reading of the column worker's answer (with its round trip).
void column_answer(Bytes input);
// The PNG and JPEG loader, EXIF orientation included, and the preview.
void image(Bytes input);
// The OCR engine's reading of its binary request and command line.
void engine_request(Bytes input);
// The PDF page worker on a document of these bytes (PDFium loaded, no OCR
// engine to run).
void pdf_worker(Bytes input);

struct Harness {
    std::string_view name;
    void (*run)(Bytes);
};

inline constexpr Harness kHarnesses[] = {
    {"records", records},       {"page_answer", page_answer},       {"column_answer", column_answer},
    {"image", image},           {"engine_request", engine_request}, {"pdf_worker", pdf_worker},
};

}  // namespace brisnel::fuzz
