#pragma once
// What the readers of the profile records share: taking a member that must
// be given or may be missing.

#include <string_view>
#include <utility>

#include "core/error.hpp"
#include "core/json.hpp"

namespace brisnel::analysis::profiles {

// Reads the member `key` with `read` into `into`; "missing field `key`"
// when it is absent.
template <class T, class F>
Status need(const json::Fields& fields, std::string_view key, F&& read, T& into) {
    auto member = fields.required(key);
    if (!member) return fail(member.error());
    Result<T> value = read(**member);
    if (!value) return fail(value.error());
    into = std::move(*value);
    return {};
}

// The same for a member that may be missing: `into` then stays as it is.
template <class T, class F>
Status take(const json::Fields& fields, std::string_view key, F&& read, T& into) {
    const json::Value* member = fields.get(key);
    if (!member) return {};
    Result<T> value = read(*member);
    if (!value) return fail(value.error());
    into = std::move(*value);
    return {};
}

}  // namespace brisnel::analysis::profiles
