#include "export/cp932.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/text.hpp"

namespace brisnel::export_::cp932 {

namespace {

constexpr std::uint16_t kIndex[11280] = {
#include "export/jis0208.inc"
};

constexpr unsigned kUserFirst = 8836, kUserLast = 10715;  // decoded to U+E000..U+E757

// The encoder's pointer per BMP code point plus one (0 for none): the first
// pointer of the index, leaving out 8272..8835, whose characters also have
// earlier codes.
const std::array<std::uint16_t, 0x10000>& pointers() {
    static const auto table = [] {
        auto t = std::make_unique<std::array<std::uint16_t, 0x10000>>();
        t->fill(0);
        for (unsigned p = 0; p < 11280; ++p) {
            if (p >= 8272 && p <= 8835) continue;
            const std::uint16_t c = kIndex[p];
            if (c != 0 && (*t)[c] == 0) (*t)[c] = static_cast<std::uint16_t>(p + 1);
        }
        return t;
    }();
    return *table;
}

bool encode_one(char32_t c, std::string& out) {
    if (c <= 0x80) {
        out += static_cast<char>(c);
        return true;
    }
    if (c == 0xA5) {
        out += '\x5C';
        return true;
    }
    if (c == 0x203E) {
        out += '\x7E';
        return true;
    }
    if (c >= 0xFF61 && c <= 0xFF9F) {
        out += static_cast<char>(c - 0xFF61 + 0xA1);
        return true;
    }
    if (c == 0x2212) c = 0xFF0D;
    if (c > 0xFFFF) return false;
    const unsigned stored = pointers()[c];
    if (stored == 0) return false;
    const unsigned pointer = stored - 1;
    const unsigned lead = pointer / 188, trail = pointer % 188;
    out += static_cast<char>(lead + (lead < 0x1F ? 0x81 : 0xC1));
    out += static_cast<char>(trail + (trail < 0x3F ? 0x40 : 0x41));
    return true;
}

}  // namespace

bool encode(std::string_view utf8, std::string& out) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto c = next_utf8(utf8, pos);
        if (!c || !encode_one(*c, out)) return false;
    }
    return true;
}

namespace {

// The decoder behind both forms: every malformed or unmapped sequence (and
// a lead byte at the very end) becomes U+FFFD, or ends the strict form.
std::optional<std::string> decode_with(std::string_view bytes, bool strict) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    unsigned lead = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (lead != 0) {
            const unsigned l = lead;
            lead = 0;
            if ((b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC)) {
                const unsigned pointer = (l - (l < 0xA0 ? 0x81 : 0xC1)) * 188 + b - (b < 0x7F ? 0x40 : 0x41);
                char32_t c = 0;
                if (pointer >= kUserFirst && pointer <= kUserLast) c = 0xE000 + pointer - kUserFirst;
                else if (pointer < 11280) c = kIndex[pointer];
                if (c != 0) {
                    append_utf8(out, c);
                    ++i;
                    continue;
                }
            }
            if (strict) return std::nullopt;
            append_utf8(out, 0xFFFD);
            // An ASCII byte after a bad lead is read again on its own.
            if (b >= 0x80) ++i;
            continue;
        }
        ++i;
        if (b <= 0x80) append_utf8(out, b);
        else if (b >= 0xA1 && b <= 0xDF) append_utf8(out, 0xFF61 - 0xA1 + b);
        else if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) lead = b;
        else if (strict) return std::nullopt;
        else append_utf8(out, 0xFFFD);
    }
    if (lead != 0) {
        if (strict) return std::nullopt;
        append_utf8(out, 0xFFFD);
    }
    return out;
}

}  // namespace

std::string decode(std::string_view bytes) { return *decode_with(bytes, false); }

std::optional<std::string> decode_strict(std::string_view bytes) { return decode_with(bytes, true); }

bool round_trip(std::string_view utf8, std::string& out) {
    // The encoder writes single bytes only outside the lead-byte ranges, so
    // the decoder reads each character's bytes apart from their neighbours:
    // decoding the whole text equals decoding character by character, which
    // needs no second buffer.
    const std::size_t mark = out.size();
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto c = next_utf8(utf8, pos);
        const std::size_t at = out.size();
        if (!c || !encode_one(*c, out)) {
            out.resize(mark);
            return false;
        }
        const auto b = static_cast<unsigned char>(out[at]);
        char32_t back;
        if (out.size() - at == 1) back = b <= 0x80 ? b : 0xFF61 - 0xA1 + b;
        else {
            const auto t = static_cast<unsigned char>(out[at + 1]);
            back = kIndex[(b - (b < 0xA0 ? 0x81 : 0xC1)) * 188 + t - (t < 0x7F ? 0x40 : 0x41)];
        }
        if (back != *c) {
            out.resize(mark);
            return false;
        }
    }
    return true;
}

}  // namespace brisnel::export_::cp932
