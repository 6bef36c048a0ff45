/*
 * Maps the export kind and encoding to fixed names and display labels, and carries the pair to and
 * from JSON. Writing and reading go through the same name() overloads, so changing a name there
 * changes both what is written and what is accepted. Text passes through read(), which parses it,
 * to from_value(), which checks it.
 */
#include "export/options.hpp"

namespace brisnel::export_ {

const char* name(Kind kind) {
    switch (kind) {
        case Kind::csv: return "csv";
        case Kind::tsv: return "tsv";
        case Kind::txt: return "txt";
        case Kind::xlsx: return "xlsx";
    }
    // Reached only by a value that is none of the enumerators, such as one made by a cast.
    return "csv";
}

const char* label(Kind kind) {
    switch (kind) {
        case Kind::csv: return "CSV";
        case Kind::tsv: return "TSV";
        case Kind::txt: return "TXT（タブ）";
        case Kind::xlsx: return "Excel (.xlsx)";
    }
    return "CSV";
}

const char* name(Encoding encoding) {
    switch (encoding) {
        case Encoding::utf8: return "utf8";
        case Encoding::bom: return "bom";
        case Encoding::cp932: return "cp932";
    }
    return "utf8";
}

const char* label(Encoding encoding) {
    switch (encoding) {
        case Encoding::utf8: return "UTF-8";
        case Encoding::bom: return "UTF-8（BOMあり）";
        case Encoding::cp932: return "CP932";
    }
    return "UTF-8";
}

std::string Options::description() const {
    std::string out = label(kind);
    // The encoding keeps its value for a workbook but is not shown.
    if (kind == Kind::xlsx) return out;
    out += "\u3000";
    out += label(encoding);
    return out;
}

void Options::write(json::Writer& out) const {
    out.begin_object();
    out.key("kind").string(name(kind));
    out.key("encoding").string(name(encoding));
    out.end_object();
}

Result<std::string> Options::json(json::Style style) const {
    json::Writer out(style);
    write(out);
    return std::move(out).finish();
}

namespace {

// Picks the overload of name() from the array's element type. The list of expected names grows
// during the search, so it is complete once nothing has matched: "pdf" as a kind is reported with
// csv, tsv, txt and xlsx.
template <class E, std::size_t N>
Result<E> variant(const json::Value& v, const E (&all)[N]) {
    auto text = json::as_string(v);
    if (!text) return fail(text.error());
    std::string expected;
    for (const E e : all) {
        if (*text == name(e)) return e;
        if (!expected.empty()) expected += ", ";
        expected += '`';
        expected += name(e);
        expected += '`';
    }
    return fail("unknown variant `" + *text + "`, expected one of " + expected + " " + json::at(v));
}

}  // namespace

// The first problem ends the reading, kind before encoding, so a value with two bad names reports
// only the kind.
Result<Options> Options::from_value(const json::Value& value) {
    auto fields = json::Fields::of(value, {"kind", "encoding"}, json::Unknown::Refuse);
    if (!fields) return fail(fields.error());
    auto kind = fields->required("kind");
    if (!kind) return fail(kind.error());
    auto k = variant(**kind, kKinds);
    if (!k) return fail(k.error());
    auto encoding = fields->required("encoding");
    if (!encoding) return fail(encoding.error());
    auto e = variant(**encoding, kEncodings);
    if (!e) return fail(e.error());
    return Options{*k, *e};
}

Result<Options> Options::read(std::string_view text) {
    auto value = json::parse(text);
    if (!value) return fail(value.error());
    return from_value(*value);
}

}  // namespace brisnel::export_
