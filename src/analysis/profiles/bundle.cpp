#include "analysis/profiles/bundle.hpp"

#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "analysis/profiles/reading.hpp"
#include "core/json.hpp"
#include "platform/platform.hpp"

namespace brisnel::analysis::profiles {

namespace {

constexpr std::size_t kMaxBundleBytes = 4 * 1024 * 1024;

constexpr std::string_view kBundleKeys[] = {"schema", "profiles", "pairs"};

Result<std::vector<Profile>> profile_list(const json::Value& value) {
    return json::as_array<Profile>(value, Profile::from_value);
}

Result<std::vector<Pair>> pair_list(const json::Value& value) {
    return json::as_array<Pair>(value, Pair::from_value);
}

// Every profile valid, and no id twice: ids differing in letter case are
// two ids, as pairs compare them byte for byte.
Status check_profiles(const std::vector<Profile>& profiles) {
    std::set<std::string_view> ids;
    for (const Profile& profile : profiles) {
        if (auto valid = profile.validate(); !valid) return valid;
        if (!ids.insert(profile.id).second) return fail("設定IDが重複しています");
    }
    return {};
}

// Each pair joins a reading and an output profile of the bundle, once, and
// its per-partner values are valid texts, looked at in title order. The
// titles need not name the output profile's columns.
Status check_pairs(const std::vector<Profile>& profiles, const std::vector<Pair>& pairs) {
    std::map<std::string_view, bool> reading;  // by id: a reading profile or an output one
    for (const Profile& profile : profiles) reading.emplace(profile.id, profile.formats() != nullptr);
    const auto is = [&](const std::string& id, bool read) {
        const auto found = reading.find(id);
        return found != reading.end() && found->second == read;
    };
    std::set<std::pair<std::string_view, std::string_view>> joined;
    for (const Pair& pair : pairs) {
        if (!is(pair.read, true) || !is(pair.write, false)) return fail("組み合わせの参照先がありません");
        if (!joined.emplace(pair.read, pair.write).second) return fail("組み合わせが重複しています");
        for (const auto& [title, value] : pair.values)
            if (!valid_text(title) || !valid_text(value)) return fail("取引先別固定値が不正です");
    }
    return {};
}

}  // namespace

void Bundle::write(json::Writer& out) const {
    out.begin_object().key("schema").u64(schema).key("profiles").begin_array();
    for (const Profile& profile : profiles) profile.write(out);
    out.end_array().key("pairs").begin_array();
    for (const Pair& pair : pairs) write_pair(out, pair);
    out.end_array().end_object();
}

Result<std::string> Bundle::json(json::Style style) const {
    json::Writer out(style);
    write(out);
    return std::move(out).finish();
}

Result<Bundle> Bundle::read(std::string_view text) {
    auto parsed = json::parse(text);
    if (!parsed) return fail(parsed.error());
    return from_value(*parsed);
}

Result<Bundle> Bundle::from_value(const json::Value& value) {
    auto fields = json::Fields::of(value, kBundleKeys, json::Unknown::Refuse, "struct Bundle");
    if (!fields) return fail(fields.error());
    Bundle bundle;
    if (auto s = need(*fields, "schema", json::as_int<std::uint32_t>, bundle.schema); !s) return fail(s.error());
    if (auto s = need(*fields, "profiles", profile_list, bundle.profiles); !s) return fail(s.error());
    if (auto s = need(*fields, "pairs", pair_list, bundle.pairs); !s) return fail(s.error());
    return bundle;
}

Result<Bundle> Bundle::stored(std::string_view text) {
    auto bundle = read(text);
    if (!bundle) return fail(bundle.error());
    if (auto checked = bundle->check(); !checked) return fail(checked.error());
    return bundle;
}

Status Bundle::check() const {
    if (schema != 1) return fail("この設定ファイルの形式版には対応していません");
    if (profiles.size() > kMaxProfiles || pairs.size() > kMaxPairs) return fail("設定数が上限を超えています");
    if (auto valid = check_profiles(profiles); !valid) return valid;
    return check_pairs(profiles, pairs);
}

Result<Bundle> read_bundle_file(const std::filesystem::path& path) {
    // Judged by the opened handle, never by the name first: a pipe put in
    // the file's place would block the window. One byte beyond the limit
    // tells an over-long file without reading it all.
    auto bytes = platform::read_regular_file(path, kMaxBundleBytes + 1, "設定ファイルを指定してください");
    if (!bytes) return fail(bytes.error());
    if (bytes->size() > kMaxBundleBytes) return fail("4 MiB を超える設定ファイルです");
    auto bundle = Bundle::read(*bytes);
    if (!bundle) return fail(std::move(bundle.error()).context("設定ファイルを解析できません"));
    // A file of pairs alone holds nothing to import: said so before the
    // rule that pairs join profiles of the bundle.
    const bool framed = bundle->schema == 1 && bundle->pairs.size() <= kMaxPairs;
    if (bundle->profiles.empty() && framed) return fail("設定がありません");
    if (auto checked = bundle->check(); !checked) return fail(checked.error());
    return bundle;
}

}  // namespace brisnel::analysis::profiles
