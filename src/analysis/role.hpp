#pragma once
// What the rows of a table layout are: statement lines, cover values or
// rows left out. Both a layout's rule and a reading profile's format carry
// one, so it stands apart from either.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "core/json.hpp"

namespace brisnel::analysis {

enum class Role : std::uint8_t { Detail, Cover, Skip };

inline constexpr Role kRoles[] = {Role::Detail, Role::Cover, Role::Skip};

// The JSON name: "Detail", "Cover", "Skip".
const char* name(Role role);
// The name shown: "明細", "表紙", "除外".
const char* label(Role role);

// A role is written as its name in a JSON string, in either style; it is
// read from the exact name (letter case included) or from an object whose
// only key is the name and whose value is null.
void write_role(json::Writer& out, Role role);
Result<std::string> role_json(Role role, json::Style style = json::Style::Compact);
Result<Role> role_from_value(const json::Value& value);
Result<Role> read_role(std::string_view text);

}  // namespace brisnel::analysis
