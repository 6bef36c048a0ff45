/*
 * Maps a column kind to its JSON name, its display labels and its recognition mode. The switches
 * have no default, so a compiler can warn of an enumerator without a case; the return after each
 * one serves only a value outside the enumeration and treats it as `any`.
 */
#include "analysis/hints/kind.hpp"

namespace brisnel::analysis::hints {

// Hint::write() puts this text into stored keys, so a changed spelling would no longer match them.
const char* name(Kind kind) {
    switch (kind) {
        case Kind::any: return "any";
        case Kind::digits: return "digits";
        case Kind::letters: return "letters";
        case Kind::alphanumeric: return "alphanumeric";
        case Kind::code: return "code";
        case Kind::pattern: return "pattern";
        case Kind::amount: return "amount";
        case Kind::rate: return "rate";
        case Kind::circle: return "circle";
    }
    return "any";
}

const char* label(Kind kind) {
    switch (kind) {
        case Kind::any: return "指定なし";
        case Kind::digits: return "数字";
        case Kind::letters: return "英字";
        case Kind::alphanumeric: return "英数字";
        case Kind::code: return "英数字 -/_";
        case Kind::pattern: return "桁別指定";
        case Kind::amount: return "金額";
        case Kind::rate: return "料率";
        case Kind::circle: return "丸印";
    }
    return "指定なし";
}

const char* label_with_length(Kind kind) { return kind == Kind::any ? "任意" : label(kind); }

std::uint32_t mode(Kind kind) {
    switch (kind) {
        case Kind::any: return 0;
        case Kind::digits: return 1;
        case Kind::letters: return 2;
        case Kind::alphanumeric: return 3;
        // Kinds that share a mode cannot be told apart by it afterwards.
        case Kind::code:
        case Kind::pattern: return 4;
        case Kind::amount:
        case Kind::rate: return 5;
        case Kind::circle: return 8;
    }
    return 0;
}

}  // namespace brisnel::analysis::hints
