#include "templates.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "correct.hpp"

namespace brisnel::ocr_engine {

namespace {

// Ink of a glyph, as the ring classes see it.
constexpr int ink_below = 165;

// Only words the recogniser read with at least this confidence teach the
// page what its digits and O's look like; a doubtful word could teach a
// wrong shape.
constexpr float learning_confidence = 85.0f;

// A glyph whose mean difference from this page's 1s is below this looks
// like one of them, so it is no capital I.
constexpr int like_a_one = 42;

// A capital I is told from a 1 only when the page has learned at least this
// many 1s of its height, a letter becomes its digit only when the digit has
// at least this many templates, and only when this many of them match
// closely: one template may be a misread.
constexpr std::size_t templates_needed = 2;

// A close match: summed differences of the 192 samples at most this, a mean
// difference below 16 levels.
constexpr int close_match_sum = 3'071;

// A word read with more confidence than this is not searched for one ring
// read as the two characters O and 0.
constexpr std::int32_t ring_pair_confidence = 79;

// The mean differences that decide between 0 and O: closer than this to
// the page's zeros ...
constexpr int zero_like = 23;
// ... and by this margin closer to the zeros than to the O's (or the
// reverse) ...
constexpr int template_margin = 12;
// ... or, with a digit in the word, this close to the zeros alone ...
constexpr int very_zero_like = 12;
// ... or this close to the page's O's ...
constexpr int o_like = 17;
// ... while a plain ring this far from the zeros, in a word that also holds
// a slashed zero, is an O.
constexpr int far_from_zeros = 41;

// A wide ring is an O beside the word's zeros when it is at least this many
// pixels (and a tenth) wider than the narrowest of them; the same margin
// tells a zero from the word's wider O's.
constexpr std::int32_t ring_width_margin = 2;

// Widths before any narrow (or wide) ring of the word was measured.
constexpr std::int32_t no_narrow_ring = 2'000;
constexpr std::int32_t no_wide_ring = 0;

// A ring read as two characters is looked for only in words of at least
// this many ink runs.
constexpr std::size_t min_ring_pair_runs = 3;

// A ring pair's symbols may start or end this many pixels beyond its ink.
constexpr std::int32_t ring_pair_slack = 2;

// Codes are at least this many bytes long.
constexpr std::size_t min_code_length = 3;

// Words taught from are at least this many characters long.
constexpr std::size_t min_learned_length = 2;

bool ink(const GlyphImage& g, std::int32_t x, std::int32_t y) {
    return g.pixels[static_cast<std::size_t>(y) * g.width + x] < ink_below;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }
bool is_letter(char c) { return is_capital(c) || (c >= 'a' && c <= 'z'); }

bool similar_size(const GlyphTemplate& t, const GlyphImage& g) {
    return std::abs(t.width - g.width) <= 1 && std::abs(t.height - g.height) <= 1;
}

int summed_difference(const GlyphSample& a, const GlyphSample& b) {
    int sum = 0;
    for (std::size_t i = 0; i < template_samples; ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return sum;
}

Box run_box(const InkRun& run) { return Box{run.x0, run.y0, run.x1, run.y1}; }

bool overlaps(const InkRun& run, const SymbolBox& symbol) { return run.x0 < symbol.right && symbol.left < run.x1; }

std::size_t slot(char c) {
    const std::size_t at = template_characters.find(c);
    return at == std::string_view::npos ? 0 : at;
}

}  // namespace

std::vector<GlyphTemplate>& TemplateLists::of(char c) { return lists[slot(c)]; }
const std::vector<GlyphTemplate>& TemplateLists::of(char c) const { return lists[slot(c)]; }

GlyphSample sample_glyph(const GlyphImage& glyph) {
    GlyphSample s{};
    if (glyph.width <= 0 || glyph.height <= 0) return s;
    for (int k = 0; k < template_rows; ++k) {
        // The centre of the k-th of template_rows equal bands.
        const std::int64_t row = static_cast<std::int64_t>(glyph.height) * (2 * k + 1) / (2 * template_rows);
        for (int l = 0; l < template_columns; ++l) {
            const std::int64_t column = static_cast<std::int64_t>(glyph.width) * (2 * l + 1) / (2 * template_columns);
            s[static_cast<std::size_t>(k * template_columns + l)] =
                glyph.pixels[static_cast<std::size_t>(row * glyph.width + column)];
        }
    }
    return s;
}

int smallest_mean_difference(const std::vector<GlyphTemplate>& list, const GlyphImage& glyph,
                             const GlyphSample& sample) {
    int best = no_similar_template;
    for (const GlyphTemplate& t : list) {
        if (!similar_size(t, glyph)) continue;
        best = std::min(best, summed_difference(t.samples, sample) / static_cast<int>(template_samples));
    }
    return best;
}

// The proportions: a glyph at least a quarter as wide as high and no wider
// than high; over its top three quarters, a row of the top third counts as
// the flag when its ink starts within the left fifth, a lower row counts as
// the stem when its ink starts right of the left quarter; a 1 has a flag
// and a stem over at least a third of its height.
bool is_one_shape(const GlyphImage& glyph) {
    const std::int32_t w = glyph.width, h = glyph.height;
    if (!(h > 1 && 4 * w >= h && h >= w)) return false;
    int flag = 0, stem = 0;
    for (std::int32_t row = 0; row < 3 * h / 4; ++row) {
        std::int32_t first = w;
        for (std::int32_t x = 0; x < w; ++x) {
            if (ink(glyph, x, row)) {
                first = x;
                break;
            }
        }
        if (row < h / 3) {
            if (5 * first < w) ++flag;
        } else if (4 * first >= w && first < w) {
            ++stem;
        }
    }
    return flag >= 1 && 3 * stem >= h;
}

// A capital I is no wider than four fifths of its height; each row holds one
// centred stretch of ink; a plain I is five times as high as wide and never
// narrow (half its width or less), a serifed I has wide rows (three quarters
// of its width) in its top and bottom fifths and is narrow over two thirds.
bool is_capital_i(const TemplateLists& templates, const GlyphImage& glyph, const GlyphSample& sample) {
    const std::int32_t w = glyph.width, h = glyph.height;
    const auto& ones = templates.of('1');
    if (!(h >= shapely_glyph_height && 4 * h >= 5 * w) || ones.empty()) return false;
    if (smallest_mean_difference(ones, glyph, sample) < like_a_one) return false;
    const auto alike = std::count_if(ones.begin(), ones.end(), [&](const GlyphTemplate& t) {
        return std::abs(t.height - h) <= 1 && 4 * t.width >= t.height;
    });
    if (static_cast<std::size_t>(alike) < templates_needed) return false;
    int narrow = 0, wide_top = 0, wide_bottom = 0;
    for (std::int32_t row = 0; row < h; ++row) {
        std::int32_t first = -1, last = -1, count = 0;
        for (std::int32_t x = 0; x < w; ++x) {
            if (!ink(glyph, x, row)) continue;
            if (first < 0) first = x;
            last = x;
            ++count;
        }
        if (first < 0 || count != last - first + 1) return false;  // one contiguous stretch
        if (std::abs(first + last + 1 - w) >= 2) return false;      // centred
        if (2 * count <= w) ++narrow;
        if (4 * count >= 3 * w) {
            if (5 * row < h) ++wide_top;
            if (5 * row >= 4 * h) ++wide_bottom;
        }
    }
    if (h >= 5 * w && narrow == 0) return true;
    if (wide_top > 0 && wide_bottom > 0) return 3 * narrow >= 2 * h;
    return false;
}

char check_confusable_letter(const TemplateLists& templates, char c, const GlyphImage& glyph) {
    char digit = 0;
    switch (c) {
        case 'B': digit = '8'; break;
        case 'S': digit = '5'; break;
        case 'Z': digit = '2'; break;
        case 'I': digit = '1'; break;
        default: return c;
    }
    const auto& list = templates.of(digit);
    if (list.size() < templates_needed) return c;
    if (c == 'I') {
        const std::int32_t w = glyph.width, h = glyph.height;
        if (!(h >= 2 && 4 * w >= h && w <= h && is_one_shape(glyph))) return c;
    }
    const GlyphSample sample = sample_glyph(glyph);
    std::size_t close = 0;
    for (const GlyphTemplate& t : list) {
        if (!similar_size(t, glyph)) continue;
        if (summed_difference(t.samples, sample) <= close_match_sum && ++close == templates_needed) return digit;
    }
    return c;
}

void collect_templates(TemplateLists& templates, const std::vector<PageWord>& words, const Image& image) {
    const std::int64_t width = image.width, height = image.height;
    for (const PageWord& word : words) {
        if (!(word.confidence >= learning_confidence) || !word.box) continue;
        const Box& b = *word.box;
        if (b.x0 < 0 || b.y0 < 0 || b.x1 > width || b.y1 > height || b.x0 >= b.x1 || b.y0 >= b.y1) continue;
        if (b.y1 - b.y0 > max_word_height || b.x1 - b.x0 > max_word_width) continue;
        const std::string& t = word.text;
        if (t.size() < min_learned_length || t.size() > max_code_length) continue;
        const bool digits = std::all_of(t.begin(), t.end(), is_digit);
        const bool capitals = std::all_of(t.begin(), t.end(), is_capital);
        if (!digits && !capitals) continue;
        const std::string_view candidates = digits ? "01258" : "O";
        if (t.find_first_of(candidates) == std::string::npos) continue;
        const std::vector<InkRun> runs = split_ink_columns(image, b);
        if (runs.size() != t.size()) continue;
        for (std::size_t i = 0; i < t.size(); ++i) {
            const char c = t[i];
            if (candidates.find(c) == std::string_view::npos || t.find(c) != i) continue;
            std::vector<GlyphTemplate>& list = templates.of(c);
            if (list.size() >= max_templates) continue;
            GlyphImage glyph = crop_glyph(image, run_box(runs[i]));
            if (!(glyph.height >= shapely_glyph_height && glyph.width > 1)) continue;
            const GlyphTemplate sampled{glyph.width, glyph.height, sample_glyph(glyph)};
            bool keep = false;
            switch (c) {
                case '0': {
                    // A slashed zero is learned with its slash, as sampled.
                    keep = classify_ring(glyph) == ring_narrow || clear_ring_interior(glyph);
                    break;
                }
                case 'O': {
                    const int cls = classify_ring(glyph);
                    keep = cls == ring_wide || cls == ring_very_narrow;
                    break;
                }
                case '1': keep = is_one_shape(glyph); break;
                default: keep = true; break;
            }
            if (keep) list.push_back(sampled);
        }
    }
}

int find_ring_pair(const WordReading& word, const std::vector<InkRun>& runs) {
    const std::string& t = word.text;
    const std::size_t first_other = t.find_first_not_of('0');
    if (first_other == std::string::npos) return -1;
    const std::size_t n = std::min(t.size(), word.symbols.size());
    for (std::size_t i = std::max<std::size_t>(1, first_other); i < runs.size() && i + 1 < n; ++i) {
        const bool pair = (t[i] == 'O' && t[i + 1] == '0') || (t[i] == '0' && t[i + 1] == 'O');
        if (!pair) continue;
        const SymbolBox& a = word.symbols[i];
        const SymbolBox& b = word.symbols[i + 1];
        const InkRun& run = runs[i];
        const std::int64_t v = static_cast<std::int64_t>(std::min({a.right, b.right, run.x1})) -
                               std::max({a.left, b.left, run.x0});
        const std::int64_t narrower = std::min(a.right - a.left, b.right - b.left);
        // The ink run covers two thirds of the narrower symbol and the
        // symbols cover a third of the run: one glyph under both.
        if (3 * v >= 2 * narrower && 3 * v >= run.x1 - run.x0 && a.left >= run.x0 - ring_pair_slack &&
            run.x1 + ring_pair_slack >= b.right) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

namespace {

struct RingRecord {
    int ring = ring_none;
    bool slashed = false;
    int d0 = no_similar_template;
    int dO = no_similar_template;
};

}  // namespace

std::string fix_with_templates(const TemplateLists& templates, WordReading& word, const Box& word_box,
                               const Image& image) {
    const std::string& t = word.text;
    const std::size_t n = t.size();
    if (n < min_code_length || n > max_code_length || n != word.symbols.size()) return {};
    constexpr std::string_view allowed = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_/";
    if (t.find_first_not_of(allowed) != std::string::npos) return {};
    if (t.find_first_of("0169BIOQSTZ") == std::string::npos) return {};
    if (std::none_of(t.begin(), t.end(), is_letter)) return {};
    const bool has_digit = std::any_of(t.begin(), t.end(), is_digit);
    if (!has_digit && !std::all_of(t.begin(), t.end(), is_capital)) return {};

    std::string candidate = t;
    const std::vector<InkRun> runs = split_ink_columns(image, word_box);
    int pair = -1;
    if (runs.size() >= min_ring_pair_runs && runs.size() == n - 1 && word.confidence <= ring_pair_confidence) {
        pair = find_ring_pair(word, runs);
        if (pair >= 0) candidate.erase(static_cast<std::size_t>(pair), 1);
    }
    if (runs.size() != candidate.size()) return {};
    const std::int32_t step = std::max(min_run_gap, (word_box.y1 - word_box.y0) / 2);
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const std::size_t s = (pair >= 0 && k > static_cast<std::size_t>(pair)) ? k + 1 : k;
        if (!overlaps(runs[k], word.symbols[s])) return {};
        if (k > 0 && runs[k].x0 - runs[k - 1].x1 > step) return {};
    }

    std::string output = candidate;
    std::int32_t narrowest_narrow = no_narrow_ring, widest_wide = no_wide_ring;
    bool slashed_seen = false;
    std::vector<RingRecord> rings(candidate.size());
    for (std::size_t k = 0; k < candidate.size(); ++k) {
        GlyphImage glyph = crop_glyph(image, run_box(runs[k]));
        const char c = candidate[k];
        if (glyph.height >= shapely_glyph_height && (has_digit || c == 'I')) {
            if ((c == '1' || c == 'T') && is_capital_i(templates, glyph, sample_glyph(glyph))) {
                output[k] = 'I';
            } else {
                output[k] = check_confusable_letter(templates, c, glyph);
            }
        }
        // Ring-like characters in glyphs that are tall enough, more than a few
        // pixels wide and not wider than a ring stands.
        if (std::string_view("0OQ96").find(c) != std::string_view::npos && glyph.height >= shapely_glyph_height &&
            glyph.width > 5 && 11 * glyph.height >= 10 * glyph.width) {
            RingRecord& r = rings[k];
            const GlyphSample sample = sample_glyph(glyph);
            r.d0 = smallest_mean_difference(templates.of('0'), glyph, sample);
            r.dO = smallest_mean_difference(templates.of('O'), glyph, sample);
            close_stroke_gaps(glyph, true);
            r.ring = classify_ring(glyph);
            if (r.ring == ring_none && clear_ring_interior(glyph) && classify_ring(glyph) == ring_very_narrow) {
                r.ring = ring_narrow;
                r.slashed = true;
                slashed_seen = true;
            }
            if (r.ring == ring_narrow) narrowest_narrow = std::min(narrowest_narrow, glyph.width);
            if (r.ring == ring_wide) widest_wide = std::max(widest_wide, glyph.width);
        }
    }

    if (pair >= 0) {
        const int ring = rings[static_cast<std::size_t>(pair)].ring;
        if (ring == ring_very_narrow || ring == ring_wide) output[static_cast<std::size_t>(pair)] = 'O';
        else if (ring == ring_narrow) output[static_cast<std::size_t>(pair)] = '0';
        else return {};
    }

    // Leading zeros are never re-decided.
    const std::size_t from = candidate.find_first_not_of('0');
    for (std::size_t k = from == std::string::npos ? candidate.size() : from; k < candidate.size(); ++k) {
        const RingRecord& r = rings[k];
        const int w = runs[k].x1 - runs[k].x0;
        const bool like_zero = r.d0 < zero_like && r.d0 + template_margin < r.dO;
        const char c = output[k];
        if (r.ring == ring_narrow && c != '0') {
            const bool wider_o_seen = widest_wide >= w + ring_width_margin && 10 * widest_wide >= 11 * w;
            if ((c == 'O' && (wider_o_seen || ((r.d0 < very_zero_like || has_digit) && like_zero))) ||
                (r.slashed && (has_digit || like_zero))) {
                output[k] = '0';
            }
            continue;
        }
        if (c != '0') continue;
        if (r.ring == ring_wide && w >= narrowest_narrow + ring_width_margin && 10 * w >= 11 * narrowest_narrow) {
            output[k] = 'O';
            continue;
        }
        if (r.ring == ring_very_narrow || r.ring == ring_wide) {
            if (r.dO <= o_like) {
                if (r.dO + template_margin < r.d0) output[k] = 'O';
            } else if (r.ring == ring_very_narrow && slashed_seen && r.d0 >= far_from_zeros) {
                output[k] = 'O';
            }
        }
    }

    if (output == t || std::none_of(output.begin(), output.end(), is_letter)) return {};
    std::string first_reading = t;
    if (pair >= 0) {
        const std::size_t p = static_cast<std::size_t>(pair);
        word.symbols.erase(word.symbols.begin() + static_cast<std::ptrdiff_t>(p));
        word.symbols[p].left = runs[p].x0;
        word.symbols[p].right = runs[p].x1;
    }
    word.text = output;
    for (std::size_t k = 0; k < output.size(); ++k) word.symbols[k].text = std::string(1, output[k]);
    word.confidence = std::min(word.confidence, doubted_confidence);
    return first_reading;
}

}  // namespace brisnel::ocr_engine
