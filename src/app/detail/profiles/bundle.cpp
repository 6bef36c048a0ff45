/*
 * Turns a settings document into a schema number and two lists of entries, and back again. Entries
 * are not interpreted: each is reduced to compact JSON text on reading and put back verbatim on
 * writing. Reading checks only the shape, so callers run the schema and size checks as a second
 * step before using the result.
 */
#include "app/detail/profiles/bundle.hpp"

#include "core/json.hpp"

namespace brisnel::app::detail::profiles {

namespace {

template <class T>
Result<std::vector<T>> texts(const json::Value& list) {
    // Any JSON value is accepted as an entry, since only its text is kept; an entry that cannot be
    // written back fails with the writer's error.
    return json::as_array<T>(list, [](const json::Value& item) -> Result<T> {
        auto text = json::compact_text(item);
        if (!text) return fail(text.error());
        return T{std::move(*text)};
    });
}

}  // namespace

Result<Bundle> Bundle::read(std::string_view text) {
    auto parsed = json::parse(text);
    if (!parsed) return fail(parsed.error());
    auto fields = json::Fields::of(*parsed, {"schema", "profiles", "pairs"}, json::Unknown::Refuse, "struct Bundle");
    if (!fields) return fail(fields.error());
    Bundle bundle;
    auto schema = fields->required("schema");
    if (!schema) return fail(schema.error());
    auto number = json::as_int<std::uint32_t>(**schema);
    if (!number) return fail(number.error());
    bundle.schema = *number;
    auto profiles = fields->required("profiles");
    if (!profiles) return fail(profiles.error());
    auto profile_texts = texts<Profile>(**profiles);
    if (!profile_texts) return fail(profile_texts.error());
    bundle.profiles = std::move(*profile_texts);
    auto pairs = fields->required("pairs");
    if (!pairs) return fail(pairs.error());
    auto pair_texts = texts<Pair>(**pairs);
    if (!pair_texts) return fail(pair_texts.error());
    bundle.pairs = std::move(*pair_texts);
    return bundle;
}

Result<std::string> Bundle::json() const {
    json::Writer out;
    out.begin_object().key("schema").u64(schema).key("profiles").begin_array();
    // The text goes in unquoted, so each entry must already hold one complete JSON value, as those
    // from `read` do.
    for (const auto& profile : profiles) out.raw(profile.text);
    out.end_array().key("pairs").begin_array();
    for (const auto& pair : pairs) out.raw(pair.text);
    out.end_array().end_object();
    return std::move(out).finish();
}

Status Bundle::check() const {
    if (schema != 1) return fail("この設定ファイルの形式版には対応していません");
    // The limits are inclusive: a list of exactly `kMaxProfiles` entries passes, one more fails.
    if (profiles.size() > kMaxProfiles || pairs.size() > kMaxPairs) return fail("設定数が上限を超えています");
    return {};
}

}  // namespace brisnel::app::detail::profiles
