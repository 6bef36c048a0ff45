/*
 * Keeps the writers and readers of the per-column lists side by side, so that both users of these
 * lists share one JSON form; a change to one direction needs the same change in the other.
 */
#include "analysis/columns.hpp"

namespace brisnel::analysis {

void write_text_list(json::Writer& out, const std::vector<std::string>& texts) {
    out.begin_array();
    for (const std::string& text : texts) out.string(text);
    out.end_array();
}

// Writes members, not a value of its own: the caller must have an object open, to which this adds
// none, one or two keys.
void write_ignored_and_hints(json::Writer& out, const std::vector<bool>& ignored,
                             const std::vector<hints::Hint>& hints) {
    if (!ignored.empty()) {
        out.key("ignored").begin_array();
        for (bool column : ignored) out.boolean(column);
        out.end_array();
    }
    if (!hints.empty()) {
        out.key("hints").begin_array();
        for (const hints::Hint& hint : hints) hint.write(out);
        out.end_array();
    }
}

Result<std::vector<std::string>> text_list(const json::Value& value) {
    return json::as_array<std::string>(value, json::as_string);
}

Result<std::vector<bool>> flag_list(const json::Value& value) { return json::as_array<bool>(value, json::as_bool); }

// The elements are read by `Hint::from_value`, the counterpart of the `Hint::write` used above.
Result<std::vector<hints::Hint>> hint_list(const json::Value& value) {
    return json::as_array<hints::Hint>(value, hints::Hint::from_value);
}

}  // namespace brisnel::analysis
