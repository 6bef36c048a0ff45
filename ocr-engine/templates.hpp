#pragma once
// Learned glyph templates: what this page's own confident 0, O, 1, 2, 5 and
// 8 look like, used to re-decide 0 and O, 1, I and T, 8 and B, 5 and S, and
// 2 and Z in code-like words.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "glyph.hpp"
#include "image.hpp"
#include "recognize.hpp"

namespace brisnel::ocr_engine {

inline constexpr int template_rows = 16;
inline constexpr int template_columns = 12;
inline constexpr std::size_t template_samples = template_rows * template_columns;
using GlyphSample = std::array<std::uint8_t, template_samples>;

// One learned sample of a glyph.
struct GlyphTemplate {
    std::int32_t width = 0;
    std::int32_t height = 0;
    GlyphSample samples{};
};

// The characters templates are learned for, and the most kept of each.
inline constexpr std::string_view template_characters = "0O1258";
inline constexpr std::size_t max_templates = 32;

// A word box larger than a line of text can be (a merged block, a picture
// read as text) is neither learned from nor corrected.
inline constexpr std::int32_t max_word_height = 160;
inline constexpr std::int32_t max_word_width = 1'400;

// Codes and amounts the corrections look at have at most this many bytes.
inline constexpr std::size_t max_code_length = 32;

// The characters of a code are consecutive ink runs: the gap from one run
// to the next is at most half the height, but may always be this wide.
inline constexpr std::int32_t min_run_gap = 4;

// A glyph at least this many pixels high shows enough of its shape to be
// sampled and compared; smaller print is left to the recogniser.
inline constexpr std::int32_t shapely_glyph_height = 12;

// One list per template character, in the order learned.
struct TemplateLists {
    std::array<std::vector<GlyphTemplate>, 6> lists;
    // The list of c, which must be one of template_characters.
    std::vector<GlyphTemplate>& of(char c);
    const std::vector<GlyphTemplate>& of(char c) const;
};

// A word of the page as the recogniser read it, for learning.
struct PageWord {
    std::optional<Box> box;
    std::string text;
    float confidence = 0;
};

// The 16 x 12 sample of a glyph: row k from glyph row h (2k + 1) / 32,
// column l from glyph column w (2l + 1) / 24.
GlyphSample sample_glyph(const GlyphImage& glyph);

// The mean difference that stands for "no template of similar size": as far
// as two glyphs can differ.
inline constexpr int no_similar_template = 255;

// The smallest mean difference (sum / 192) of the sample to the templates of
// similar size (width and height each within 1); no_similar_template when
// there is none.
int smallest_mean_difference(const std::vector<GlyphTemplate>& list, const GlyphImage& glyph,
                             const GlyphSample& sample);

// Learns from the words read with confidence 85 or more.
void collect_templates(TemplateLists& templates, const std::vector<PageWord>& words, const Image& image);

// A glyph shaped like a 1: a flag at the far left on top, a stem right of a quarter.
bool is_one_shape(const GlyphImage& glyph);

// A capital I rather than this page's 1 (a plain bar or a serifed one).
bool is_capital_i(const TemplateLists& templates, const GlyphImage& glyph, const GlyphSample& sample);

// B, S, Z and I become 8, 5, 2 and 1 when two of the digit's templates of
// similar size match the glyph closely; any other character is returned as it is.
char check_confusable_letter(const TemplateLists& templates, char c, const GlyphImage& glyph);

// The position of an "O0" or "0O" pair that is one ring read as two
// characters, in a word whose ink runs are one fewer than its characters;
// -1 when there is none.
int find_ring_pair(const WordReading& word, const std::vector<InkRun>& runs);

// Re-decides the doubtful characters of a code-like word from its glyphs and
// the page's templates; the word's first reading when it changed the word,
// else empty.
std::string fix_with_templates(const TemplateLists& templates, WordReading& word, const Box& word_box,
                               const Image& image);

}  // namespace brisnel::ocr_engine
