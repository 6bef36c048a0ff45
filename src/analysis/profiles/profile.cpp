/*
 * Turns profiles and pairs into JSON and back. Each type has a writer that emits its keys in a
 * fixed order and a reader that takes the same keys. Reading descends from Profile through its
 * body to formats or an output, then to columns and their sources, and the first error met is
 * passed straight up, so no half-read value is returned. The two variants, Body and Source, share
 * one helper that finds which case a value names. Readers judge the shape of the JSON; rules that
 * span a whole catalogue belong to Bundle::check.
 */
#include "analysis/profiles/profile.hpp"

#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>

#include "analysis/columns.hpp"
#include "analysis/headers.hpp"
#include "analysis/profiles/reading.hpp"

namespace brisnel::analysis::profiles {

namespace {

// The key tables go to json::Fields::of with Unknown::Refuse. A new member therefore needs its key
// here as well as in the writer and the reader; if it were only written, the profile would be
// refused when read back.
constexpr std::string_view kFormatKeys[] = {"boundary", "headers", "positions", "role",
                                            "label",    "fields",  "ignored",   "hints"};
constexpr std::string_view kColumnKeys[] = {"title", "source", "required"};
constexpr std::string_view kOutputKeys[] = {"file", "columns", "header", "crlf"};
constexpr std::string_view kProfileKeys[] = {"id", "version", "owner", "name", "enabled", "body"};
constexpr std::string_view kPairKeys[] = {"read", "write", "values"};
constexpr std::string_view kSourceNames[] = {"field", "fixed", "partner"};
// body_from_value takes whatever is not "read" as an output, so a third name here would also need
// a branch there.
constexpr std::string_view kBodyNames[] = {"read", "write"};

Result<std::vector<std::int32_t>> position_list(const json::Value& value) {
    return json::as_array<std::int32_t>(value, json::as_int<std::int32_t>);
}

// These wrappers give a list reader the same one-argument form as a single-value reader, so that
// `need` can be handed either.
Result<std::vector<Column>> column_list(const json::Value& value) {
    return json::as_array<Column>(value, Column::from_value);
}

Result<Formats> format_list(const json::Value& value) { return json::as_array<Format>(value, Format::from_value); }

// A case of a variant: its name and the value it carries (null for a case
// given as a bare string).
using Tag = std::pair<std::string_view, const json::Value*>;

// Which case a value names: a bare string for a case without data (one of
// `bare`), or an object whose one key is the case. `names` lists every case
// in declared order; `what` names the variant in type errors ("enum Body").
// A case with data given as a bare string is refused, and so is an object
// with more or fewer keys than one.
Result<Tag> tagged(const json::Value& value, std::span<const std::string_view> names,
                   std::initializer_list<std::string_view> bare, std::string_view what) {
    // The kind is settled first because the lines below use `text` or `members` according to it.
    // For a Source, {"fixed":"x"} gives the name "fixed" and a pointer to "x", "partner" gives
    // that name and a null pointer, and a bare "fixed" is refused.
    if (value.kind != json::Kind::String && value.kind != json::Kind::Object)
        return fail(json::invalid_type(value, what));
    // This must come before members.front(), which has no meaning on an empty object.
    if (value.kind == json::Kind::Object && value.members.size() != 1)
        return fail(Error("invalid length " + std::to_string(value.members.size()) +
                          ", expected a map of length 1 " + json::at_end(value)));
    const bool string = value.kind == json::Kind::String;
    const std::string& given = string ? value.text : value.members.front().first;
    for (std::string_view name : names) {
        if (given != name) continue;
        // The returned name is the table's own entry, but the payload points into `value`, so the
        // Tag must not outlive the parsed JSON.
        if (!string) return Tag{name, &value.members.front().second};
        for (std::string_view without_data : bare)
            if (name == without_data) return Tag{name, nullptr};
        return fail(Error("invalid type: unit variant, expected newtype variant " + json::at_end(value)));
    }
    return fail(json::unknown_variant(given, names, value));
}

}  // namespace

// ---------------------------------------------------------------- Format

std::string Format::key() const { return layout_key(headers, positions); }

void Format::write(json::Writer& out) const {
    out.begin_object();
    // A format without a grid leaves the key out instead of writing null.
    if (boundary) {
        out.key("boundary");
        boundary->write(out);
    }
    out.key("headers");
    write_text_list(out, headers);
    out.key("positions").begin_array();
    for (std::int32_t position : positions) out.i64(position);
    out.end_array();
    out.key("role");
    write_role(out, role);
    out.key("label").string(label);
    out.key("fields");
    write_text_list(out, fields);
    write_ignored_and_hints(out, ignored, hints);
    out.end_object();
}

Result<Format> Format::from_value(const json::Value& value) {
    auto fields = json::Fields::of(value, kFormatKeys, json::Unknown::Refuse, "struct Format");
    if (!fields) return fail(fields.error());
    Format format;
    // Without a boundary value the format keeps an empty optional, which matches what write leaves
    // out.
    if (const json::Value* boundary = fields->optional("boundary")) {
        auto bounds = Bounds::from_value(*boundary);
        if (!bounds) return fail(bounds.error());
        format.boundary = std::move(*bounds);
    }
    // The lengths of the lists are not compared in this reader, so three headers with two fields
    // get through this step.
    if (auto s = need(*fields, "headers", text_list, format.headers); !s) return fail(s.error());
    if (auto s = need(*fields, "positions", position_list, format.positions); !s) return fail(s.error());
    if (auto s = need(*fields, "role", role_from_value, format.role); !s) return fail(s.error());
    if (auto s = need(*fields, "label", json::as_string, format.label); !s) return fail(s.error());
    if (auto s = need(*fields, "fields", text_list, format.fields); !s) return fail(s.error());
    if (auto s = take(*fields, "ignored", flag_list, format.ignored); !s) return fail(s.error());
    if (auto s = take(*fields, "hints", hint_list, format.hints); !s) return fail(s.error());
    return format;
}

// ---------------------------------------------------------------- Source

void write_source(json::Writer& out, const Source& source) {
    // Field and Fixed carry data and become objects with one key; Partner has none and becomes a
    // bare string. The last branch takes whatever is neither of the first two, so a further kind
    // of source would need its own branch before it.
    if (const auto* field = std::get_if<Field>(&source)) {
        out.begin_object().key("field").string(field->item).end_object();
    } else if (const auto* fixed = std::get_if<Fixed>(&source)) {
        out.begin_object().key("fixed");
        // An unset fixed value is written as null, which keeps it apart from one set to empty
        // text, written as "".
        if (fixed->text) out.string(*fixed->text);
        else out.null();
        out.end_object();
    } else {
        out.string("partner");
    }
}

Result<Source> source_from_value(const json::Value& value) {
    auto tag = tagged(value, kSourceNames, {"partner"}, "enum Source");
    if (!tag) return fail(tag.error());
    const auto [name, payload] = *tag;
    if (name == "field") {
        // The payload cannot be null here or under "fixed": tagged lets a bare string through for
        // "partner" alone.
        auto item = json::as_string(*payload);
        if (!item) return fail(item.error());
        return Field{std::move(*item)};
    }
    if (name == "fixed") {
        // Null has to be caught before as_string, because it is the written form of a fixed value
        // not set yet.
        if (payload->kind == json::Kind::Null) return Fixed{};
        auto text = json::as_string(*payload);
        if (!text) return fail(text.error());
        return Fixed{std::move(*text)};
    }
    // Both "partner" and {"partner":null} are accepted, while {"partner":"x"} is refused because
    // this case carries no data.
    if (payload && payload->kind != json::Kind::Null) return fail(json::invalid_type(*payload, "unit"));
    return Partner{};
}

// ---------------------------------------------------------------- Column

void Column::write(json::Writer& out) const {
    // The key "source" is left waiting for its value, so write_source has to be the very next call
    // on the writer.
    out.begin_object().key("title").string(title).key("source");
    write_source(out, source);
    out.key("required").boolean(required).end_object();
}

Result<Column> Column::from_value(const json::Value& value) {
    auto fields = json::Fields::of(value, kColumnKeys, json::Unknown::Refuse, "struct Column");
    if (!fields) return fail(fields.error());
    Column column;
    if (auto s = need(*fields, "title", json::as_string, column.title); !s) return fail(s.error());
    if (auto s = need(*fields, "source", source_from_value, column.source); !s) return fail(s.error());
    if (auto s = need(*fields, "required", json::as_bool, column.required); !s) return fail(s.error());
    return column;
}

// ---------------------------------------------------------------- Output

void Output::write(json::Writer& out) const {
    out.begin_object().key("file");
    file.write(out);
    out.key("columns").begin_array();
    for (const Column& column : columns) column.write(out);
    out.end_array();
    out.key("header").boolean(header).key("crlf").boolean(crlf).end_object();
}

Result<Output> Output::from_value(const json::Value& value) {
    auto fields = json::Fields::of(value, kOutputKeys, json::Unknown::Refuse, "struct Output");
    if (!fields) return fail(fields.error());
    Output output;
    if (auto s = take(*fields, "file", export_::Options::from_value, output.file); !s) return fail(s.error());
    if (auto s = need(*fields, "columns", column_list, output.columns); !s) return fail(s.error());
    if (auto s = need(*fields, "header", json::as_bool, output.header); !s) return fail(s.error());
    if (auto s = need(*fields, "crlf", json::as_bool, output.crlf); !s) return fail(s.error());
    return output;
}

// ---------------------------------------------------------------- Body

void write_body(json::Writer& out, const Body& body) {
    out.begin_object();
    // The single key tells the reader which kind of profile this is: "read" holds an array of
    // formats, "write" holds one output object.
    if (const auto* formats = std::get_if<Formats>(&body)) {
        out.key("read").begin_array();
        for (const Format& format : *formats) format.write(out);
        out.end_array();
    } else {
        out.key("write");
        // std::get throws when the variant holds another alternative, so this relies on Formats
        // and Output being the only two.
        std::get<Output>(body).write(out);
    }
    out.end_object();
}

Result<Body> body_from_value(const json::Value& value) {
    // No case may be a bare string, so "read" on its own is refused and the payload below is never
    // a null pointer.
    auto tag = tagged(value, kBodyNames, {}, "enum Body");
    if (!tag) return fail(tag.error());
    const auto [name, payload] = *tag;
    if (name == "read") {
        auto formats = format_list(*payload);
        if (!formats) return fail(formats.error());
        return Body{std::move(*formats)};
    }
    auto output = Output::from_value(*payload);
    if (!output) return fail(output.error());
    return Body{std::move(*output)};
}

// ---------------------------------------------------------------- Profile

void Profile::write(json::Writer& out) const {
    out.begin_object();
    out.key("id").string(id);
    // The version is widened only for the writer; from_value takes it back as a 32-bit number.
    out.key("version").u64(version);
    out.key("owner").string(owner);
    out.key("name").string(name);
    out.key("enabled").boolean(enabled);
    out.key("body");
    write_body(out, body);
    out.end_object();
}

Result<Profile> Profile::from_value(const json::Value& value) {
    auto fields = json::Fields::of(value, kProfileKeys, json::Unknown::Refuse, "struct Profile");
    if (!fields) return fail(fields.error());
    Profile profile;
    if (auto s = need(*fields, "id", json::as_string, profile.id); !s) return fail(s.error());
    if (auto s = need(*fields, "version", json::as_int<std::uint32_t>, profile.version); !s) return fail(s.error());
    if (auto s = need(*fields, "owner", json::as_string, profile.owner); !s) return fail(s.error());
    if (auto s = need(*fields, "name", json::as_string, profile.name); !s) return fail(s.error());
    if (auto s = need(*fields, "enabled", json::as_bool, profile.enabled); !s) return fail(s.error());
    // The body is read last, so a wrong value in one of the plain members is reported before
    // anything inside the formats or the output.
    if (auto s = need(*fields, "body", body_from_value, profile.body); !s) return fail(s.error());
    return profile;
}

std::string profile_line(const Profile& profile) {
    // Owner "A", name "B" and version 3 give "A / B  v3", with two spaces before the v. An empty
    // owner or name keeps its separators, so the line then starts with a space or has a wider gap.
    // saved_grids puts this line at the front of its labels, so a change here shows there too.
    return profile.owner + " / " + profile.name + "  v" + std::to_string(profile.version);
}

// ---------------------------------------------------------------- Pair

void write_pair(json::Writer& out, const Pair& pair) {
    out.begin_object().key("read").string(pair.read).key("write").string(pair.write).key("values");
    write_texts(out, pair.values);
    out.end_object();
}

Result<Pair> Pair::from_value(const json::Value& value) {
    auto fields = json::Fields::of(value, kPairKeys, json::Unknown::Refuse, "struct Pair");
    if (!fields) return fail(fields.error());
    Pair pair;
    if (auto s = need(*fields, "read", json::as_string, pair.read); !s) return fail(s.error());
    // Both members are taken as plain text. Whether they name profiles that exist, and of the
    // right kind, can only be told with the whole catalogue at hand, which is the work of
    // Bundle::check.
    if (auto s = need(*fields, "write", json::as_string, pair.write); !s) return fail(s.error());
    if (auto s = need(*fields, "values", texts_from_value, pair.values); !s) return fail(s.error());
    return pair;
}

// ---------------------------------------------------------------- text maps

void write_texts(json::Writer& out, const TextMap& texts) {
    out.begin_object();
    // Entries come out in the iteration order of the map, and an empty map is written as {}.
    for (const auto& [key, text] : texts) out.key(key).string(text);
    out.end_object();
}

Result<TextMap> texts_from_value(const json::Value& value) {
    if (value.kind != json::Kind::Object) return fail(json::invalid_type(value, "a map"));
    TextMap texts;
    for (const auto& [key, member] : value.members) {
        auto text = json::as_string(member);
        // One member that is not a string fails the whole map; the texts gathered so far are
        // dropped.
        if (!text) return fail(text.error());
        // Should a key occur twice among the members, the later text replaces the earlier one.
        texts.insert_or_assign(key, std::move(*text));
    }
    return texts;
}

}  // namespace brisnel::analysis::profiles
