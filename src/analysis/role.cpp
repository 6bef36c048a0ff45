/*
 * Turns a role into its stored and its shown name and reads it back; since reading accepts the
 * exact name, a spelling changed in name() would no longer match roles already stored.
 */
#include "analysis/role.hpp"

#include <utility>

#include "analysis/hints/variant.hpp"

namespace brisnel::analysis {

const char* name(Role role) {
    switch (role) {
        case Role::Detail: return "Detail";
        case Role::Cover: return "Cover";
        case Role::Skip: return "Skip";
    }
    // Reached by a value outside the three enumerators, such as one made by a cast, which then
    // counts as Detail here and in label().
    return "Detail";
}

const char* label(Role role) {
    switch (role) {
        case Role::Detail: return "明細";
        case Role::Cover: return "表紙";
        case Role::Skip: return "除外";
    }
    return "明細";
}

void write_role(json::Writer& out, Role role) { out.string(name(role)); }

Result<std::string> role_json(Role role, json::Style style) {
    json::Writer out(style);
    write_role(out, role);
    return std::move(out).finish();
}

Result<Role> role_from_value(const json::Value& value) { return hints::read_variant(value, kRoles, "enum Role"); }

Result<Role> read_role(std::string_view text) {
    auto value = json::parse(text);
    if (!value) return fail(value.error());
    return role_from_value(*value);
}

}  // namespace brisnel::analysis
