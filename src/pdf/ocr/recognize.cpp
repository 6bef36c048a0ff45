/*
 * Parses the text the engine prints in page mode and turns it into rows. parse_page_output takes
 * an optional skew from the first line and passes every other line to read_symbol, which checks it
 * and appends its glyphs to one shared list. When all lines are read, the list is grouped into
 * rows and each row is given the skew.
 */
#include "pdf/ocr/recognize.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/integer.hpp"
#include "core/text.hpp"
#include "pdf/lines.hpp"

namespace brisnel::pdf::ocr {

namespace {

// Confidence 59 marks a glyph for review, 60 does not.
constexpr int kReviewBelow = 60;
constexpr std::size_t kMaxInitialBytes = 32;

bool printable_ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// A line is "left top right bottom confidence text", optionally followed by a tab and a short
// ASCII string. One line can add several glyphs, or none if its text is only white space or
// control characters.
Status read_symbol(std::string_view line, std::uint32_t width, std::uint32_t height, std::vector<Glyph>& glyphs) {
    std::optional<std::string> initial;
    if (const auto tab = line.find('\t'); tab != std::string_view::npos) {
        const std::string_view first = line.substr(tab + 1);
        if (first.empty() || first.size() > kMaxInitialBytes || !printable_ascii(first))
            return fail("OCR再確認データが不正です");
        initial = std::string(first);
        line = line.substr(0, tab);
    }

    // Five numbers, each followed by one space; the text takes the rest.
    std::vector<std::string_view> fields;
    std::size_t pos = 0;
    // Splitting stops after the fifth space, so the text may itself contain spaces: "10 20 70 40
    // 55 a b" gives the numbers 10, 20, 70, 40, 55 and the text "a b".
    while (fields.size() < 5) {
        const auto space = line.find(' ', pos);
        if (space == std::string_view::npos) {
            fields.push_back(line.substr(pos));
            pos = std::string_view::npos;
            break;
        }
        fields.push_back(line.substr(pos, space - pos));
        pos = space + 1;
    }
    const bool has_text = pos != std::string_view::npos;

    std::uint32_t box[4];
    for (int i = 0; i < 4; ++i) {
        if (static_cast<std::size_t>(i) >= fields.size()) return fail("OCR座標がありません");
        auto v = parse_int<std::uint32_t>(fields[i]);
        if (!v) return fail(v.error());
        box[i] = *v;
    }
    const auto [left, top, right, bottom] = box;
    // These four tests together put the whole box inside the image and keep bottom - top below
    // from wrapping. An empty box, with left equal to right, passes.
    if (right > width || left > right || bottom > height || top > bottom) return fail("OCR座標が範囲外です");
    if (fields.size() < 5) return fail("OCR座標がありません");
    auto confidence = parse_int<std::uint32_t>(fields[4]);
    if (!confidence) return fail(confidence.error());
    if (!has_text) return fail("OCR文字がありません");
    const std::string_view text = line.substr(pos);

    std::vector<char32_t> chars;
    for (std::size_t p = 0; p < text.size();) {
        auto c = next_utf8(text, p);
        const char32_t ch = c.value_or(U'\uFFFD');
        if (!is_white_space(ch) && !is_control(ch)) chars.push_back(ch);
    }
    const float n = static_cast<float>(std::max<std::size_t>(chars.size(), 1));
    // The box is shared equally among the characters: three in a box from 10 to 70 get 10-30,
    // 30-50 and 50-70. The divisor is at least 1, so a line without characters does not divide by
    // zero.
    const float w = (static_cast<float>(right) - static_cast<float>(left)) / n;
    const float y = (static_cast<float>(top) + static_cast<float>(bottom)) / 2.0f;
    const float h = std::max(static_cast<float>(bottom - top), 1.0f);
    for (std::size_t k = 0; k < chars.size(); ++k) {
        // The list grows over all lines, so this limits the page and not the single symbol.
        if (glyphs.size() >= kMaxPageGlyphs) return fail("OCR文字数が試作上限を超えています");
        Glyph g;
        g.ch = chars[k];
        g.left = static_cast<float>(left) + static_cast<float>(k) * w;
        g.right = g.left + w;
        g.y = y;
        g.height = h;
        g.review = *confidence < kReviewBelow;
        // The string after the tab belongs to the symbol as a whole and goes to its first glyph
        // only.
        if (k == 0) g.initial = initial;
        if (!std::isfinite(g.left) || !std::isfinite(g.right)) continue;
        glyphs.push_back(std::move(g));
    }
    return {};
}

}  // namespace

Result<std::vector<Row>> parse_page_output(std::string_view output, std::uint32_t width, std::uint32_t height) {
    const auto lines_of = split_lines(output);
    std::int32_t skew = 0;
    std::vector<Glyph> glyphs;
    for (std::size_t i = 0; i < lines_of.size(); ++i) {
        const std::string_view line = lines_of[i];
        if (i == 0 && line.size() > 4 && line.starts_with("skew ")) {
            auto v = parse_int<std::int32_t>(line.substr(5));
            if (!v) return fail(v.error());
            if (*v < -kMaxSkew || *v > kMaxSkew) return fail("傾きが範囲外です");
            skew = *v;
            continue;
        }
        if (auto s = read_symbol(line, width, height, glyphs); !s) return fail(s.error());
    }
    auto rows = lines(std::move(glyphs), static_cast<float>(height), static_cast<float>(width), true);
    // The skew travels only on the rows; a page without rows loses it, and align_preview then
    // leaves the picture unturned.
    for (auto& row : rows) row.skew = skew;
    return rows;
}

}  // namespace brisnel::pdf::ocr
