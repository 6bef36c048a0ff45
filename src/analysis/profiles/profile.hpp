#pragma once
// Reading and output profiles: the reusable set-ups a user keeps. A reading
// profile describes how one partner's form is read (its table layouts, the
// common item of each column, per-column conditions, an optional column
// grid); an output profile describes how the merged table is written for one
// target system. A pair joins one of each with the values fixed per partner.
//
// JSON, written compact or indented by the writer handed in, keys in the
// order of the fields below. Reading is strict: unknown, repeated and
// missing required keys, values of another type and integers outside their
// field's range are refused with the JSON reader's message, line and column.
// Reading judges nothing of what a profile says; `Profile::validate` and the
// catalogue's checks do that.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/hints/hint.hpp"
#include "analysis/role.hpp"
#include "core/error.hpp"
#include "core/json.hpp"
#include "export/options.hpp"
#include "table/bounds.hpp"

namespace brisnel::analysis::profiles {

using hints::Hint;
using table::Bounds;

// Texts by text, in ascending byte order of the keys. Written as an object;
// every value must be a string, and a key given twice keeps its last value.
using TextMap = std::map<std::string, std::string>;

// The limits of a valid profile.
inline constexpr std::size_t kMaxTextBytes = 512;  // of every text under the text rule
inline constexpr std::size_t kMaxFormats = 256;    // of a reading profile
inline constexpr std::size_t kMaxColumns = 256;    // of a format, and of an output profile

// The rule every text a user names things with obeys (owners and names,
// labels, headers and fields, column titles, fixed and per-partner values):
// well-formed UTF-8 of at most 512 bytes as stored, something left once
// Unicode white space is trimmed from both ends, and no control character.
bool valid_text(std::string_view text);

// One table layout of a reading profile. The per-column lists line up with
// `headers`; `positions`, `ignored` and `hints` may also be empty.
struct Format {
    std::optional<Bounds> boundary;     // the column grid lent to a page whose header row it matches
    std::vector<std::string> headers;   // as the user sees them, not normalised
    std::vector<std::int32_t> positions;  // x of each header in fortieths of the page; empty: texts alone
    Role role = Role::Detail;
    std::string label;                  // the layout's name, also the 種別 of its rows
    std::vector<std::string> fields;    // the common item of each column; empty: none
    std::vector<bool> ignored;          // per column; empty: no column ignored
    std::vector<Hint> hints;            // per column; empty: no condition

    bool operator==(const Format&) const = default;

    // The layout key of the format: its headers normalised and its stored
    // positions as they are, the same text the analysis builds from a header
    // row at those positions. Without positions, the headers-only key.
    [[nodiscard]] std::string key() const;

    // Moves the column at `from` so that it ends at `to` (both below the
    // number of columns): its header and field, and its ignored flag and
    // condition when those lists are not empty. Positions and the grid
    // belong to the slots, not to the columns, and stay as they are.
    void move_column(std::size_t from, std::size_t to);

    // "boundary" only when there is one, "ignored" and "hints" only when not
    // empty. On reading those three may be missing ("boundary" also null).
    void write(json::Writer& out) const;
    static Result<Format> from_value(const json::Value& value);
};

// Where an output column's value comes from.
struct Field {  // the value of a common item of the merged row
    std::string item;
    bool operator==(const Field&) const = default;
};
struct Fixed {  // the same text in every row; none: not set yet
    std::optional<std::string> text;
    bool operator==(const Fixed&) const = default;
};
struct Partner {  // the pair's per-partner value under the column's title
    bool operator==(const Partner&) const = default;
};
// Written {"field":"名称"}, {"fixed":"x"}, {"fixed":null} or "partner";
// {"partner":null} reads like "partner".
using Source = std::variant<Field, Fixed, Partner>;

void write_source(json::Writer& out, const Source& source);
Result<Source> source_from_value(const json::Value& value);

// One output column.
struct Column {
    std::string title;  // the header cell, and the key of a per-partner value
    Source source = Field{};
    bool required = false;  // every row must have a value here

    bool operator==(const Column&) const = default;

    // A column fed by the common item its title stands for: "支払額" is the
    // amount, "区分" the layout's 種別, any other title the item of its own
    // name. Only a column of the amount is required.
    static Column field(std::string title);

    void write(json::Writer& out) const;
    static Result<Column> from_value(const json::Value& value);
};

// The body of an output profile. A text without "file" gives tsv in UTF-8,
// and the next write adds it.
struct Output {
    export_::Options file{export_::Kind::tsv, export_::Encoding::utf8};
    std::vector<Column> columns;  // in output order
    bool header = true;           // a first row of column titles
    bool crlf = false;            // CR LF line ends in text exports

    bool operator==(const Output&) const = default;

    void write(json::Writer& out) const;
    static Result<Output> from_value(const json::Value& value);
};

using Formats = std::vector<Format>;

// A reading profile's formats or an output profile's body. Written as an
// object with the one key "read" or "write".
using Body = std::variant<Formats, Output>;

void write_body(json::Writer& out, const Body& body);
Result<Body> body_from_value(const json::Value& value);

struct Profile {
    std::string id;              // 32 hexadecimal digits, compared byte for byte
    std::uint32_t version = 1;   // the edition, shown after "v"
    std::string owner;           // the partner (reading) or the target system (output)
    std::string name;            // the profile's own name under its owner
    bool enabled = true;
    Body body;

    // Equal ids, editions, flags, owners, names and bodies.
    bool operator==(const Profile&) const = default;

    // The formats of a reading profile; null for an output profile.
    [[nodiscard]] const Formats* formats() const { return std::get_if<Formats>(&body); }
    // The body of an output profile; null for a reading profile.
    [[nodiscard]] const Output* output() const { return std::get_if<Output>(&body); }

    // A deep copy (every member is a value).
    [[nodiscard]] Profile clone() const { return *this; }

    // The first rule the profile breaks, as the sentence the user is shown
    // for it; the rules are tested in a fixed order, and within a reading
    // profile one format wholly before the next.
    [[nodiscard]] Status validate() const;

    // A copy under a new id, at edition 1, named with "（複製）" after its
    // name. Fails only when the system gives no random bytes.
    [[nodiscard]] Result<Profile> duplicate() const;

    void write(json::Writer& out) const;
    static Result<Profile> from_value(const json::Value& value);
};

// "{owner} / {name}  v{version}": how every screen names a profile.
std::string profile_line(const Profile& profile);

// The id of a profile made now (created, duplicated or seeded from a
// sample): 16 bytes of the system's random source read as one 128-bit
// number, in 32 lower-case hexadecimal digits with leading zeros.
Result<std::string> new_profile_id();

// A saved combination of one reading and one output profile.
struct Pair {
    std::string read;   // id of the reading profile
    std::string write;  // id of the output profile
    TextMap values;     // per-partner values by output column title

    bool operator==(const Pair&) const = default;

    static Result<Pair> from_value(const json::Value& value);
};

// Beside the record, since its field `write` takes the name.
void write_pair(json::Writer& out, const Pair& pair);

void write_texts(json::Writer& out, const TextMap& texts);
Result<TextMap> texts_from_value(const json::Value& value);

}  // namespace brisnel::analysis::profiles
