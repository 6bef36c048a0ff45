#include "analysis/profiles/bundle.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "core/json.hpp"

namespace brisnel::analysis::profiles {

namespace {

constexpr std::size_t kMaxBundleBytes = 4 * 1024 * 1024;

template <class T>
Result<std::vector<T>> texts(const json::Value& list) {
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
    for (const auto& profile : profiles) out.raw(profile.text);
    out.end_array().key("pairs").begin_array();
    for (const auto& pair : pairs) out.raw(pair.text);
    out.end_array().end_object();
    return std::move(out).finish();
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
    return {};
}

Result<Bundle> read_bundle_file(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return fail("設定ファイルを指定してください");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(Error(std::strerror(errno)));
    // One byte beyond the limit tells an over-long file without reading it all.
    std::string bytes(kMaxBundleBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) return fail(Error(std::strerror(errno)));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxBundleBytes) return fail("4 MiB を超える設定ファイルです");
    auto bundle = Bundle::read(bytes);
    if (!bundle) return fail(std::move(bundle.error()).context("設定ファイルを解析できません"));
    if (auto checked = bundle->check(); !checked) return fail(checked.error());
    if (bundle->profiles.empty()) return fail("設定がありません");
    return bundle;
}

}  // namespace brisnel::analysis::profiles
