#pragma once
// The profile catalogue: every reading and output profile of the user and
// their pairs. The work store keeps it as one compact JSON text with a
// revision; bundle files carry the same record between machines, indented
// by two spaces.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/profiles/profile.hpp"
#include "core/error.hpp"
#include "core/json.hpp"

namespace brisnel::analysis::profiles {

struct Bundle {
    std::uint32_t schema = 1;
    std::vector<Profile> profiles;  // reading and output mixed, in the order first stored
    std::vector<Pair> pairs;

    bool operator==(const Bundle&) const = default;

    // {"schema":1,"profiles":[…],"pairs":[…]}: compact for the store,
    // indented for bundle files, with nothing after the closing brace.
    void write(json::Writer& out) const;
    [[nodiscard]] Result<std::string> json(json::Style style = json::Style::Compact) const;

    // One JSON object with exactly the keys "schema", "profiles" and "pairs"
    // (missing, repeated and unknown keys refused), then white space only; a
    // byte order mark is no white space. Strings must be valid UTF-8. Errors
    // are the JSON reader's messages with line and column.
    static Result<Bundle> read(std::string_view text);
    static Result<Bundle> from_value(const json::Value& value);

    // The first rule the catalogue breaks, as the sentence the user is
    // shown for it: schema 1, at most 512 profiles and 2048 pairs, every
    // profile valid under an id of its own (byte for byte), every pair
    // joining a reading and an output profile of this bundle, once, with
    // valid texts for its per-partner titles and values.
    [[nodiscard]] Status check() const;

    // Stores the profile in place of the one with its id (byte for byte),
    // or at the end. Pairs stay as they are; nothing is checked.
    void put(Profile profile);

    // A catalogue as the store keeps it: read, then checked.
    static Result<Bundle> stored(std::string_view text);
};

inline constexpr std::size_t kMaxProfiles = 512;
inline constexpr std::size_t kMaxPairs = 2048;

// A bundle file as the import review takes it: a regular file of at most
// 4 MiB that reads as a bundle, passes its checks and holds a profile.
Result<Bundle> read_bundle_file(const std::filesystem::path& path);

}  // namespace brisnel::analysis::profiles
