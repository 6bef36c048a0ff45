#pragma once
// The PDF page worker: reads one page of a document and writes the answer to
// standard output: the page record's compact JSON behind its length (four
// bytes, little-endian), then the preview's RGBA pixels. Nothing is written
// unless the whole answer is ready.

#include <string>

#include "core/error.hpp"
#include "pdf/records.hpp"
#include "pdf/request.hpp"

namespace brisnel::workers {

inline constexpr int kMaxTextChars = 100'000;
inline constexpr const char* kTooManyChars = "ページ内の文字数が試作上限を超えています";

// The worker's body: the page read as asked, the answer written.
Status page_worker(const pdf::PageRequest& request);

// The page read as asked, with its preview unless only text was asked for;
// nothing is written.
Result<pdf::Page> read_requested(const pdf::PageRequest& request);

// Characters of the text layer that never become glyphs: controls, U+007F
// to U+009F, codes that are no Unicode scalar value, and every Unicode
// White_Space character.
bool text_layer_skips(unsigned int code);

// The answer's length field and JSON, and the whole answer written to
// standard output.
Result<std::string> answer_head(const pdf::Page& page);
Status write_answer(const pdf::Page& page);

}  // namespace brisnel::workers
