// Applying a profile pair to a saved work on a temporary store: what the
// store holds afterwards (the rules, the work's revision, the catalogue's
// revision and saved pairs), and the values a chosen pair brings along.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/profiles/create.hpp"
#include "app/settings/manager.hpp"
#include "app/settings/pairs.hpp"
#include "support/work_store.hpp"

namespace brisnel::app::settings {
namespace {

namespace profiles = brisnel::analysis::profiles;
using brisnel::analysis::Rule;
using brisnel::analysis::Rules;

constexpr const char* kSource = "read-v8:abc";

profiles::Format format(std::vector<std::string> headers, std::string label) {
    profiles::Format f = profiles::blank();
    f.headers = std::move(headers);
    f.fields = {"明細コード", "金額"};
    f.label = std::move(label);
    f.ignored = {false, true};
    return f;
}

Profile named(profiles::Body body, std::string name, bool enabled = true) {
    Profile p = *profiles::new_profile(std::move(body));
    p.owner = "Acme";
    p.name = std::move(name);
    p.enabled = enabled;
    return p;
}

// An output profile with two per-partner columns and one of the amount.
Profile output_profile(std::string name) {
    profiles::Output out;
    out.columns = {{"取引先コード", profiles::Partner{}, false},
                   {"計上月", profiles::Partner{}, false},
                   profiles::Column::field("金額")};
    return named(out, std::move(name));
}

// A catalogue of two reading profiles and one output profile, and a saved
// work that has R0 and W0 applied, with a value for one partner column, a
// confirmed layout rule and something of every other part of its rules.
// One scene per case of a table, so the class stands as a test of its own.
class Scene : public brisnel::testing::WorkStoreTest {
public:
    Scene() {
        r0 = named(profiles::Formats{format({"品番", "金額"}, "R0 の様式")}, "R0");
        r1 = named(profiles::Formats{format({"日付", "数量"}, "R1 の様式")}, "R1");
        // Three formats, the first and the last of one layout key: a
        // catalogue that passes its checks cannot hold it, so it is only
        // ever put into the manager's copy.
        r3 = named(profiles::Formats{format({"品番", "金額"}, "前"), format({"日付", "数量"}, "中"),
                                     format({"品番 ", "金額"}, "後")},
                   "R3");
        w0 = output_profile("W0");
        Bundle catalogue;
        catalogue.profiles = {r0, r1, w0};
        m = *Manager::load(store());
        if (auto stored = m.commit(store(), catalogue); !stored) throw std::runtime_error(stored.error().joined());

        work = new_work();
        rules.applied.read = r0;
        rules.applied.write = w0;
        rules.applied.values = {{"取引先コード", "A1"}};
        Rule old;
        old.label = "旧";
        old.confirmed = true;
        rules.layouts["old-key"] = old;
        rules.checks["k"] = brisnel::analysis::Check{"1", true, {}};
        rules.boundaries[2] = table::Bounds{10, 60000, {3000}};
        rules.manual[1] = {4};
        rules.output = 2;
        document.name = "monthly.pdf";
        document.rules = &rules;
        document.work = &work;
        document.show_analysis = [this] { ++shown; };
    }

    // The fields of this frame as the chooser fills them, then "適用".
    bool apply(const std::function<void(TextMap&)>& type = {}) {
        const Resolved resolved = resolve(m.bundle, m.pair, rules.applied);
        seed_values(m.pair, m.bundle, resolved, rules.applied);
        if (type) type(m.pair.values);
        return m.apply(store(), document, collected_values(m.pair, resolved.write));
    }

    std::int64_t stored_work_revision() { return store().find(kSource)->front().revision; }
    std::pair<std::int64_t, Bundle> stored_catalogue() {
        auto row = *store().catalog();
        return {row->first, *Bundle::stored(row->second)};
    }

    Profile r0, r1, r3, w0;
    Manager m;
    std::optional<store::Work> work;
    Rules rules;
    Document document;
    int shown = 0;

    void TestBody() override {}
    using WorkStoreTest::store;
    using WorkStoreTest::stored_rules;
};
using ApplyPair = Scene;

std::string name_of(const std::optional<Profile>& p) { return p ? p->name : "-"; }

// "R0→W0 取引先コード=A1,…" for each saved pair, names looked up in the bundle.
std::vector<std::string> pairs_of(const Bundle& bundle) {
    std::vector<std::string> out;
    for (const Pair& pair : bundle.pairs) {
        std::string line = find_profile(bundle, pair.read)->name + "→" + find_profile(bundle, pair.write)->name;
        for (const auto& [title, value] : pair.values) line += " " + title + "=" + value;
        out.push_back(line);
    }
    return out;
}

// Labels of the layout rules in key order, "*" behind a confirmed one.
std::vector<std::string> layouts_of(const Rules& rules) {
    std::vector<std::string> out;
    for (const auto& [key, rule] : rules.layouts) out.push_back(rule.label + (rule.confirmed ? "*" : ""));
    return out;
}

TEST(ApplyPairTable, WhatTheStoreHoldsAfterwards) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> setup;  // the choices, and what else happened before
        std::function<void(TextMap&)> type;     // typed into the fields
        const char* refused;                    // the status; null: applied
        const char* read;                       // the applied profiles' names ("-": none)
        const char* write;
        TextMap values;
        std::vector<std::string> layouts;
        std::vector<std::string> pairs;
        int work_raised;       // by how much the stored revisions rose
        int catalogue_raised;
    };
    const TextMap a1{{"取引先コード", "A1"}};
    const std::vector<std::string> kept{"旧*"};
    const Case cases[] = {
        {"both kept: the work's values, profiles and layouts, and the pair saved", {}, {}, nullptr, "R0", "W0", a1,
         kept, {"R0→W0 取引先コード=A1"}, 1, 1},
        {"no output profile resolved: no fields, the values cleared",
         [](Scene& t) { t.rules.applied.write.reset(); }, {}, nullptr, "R0", "-", {}, kept, {}, 1, 0},
        {"reading back to standard: layouts and reading profile gone, no pair",
         [](Scene& t) { t.m.pair.read = kStandardId; }, {}, nullptr, "-", "W0", {}, {}, {}, 1, 0},
        {"three formats, two of one key: two unconfirmed rules, the later kept",
         [](Scene& t) {
             t.m.bundle.profiles.push_back(t.r3);
             t.m.pair.read = t.r3.id;
             t.m.pair.write = kStandardId;
         },
         {}, nullptr, "R3", "-", {}, {"後", "中"}, {}, 1, 0},
        {"applied twice with other values: one pair, at the end, the latest values",
         [](Scene& t) {
             Bundle next = t.m.bundle;
             next.pairs = {{t.r0.id, t.w0.id, {{"計上月", "古"}}}, {t.r1.id, t.w0.id, {}}};
             ASSERT_TRUE(t.m.commit(t.store(), next));
             t.m.pair = {t.r0.id, t.w0.id, {}};
             t.m.refresh_pair();
             ASSERT_TRUE(t.apply([](TextMap& v) { v["計上月"] = "4月"; }));
             t.m.pair = {t.r0.id, t.w0.id, {}};
             t.m.refresh_pair();
         },
         [](TextMap& v) { v["取引先コード"] = "B2"; }, nullptr, "R0", "W0", {{"取引先コード", "B2"}, {"計上月", "4月"}},
         {"R0 の様式"}, {"R1→W0", "R0→W0 取引先コード=B2 計上月=4月"}, 2, 3},
        {"an empty value is neither applied nor saved", {}, [](TextMap& v) { v["計上月"] = ""; }, nullptr, "R0",
         "W0", a1, kept, {"R0→W0 取引先コード=A1"}, 1, 1},
        {"output chosen with a value while reading goes back to standard",
         [](Scene& t) {
             t.m.pair.read = kStandardId;
             t.m.pair.write = t.w0.id;
         },
         [](TextMap& v) { v["計上月"] = "5月"; }, "取引先別固定値を使用するには読込設定も選択してください", "R0", "W0",
         a1, kept, {}, 0, 0},
        {"another window wrote the catalogue",
         [](Scene& t) {
             auto text = t.m.bundle.json();
             ASSERT_TRUE(store::Store::write_catalog(t.store().connection(), t.m.revision, *text));
         },
         {}, "他のウィンドウで設定が更新されました。設定管理を開き直してください", "R0", "W0", a1, kept, {}, 0, 1},
        {"no saved work", [](Scene& t) { t.work.reset(); }, {}, "原稿を開き、作業を選んでください", "R0", "W0",
         a1, kept, {}, 0, 0},
        {"a save error", [](Scene& t) { t.document.save_error = "書けません"; }, {}, "保存状態を確認してください",
         "R0", "W0", a1, kept, {}, 0, 0},
        {"a disabled profile stays applied",
         [](Scene& t) {
             Bundle next = t.m.bundle;
             next.profiles[0].enabled = false;
             ASSERT_TRUE(t.m.commit(t.store(), next));
         },
         {}, nullptr, "R0", "W0", a1, kept, {"R0→W0 取引先コード=A1"}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene t;
        const store::Work before = *t.work;
        const std::string rules_before = t.stored_rules(before);
        const std::int64_t catalogue_before = t.m.revision;
        if (c.setup) c.setup(t);
        if (HasFatalFailure()) return;
        const Rules held = t.rules;
        const bool applied = t.apply(c.type);

        EXPECT_EQ(applied, c.refused == nullptr) << t.m.status;
        EXPECT_EQ(t.stored_work_revision(), before.revision + c.work_raised);
        const auto [catalogue_revision, catalogue] = t.stored_catalogue();
        EXPECT_EQ(catalogue_revision, catalogue_before + c.catalogue_raised);
        EXPECT_EQ(pairs_of(catalogue), c.pairs);
        if (!applied) {
            EXPECT_EQ(t.m.status, c.refused);
            EXPECT_EQ(t.rules, held);
            EXPECT_EQ(t.shown, 0);
            EXPECT_EQ(t.stored_rules(before), rules_before);
            continue;
        }
        // The work held by the document rose with the store, and the
        // manager holds the catalogue as stored.
        EXPECT_EQ(t.work->revision, before.revision + c.work_raised);
        EXPECT_EQ(t.m.revision, catalogue_revision);
        EXPECT_EQ(t.m.bundle.pairs, catalogue.pairs);
        EXPECT_EQ(t.shown, c.work_raised);  // once per application
        auto stored = Rules::read(t.stored_rules(*t.work));
        ASSERT_TRUE(stored) << stored.error().message;
        EXPECT_EQ(*stored, t.rules);
        EXPECT_EQ(name_of(stored->applied.read), c.read);
        EXPECT_EQ(name_of(stored->applied.write), c.write);
        EXPECT_EQ(stored->applied.values, c.values);
        EXPECT_EQ(layouts_of(*stored), c.layouts);
        // What a pair does not touch.
        EXPECT_EQ(stored->checks, held.checks);
        EXPECT_EQ(stored->boundaries, held.boundaries);
        EXPECT_EQ(stored->manual, held.manual);
        EXPECT_EQ(stored->output, 2u);
    }
}

TEST_F(ApplyPair, RulesOfAFormatComeFromItAndStartUnconfirmed) {
    m.bundle.profiles.push_back(r3);
    m.pair.read = r3.id;
    m.pair.write = kStandardId;
    ASSERT_TRUE(apply()) << m.status;
    const profiles::Formats& formats = *r3.formats();
    ASSERT_EQ(rules.layouts.size(), 2u);
    const Rule& later = rules.layouts.at(formats[2].key());
    EXPECT_EQ(formats[0].key(), formats[2].key());
    EXPECT_EQ(later.role, formats[2].role);
    EXPECT_EQ(later.fields, formats[2].fields);
    EXPECT_EQ(later.ignored, formats[2].ignored);
    EXPECT_EQ(later.hints, formats[2].hints);
    EXPECT_FALSE(later.confirmed);
}

TEST_F(ApplyPair, ValuesOfAChosenPairOrOfTheWork) {
    Bundle next = m.bundle;
    next.pairs = {{r0.id, w0.id, {{"取引先コード", "保存"}, {"計上月", "3月"}}}};
    ASSERT_TRUE(m.commit(store(), next));
    struct Case {
        Pair chosen;
        TextMap seeded;
    };
    const Case cases[] = {
        // Nothing chosen: what the work has applied.
        {{}, {{"取引先コード", "A1"}, {"計上月", ""}}},
        // The reading side chosen: the saved pair of the resolved two.
        {{r0.id, "", {}}, {{"取引先コード", "保存"}, {"計上月", "3月"}}},
        // A typed entry stays as typed.
        {{r0.id, w0.id, {{"計上月", "入力"}}}, {{"取引先コード", "保存"}, {"計上月", "入力"}}},
        // No saved pair without a reading profile.
        {{kStandardId, "", {}}, {{"取引先コード", ""}, {"計上月", ""}}},
        // No output profile, no fields.
        {{"", kStandardId, {}}, {}},
    };
    for (const Case& c : cases) {
        m.pair = c.chosen;
        seed_values(m.pair, m.bundle, resolve(m.bundle, m.pair, rules.applied), rules.applied);
        EXPECT_EQ(m.pair.values, c.seeded) << c.chosen.read << " " << c.chosen.write;
    }
}

TEST_F(ApplyPair, RefreshTakesTheValuesOfExactlyTheChosenIds) {
    Bundle next = m.bundle;
    next.pairs = {{r1.id, w0.id, {{"計上月", "先"}}}, {r0.id, w0.id, {{"計上月", "後"}}}};
    ASSERT_TRUE(m.commit(store(), next));
    struct Case {
        std::string read, write;
        TextMap values;
    };
    const Case cases[] = {
        {r0.id, w0.id, {{"計上月", "後"}}},
        {r1.id, w0.id, {{"計上月", "先"}}},
        {"", w0.id, {}},
        {r0.id, "", {}},
        {kStandardId, w0.id, {}},
        {r0.id, kStandardId, {}},
    };
    for (const Case& c : cases) {
        m.pair = {c.read, c.write, {{"前の値", "x"}}};
        m.refresh_pair();
        EXPECT_EQ(m.pair.values, c.values) << c.read << " " << c.write;
    }
}

}  // namespace
}  // namespace brisnel::app::settings
