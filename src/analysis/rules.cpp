#include "analysis/rules.hpp"

#include <algorithm>
#include <string>

#include "core/integer.hpp"
#include "core/json.hpp"

namespace brisnel::analysis {

namespace {

constexpr std::string_view kChecks = "checks";
constexpr std::string_view kBoundaries = "boundaries";
constexpr std::string_view kApplied = "applied";
constexpr std::string_view kLayouts = "layouts";
constexpr std::string_view kManual = "manual";
constexpr std::string_view kOutput = "output";

// What a work without an applied pair, layout rules or output choice holds.
constexpr std::string_view kNoApplied = R"({"read":null,"write":null,"values":{}})";
constexpr std::string_view kNoLayouts = "{}";
constexpr std::string_view kNoOutput = "0";

Result<Manual> manual_from_value(const json::Value& value) {
    if (value.kind != json::Kind::Object) return fail(json::invalid_type(value, "a map"));
    Manual manual;
    for (const auto& [key, member] : value.members) {
        auto page = parse_int<std::uint16_t>(key);
        if (!page) return fail(page.error().message + " in the page index `" + key + "` " + json::at(member));
        if (auto s = json::expect_array(member); !s) return fail(s.error());
        std::set<std::uint64_t> rows;
        for (const auto& item : member.items) {
            auto row = json::as_int<std::uint64_t>(item);
            if (!row) return fail(row.error());
            rows.insert(*row);
        }
        manual.insert_or_assign(*page, std::move(rows));
    }
    return manual;
}

const std::string* find_kept(const std::vector<std::pair<std::string, std::string>>& kept, std::string_view key) {
    for (const auto& [k, text] : kept)
        if (k == key) return &text;
    return nullptr;
}

bool is_known(std::string_view key) {
    return key == kChecks || key == kBoundaries || key == kApplied || key == kLayouts || key == kManual ||
           key == kOutput;
}

}  // namespace

Result<std::string> Rules::json() const {
    json::Writer out;
    out.begin_object();
    if (const std::string* checks = find_kept(kept, kChecks); checks && *checks != "{}")
        out.key(kChecks).raw(*checks);
    out.key(kBoundaries);
    table::write_pages(out, boundaries);
    const std::string* applied = find_kept(kept, kApplied);
    out.key(kApplied).raw(applied ? std::string_view(*applied) : kNoApplied);
    const std::string* layouts = find_kept(kept, kLayouts);
    out.key(kLayouts).raw(layouts ? std::string_view(*layouts) : kNoLayouts);
    out.key(kManual).begin_object();
    for (const auto& [page, rows] : manual) {
        out.key(std::to_string(page)).begin_array();
        for (std::uint64_t row : rows) out.u64(row);
        out.end_array();
    }
    out.end_object();
    const std::string* output = find_kept(kept, kOutput);
    out.key(kOutput).raw(output ? std::string_view(*output) : kNoOutput);
    for (const auto& [key, text] : kept)
        if (!is_known(key)) out.key(key).raw(text);
    out.end_object();
    return std::move(out).finish();
}

Result<Rules> Rules::read(std::string_view text) {
    auto parsed = json::parse(text);
    if (!parsed) return fail(parsed.error());
    const json::Value& root = *parsed;
    auto fields = json::Fields::of(root, {kChecks, kBoundaries, kApplied, kLayouts, kManual, kOutput},
                                   json::Unknown::Ignore, "struct Rules");
    if (!fields) return fail(fields.error());

    Rules rules;
    // The three keys every stored record has, checked in this order.
    auto layouts = fields->required(kLayouts);
    if (!layouts) return fail(layouts.error());
    auto manual = fields->required(kManual);
    if (!manual) return fail(manual.error());
    auto output = fields->required(kOutput);
    if (!output) return fail(output.error());

    if (const json::Value* b = fields->get(kBoundaries)) {
        auto pages = table::pages_from_value(*b);
        if (!pages) return fail(pages.error());
        rules.boundaries = std::move(*pages);
    }
    auto rows = manual_from_value(**manual);
    if (!rows) return fail(rows.error());
    rules.manual = std::move(*rows);
    if (auto n = json::as_int<std::uint64_t>(**output); !n) return fail(n.error());

    // Everything else travels as its compact text, in the order first seen.
    for (const auto& [key, member] : root.members) {
        if (key == kBoundaries || key == kManual) continue;
        auto kept_text = json::compact_text(member);
        if (!kept_text) return fail(kept_text.error());
        auto slot = std::find_if(rules.kept.begin(), rules.kept.end(), [&](const auto& e) { return e.first == key; });
        if (slot != rules.kept.end()) slot->second = std::move(*kept_text);
        else rules.kept.emplace_back(key, std::move(*kept_text));
    }
    return rules;
}

}  // namespace brisnel::analysis
