/*
 * Converts the rules record and its nested checks and layout rules between structs and compact
 * JSON. Reading parses the text into a value tree; each from_value then picks its members through
 * Members, which hides whether the record came as an object or an array, and passes each one to a
 * converter for its type. The first failure ends the reading and its error travels up unchanged.
 * Writing walks the structs in a fixed key order and leaves out parts that reading treats as
 * optional, so an omitted part comes back as its empty default.
 */
#include "analysis/rules.hpp"

#include <array>
#include <utility>

#include "analysis/columns.hpp"

namespace brisnel::analysis {

namespace {

// The position of a key in these tables is both the index passed to take and need and its place in
// the array form, so reordering a table means changing the matching from_value as well, and
// changes the meaning of records given as arrays.
constexpr std::string_view kRulesKeys[] = {"checks", "boundaries", "applied", "layouts", "manual", "output"};
constexpr std::string_view kRuleKeys[] = {"role", "label", "fields", "ignored", "hints", "confirmed"};
constexpr std::string_view kCheckKeys[] = {"candidate", "taken", "conflict"};

// The members of one record in declared order, taken from an object by name
// or from an array by position.
template <std::size_t N>
class Members {
public:
    // Fills one slot for each key and leaves null where the input gave nothing. An array longer
    // than N fails here, while a shorter one passes and fails later in need() if a required slot
    // is empty: two elements for Check are enough, as its third member is optional.
    static Result<Members> of(const json::Value& value, const std::string_view (&keys)[N], std::string_view what) {
        Members m(value, keys, what);
        if (value.kind == json::Kind::Array) {
            m.positional_ = true;
            if (value.items.size() > N) return fail(m.wrong_length());
            // Slots point into the caller's value tree and copy nothing, so that tree has to
            // outlive this object.
            for (std::size_t i = 0; i < value.items.size(); ++i) m.slots_[i] = &value.items[i];
            return m;
        }
        auto fields = json::Fields::of(value, std::span<const std::string_view>(keys), json::Unknown::Ignore, what);
        if (!fields) return fail(fields.error());
        for (std::size_t i = 0; i < N; ++i) m.slots_[i] = fields->get(keys[i]);
        return m;
    }

    // Reads the member with `read` into `into`; one not given leaves it as
    // it is.
    template <class T, class F>
    Status take(std::size_t i, F&& read, T& into) const {
        // An absent member skips the reader, but one given as null still reaches it; whether null
        // is accepted is therefore up to the reader, as in optional_text.
        if (!slots_[i]) return {};
        Result<T> value = read(*slots_[i]);
        if (!value) return fail(value.error());
        into = std::move(*value);
        return {};
    }

    // The same for a member that must be given: "missing field `k`" for an
    // object, "invalid length n, expected struct X with N elements" for an
    // array that ends too early.
    template <class T, class F>
    Status need(std::size_t i, F&& read, T& into) const {
        // Both messages end with the position of the whole record, since a missing member has no
        // position of its own.
        if (!slots_[i]) {
            if (positional_) return fail(wrong_length());
            return fail(Error("missing field `" + std::string(keys_[i]) + "` " + json::at_end(*value_)));
        }
        return take(i, std::forward<F>(read), into);
    }

private:
    Members(const json::Value& value, const std::string_view (&keys)[N], std::string_view what)
        : value_(&value), keys_(keys), what_(what) {}

    [[nodiscard]] Error wrong_length() const {
        return Error("invalid length " + std::to_string(value_->items.size()) + ", expected " + std::string(what_) +
                     " with " + std::to_string(N) + " elements " + json::at_end(*value_));
    }

    const json::Value* value_;
    std::span<const std::string_view, N> keys_;
    std::string_view what_;
    bool positional_ = false;
    // Zero-initialised, so slots past the end of a short array read as not given.
    std::array<const json::Value*, N> slots_{};
};

// An object with any keys, each value read by `each`; a repeated key keeps
// its later value.
template <class T, class F>
Result<std::map<std::string, T>> map_from_value(const json::Value& value, F&& each) {
    // Unlike the records, a map has no array form: its keys are data and could not be told from
    // positions.
    if (value.kind != json::Kind::Object) return fail(json::invalid_type(value, "a map"));
    std::map<std::string, T> out;
    for (const auto& [key, member] : value.members) {
        // Every value is read before it is stored, so an invalid value fails the map even if a
        // later repeat of its key would have replaced it.
        Result<T> item = each(member);
        if (!item) return fail(item.error());
        out.insert_or_assign(key, std::move(*item));
    }
    return out;
}

// std::map iterates in key order, so equal maps are written as equal texts whatever order their
// entries were added in.
template <class T>
void write_map(json::Writer& out, const std::map<std::string, T>& map) {
    out.begin_object();
    for (const auto& [key, item] : map) {
        out.key(key);
        item.write(out);
    }
    out.end_object();
}

Result<std::set<std::uint64_t>> rows_from_value(const json::Value& value) {
    auto rows = json::as_array<std::uint64_t>(value, json::as_int<std::uint64_t>);
    if (!rows) return fail(rows.error());
    // The set sorts the rows and drops repeats: [5,2,5] becomes {2,5}, and is written back as
    // [2,5].
    return std::set<std::uint64_t>(rows->begin(), rows->end());
}

void write_rows(json::Writer& out, const std::set<std::uint64_t>& rows) {
    out.begin_array();
    for (std::uint64_t row : rows) out.u64(row);
    out.end_array();
}

// A text that null leaves out.
Result<std::optional<std::string>> optional_text(const json::Value& value) {
    if (value.kind == json::Kind::Null) return std::optional<std::string>();
    auto text = json::as_string(value);
    if (!text) return fail(text.error());
    return std::optional<std::string>(std::move(*text));
}

Result<Checks> checks_from_value(const json::Value& value) {
    return map_from_value<Check>(value, Check::from_value);
}

Result<Layouts> layouts_from_value(const json::Value& value) {
    return map_from_value<Rule>(value, Rule::from_value);
}

Result<Manual> manual_from_value(const json::Value& value) {
    return table::page_map_from_value<std::set<std::uint64_t>>(value, rows_from_value);
}

}  // namespace

// ---------------------------------------------------------------- Check

void Check::write(json::Writer& out) const {
    out.begin_object();
    out.key("candidate");
    // A missing candidate is written as null while a missing conflict is left out; reading takes
    // both forms as none.
    if (candidate) out.string(*candidate);
    else out.null();
    out.key("taken").boolean(taken);
    if (conflict) out.key("conflict").string(*conflict);
    out.end_object();
}

Result<Check> Check::from_value(const json::Value& value) {
    // As an array, ["8",true] is an adopted candidate without a conflict, and [null] fails because
    // index 1 is required.
    auto m = Members<3>::of(value, kCheckKeys, "struct Check");
    if (!m) return fail(m.error());
    Check check;
    if (auto s = m->take(0, optional_text, check.candidate); !s) return fail(s.error());
    if (auto s = m->need(1, json::as_bool, check.taken); !s) return fail(s.error());
    if (auto s = m->take(2, optional_text, check.conflict); !s) return fail(s.error());
    return check;
}

// ---------------------------------------------------------------- Rule

void Rule::write(json::Writer& out) const {
    out.begin_object();
    out.key("role");
    write_role(out, role);
    out.key("label").string(label);
    out.key("fields");
    write_text_list(out, fields);
    write_ignored_and_hints(out, ignored, hints);
    out.key("confirmed").boolean(confirmed);
    out.end_object();
}

Result<Rule> Rule::from_value(const json::Value& value) {
    // Since the last member is required, the array form needs all six elements: with five, indexes
    // 3 and 4 are read as usual and index 5 then fails with "invalid length 5, expected struct
    // Rule with 6 elements".
    auto m = Members<6>::of(value, kRuleKeys, "struct Rule");
    if (!m) return fail(m.error());
    Rule rule;
    // The members are read in declared order, so of several bad ones the first in that order is
    // reported, not the first in the text.
    if (auto s = m->need(0, role_from_value, rule.role); !s) return fail(s.error());
    if (auto s = m->need(1, json::as_string, rule.label); !s) return fail(s.error());
    if (auto s = m->need(2, text_list, rule.fields); !s) return fail(s.error());
    if (auto s = m->take(3, flag_list, rule.ignored); !s) return fail(s.error());
    if (auto s = m->take(4, hint_list, rule.hints); !s) return fail(s.error());
    if (auto s = m->need(5, json::as_bool, rule.confirmed); !s) return fail(s.error());
    return rule;
}

// ---------------------------------------------------------------- Rules

Result<std::string> Rules::json() const {
    json::Writer out;
    out.begin_object();
    // Reading leaves the map empty when the key is absent, so a record without checks still
    // compares equal after a round trip.
    if (!checks.empty()) {
        out.key("checks");
        write_map(out, checks);
    }
    out.key("boundaries");
    table::write_pages(out, boundaries);
    out.key("applied");
    profiles::write_applied(out, applied);
    out.key("layouts");
    write_map(out, layouts);
    out.key("manual");
    table::write_page_map(out, manual, write_rows);
    out.key("output").u64(output);
    out.end_object();
    return std::move(out).finish();
}

Result<Rules> Rules::read(std::string_view text) {
    // Has to stay alive until the last member below is read, because the slots in m point into it.
    auto parsed = json::parse(text);
    if (!parsed) return fail(parsed.error());
    auto m = Members<6>::of(*parsed, kRulesKeys, "struct Rules");
    if (!m) return fail(m.error());
    // Filled locally and returned only at the end, so a failure half way hands the caller an error
    // and no partial record.
    Rules rules;
    if (auto s = m->take(0, checks_from_value, rules.checks); !s) return fail(s.error());
    if (auto s = m->take(1, table::pages_from_value, rules.boundaries); !s) return fail(s.error());
    if (auto s = m->take(2, profiles::Applied::from_value, rules.applied); !s) return fail(s.error());
    if (auto s = m->need(3, layouts_from_value, rules.layouts); !s) return fail(s.error());
    if (auto s = m->need(4, manual_from_value, rules.manual); !s) return fail(s.error());
    if (auto s = m->need(5, json::as_int<std::uint64_t>, rules.output); !s) return fail(s.error());
    return rules;
}

}  // namespace brisnel::analysis
