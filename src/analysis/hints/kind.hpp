#pragma once
// What the cells of one column are expected to hold. Declared apart from the
// condition itself because number notations need it too: the kind decides
// which unit mark a figure carries.

#include <cstdint>

namespace brisnel::analysis::hints {

enum class Kind : std::uint8_t { any, digits, letters, alphanumeric, code, pattern, amount, rate, circle };

inline constexpr Kind kKinds[] = {Kind::any,     Kind::digits, Kind::letters, Kind::alphanumeric, Kind::code,
                                  Kind::pattern, Kind::amount, Kind::rate,    Kind::circle};

// The JSON name: "any", "digits", … "circle".
const char* name(Kind kind);
// The name shown everywhere a length is not: "指定なし" for `any`, else
// "数字", "英字", "英数字", "英数字 -/_", "桁別指定", "金額", "料率", "丸印".
const char* label(Kind kind);
// The name shown beside a length: "任意" for `any`, else as label().
const char* label_with_length(Kind kind);
// The recognition mode the OCR engine is asked for when a cell of this kind
// is re-read. Modes 6 and 7 belong to no kind.
std::uint32_t mode(Kind kind);

}  // namespace brisnel::analysis::hints
