/*
 * Edits the column lists behind the profile editor. row_action turns a button press into a Move or
 * nothing, and an apply overload carries it out on a reading format or on a list of output
 * columns. A Move with two equal indexes means removal throughout. Nothing is kept between calls:
 * each edit works on the lists passed in.
 */
#include "analysis/profiles/columns.hpp"

#include <algorithm>
#include <string_view>

#include "analysis/headers.hpp"

namespace brisnel::analysis::profiles {

namespace {

template <class List>
void erase_at(List& list, std::size_t index) {
    if (index < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace

std::vector<std::string> candidates(const Bundle& catalogue) {
    std::vector<std::string> out{"ページ", "種別"};
    const auto add = [&](std::string_view text) {
        if (!text.empty() && std::ranges::find(out, text) == out.end()) out.emplace_back(text);
    };
    for (const std::string_view item : kCommonItems) add(item);
    for (const Profile& profile : catalogue.profiles) {
        const Formats* formats = profile.formats();
        if (!formats) continue;
        for (const Format& format : *formats) {
            for (const std::string& field : format.fields) add(field);
        }
    }
    return out;
}

std::optional<Move> row_action(RowButton button, std::size_t index, std::size_t count) {
    switch (button) {
    case RowButton::up:
        if (index > 0 && index < count) return Move{index, index - 1};
        return std::nullopt;
    // With three rows, index 1 gives {1, 2}, while index 2 gives nothing because 3 < 3 fails.
    case RowButton::down:
        if (index + 1 < count) return Move{index, index + 1};
        return std::nullopt;
    case RowButton::remove:
        if (index < count) return Move{index, index};
        return std::nullopt;
    }
    return std::nullopt;
}

void add_column(Format& format) {
    drop_boundary(format);
    format.headers.emplace_back();
    format.fields.emplace_back();
    // An empty list stands for defaults in every column, so it stays empty; a single entry would
    // put it out of step with the headers.
    if (!format.hints.empty()) format.hints.emplace_back();
    if (!format.ignored.empty()) format.ignored.push_back(false);
}

void remove_column(Format& format, std::size_t index) {
    drop_boundary(format);
    // Hints and ignored flags may be empty while headers are not, so erase_at tests the index
    // against each list on its own.
    erase_at(format.headers, index);
    erase_at(format.fields, index);
    erase_at(format.hints, index);
    erase_at(format.ignored, index);
}

void drop_boundary(Format& format) {
    format.boundary.reset();
    format.positions.clear();
}

void apply(Format& format, const std::optional<Move>& action, const std::optional<Move>& drop) {
    if (action && action->from != action->to) format.move_column(action->from, action->to);
    else if (drop && drop->from != drop->to) format.move_column(drop->from, drop->to);
    else if (action) remove_column(format, action->from);
}

void apply(std::vector<Column>& columns, const std::optional<Move>& action, const std::optional<Move>& drop) {
    // Unlike for a format, a removal wins here over a drop in the same frame, since the action is
    // taken whenever it is set.
    const std::optional<Move>& move = action ? action : drop;
    if (!move || move->from >= columns.size() || move->to >= columns.size()) return;
    const auto at = [&](std::size_t i) { return columns.begin() + static_cast<std::ptrdiff_t>(i); };
    if (move->from == move->to) {
        columns.erase(at(move->from));
        return;
    }
    Column taken = std::move(*at(move->from));
    columns.erase(at(move->from));
    // `to` is a place in the list after the erase: moving 0 to 2 in A B C first leaves B C, then
    // inserting at 2 gives B C A.
    columns.insert(at(move->to), std::move(taken));
}

Source source_of_kind(std::size_t kind) {
    switch (kind) {
    case 1: return Fixed{};
    case 2: return Partner{};
    default: return Field{};
    }
}

}  // namespace brisnel::analysis::profiles
