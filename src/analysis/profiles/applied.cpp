#include "analysis/profiles/applied.hpp"

#include <string_view>
#include <utility>

#include "analysis/profiles/reading.hpp"

namespace brisnel::analysis::profiles {

namespace {

constexpr std::string_view kAppliedKeys[] = {"read", "write", "values"};

Result<std::optional<Profile>> optional_profile(const json::Value* value) {
    if (!value) return std::optional<Profile>();
    auto profile = Profile::from_value(*value);
    if (!profile) return fail(profile.error());
    return std::optional<Profile>(std::move(*profile));
}

void write_optional(json::Writer& out, const std::optional<Profile>& profile) {
    if (profile) profile->write(out);
    else out.null();
}

}  // namespace

void write_applied(json::Writer& out, const Applied& applied) {
    out.begin_object();
    out.key("read");
    write_optional(out, applied.read);
    out.key("write");
    write_optional(out, applied.write);
    out.key("values");
    write_texts(out, applied.values);
    out.end_object();
}

Result<std::string> Applied::json() const {
    json::Writer out;
    write_applied(out, *this);
    return std::move(out).finish();
}

Result<Applied> Applied::from_value(const json::Value& value) {
    auto fields = json::Fields::of(value, kAppliedKeys, json::Unknown::Ignore, "struct Applied");
    if (!fields) return fail(fields.error());
    Applied applied;
    auto read = optional_profile(fields->optional("read"));
    if (!read) return fail(read.error());
    applied.read = std::move(*read);
    auto write = optional_profile(fields->optional("write"));
    if (!write) return fail(write.error());
    applied.write = std::move(*write);
    if (auto s = need(*fields, "values", texts_from_value, applied.values); !s) return fail(s.error());
    return applied;
}

}  // namespace brisnel::analysis::profiles
