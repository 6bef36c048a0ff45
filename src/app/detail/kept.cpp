/*
 * Walks a parsed JSON tree depth first and writes each node to a single writer, so nested arrays
 * and objects come out in place. Nothing is returned on the way down; the result or its error is
 * taken once, at the end.
 */
#include "app/detail/kept.hpp"

namespace brisnel::app::detail {

namespace {

// The reader limits nesting, so the recursion is bounded.
void emit(json::Writer& out, const json::Value& v) {
    switch (v.kind) {
        case json::Kind::Null: out.null(); break;
        case json::Kind::Bool: out.boolean(v.boolean); break;
        // Copying the literal keeps every digit: 1.50 stays 1.50, and a long integer is not
        // rounded through a double.
        case json::Kind::Number: out.raw(v.text); break;
        case json::Kind::String: out.string(v.text); break;
        case json::Kind::Array:
            out.begin_array();
            for (const auto& item : v.items) emit(out, item);
            out.end_array();
            break;
        case json::Kind::Object:
            out.begin_object();
            for (const auto& [key, member] : v.members) {
                out.key(key);
                emit(out, member);
            }
            out.end_object();
            break;
    }
}

}  // namespace

Result<std::string> compact_text(const json::Value& value) {
    json::Writer out;
    emit(out, value);
    return std::move(out).finish();
}

}  // namespace brisnel::app::detail
