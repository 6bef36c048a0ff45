// The small changes the screens make to profiles: a fresh id, a copy under
// one, a column moved within its format, a column built from its title,
// and a profile put into the catalogue.

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "analysis/profiles/bundle.hpp"
#include "analysis/profiles/profile.hpp"
#include "core/hash.hpp"
#include "platform/platform.hpp"

namespace brisnel::analysis::profiles {

namespace {

// Moves one entry so that it ends at `to`, the others keeping their order.
// A list too short for either index (only an invalid format has one) is
// left alone.
template <class List>
void move_entry(List& list, std::size_t from, std::size_t to) {
    if (from >= list.size() || to >= list.size()) return;
    const auto at = [&](std::size_t i) { return list.begin() + static_cast<std::ptrdiff_t>(i); };
    if (from < to) std::rotate(at(from), at(from + 1), at(to + 1));
    else std::rotate(at(to), at(from), at(from + 1));
}

}  // namespace

Result<std::string> new_profile_id() {
    std::array<std::uint8_t, 16> bytes{};
    if (auto drawn = platform::random_bytes(bytes); !drawn) return fail(drawn.error());
    // Bytes in order, the first the most significant: one 128-bit number,
    // its leading zeros kept.
    return to_hex(bytes);
}

Result<Profile> Profile::duplicate() const {
    auto id = new_profile_id();
    if (!id) return fail(id.error());
    Profile copy = clone();
    copy.id = std::move(*id);
    copy.version = 1;
    copy.name += "（複製）";
    return copy;
}

void Format::move_column(std::size_t from, std::size_t to) {
    move_entry(headers, from, to);
    move_entry(fields, from, to);
    move_entry(ignored, from, to);
    move_entry(hints, from, to);
}

Column Column::field(std::string title) {
    std::string item = title == "支払額" ? std::string("金額") : title == "区分" ? std::string("種別") : title;
    const bool required = item == "金額";
    return Column{std::move(title), Field{std::move(item)}, required};
}

void Bundle::put(Profile profile) {
    const auto same = std::ranges::find(profiles, profile.id, &Profile::id);
    if (same != profiles.end()) *same = std::move(profile);
    else profiles.push_back(std::move(profile));
}

}  // namespace brisnel::analysis::profiles
