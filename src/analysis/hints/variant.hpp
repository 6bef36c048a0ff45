#pragma once
// Reading a choice without data from JSON: its name as a string, matched
// exactly, or an object whose only key is the name and whose value is null
// ({"required": null}), the form other writers use for such values.

#include <array>
#include <cstddef>
#include <string_view>

#include "core/error.hpp"
#include "core/json.hpp"

namespace brisnel::analysis::hints {

// `all` lists every value in declared order; name(E) gives its JSON name;
// `what` names the type in type errors ("enum Policy").
template <class E, std::size_t N>
Result<E> read_variant(const json::Value& v, const E (&all)[N], std::string_view what) {
    std::string_view given;
    const json::Value* payload = nullptr;
    if (v.kind == json::Kind::String) {
        given = v.text;
    } else if (v.kind == json::Kind::Object && v.members.size() == 1) {
        given = v.members[0].first;
        payload = &v.members[0].second;
    } else {
        return fail(json::invalid_type(v, what));
    }
    std::array<std::string_view, N> names;
    for (std::size_t i = 0; i < N; ++i) {
        names[i] = name(all[i]);
        if (given != names[i]) continue;
        if (payload && payload->kind != json::Kind::Null) return fail(json::invalid_type(*payload, "unit"));
        return all[i];
    }
    return fail(json::unknown_variant(given, names, v));
}

}  // namespace brisnel::analysis::hints
