// Rules, the profile catalogue and named boundary templates.

#include "helpers.hpp"

namespace brisnel::store::testing {

using table::State;

namespace {

// The tests tell the refusals apart by these texts, so they must match the store's messages
// exactly.
constexpr const char* kCatalogStale = "他のウィンドウで設定が更新されました。設定管理を開き直してください";
constexpr const char* kNameTaken = "同じ名前の境界があります。別名を指定してください";
constexpr const char* kWorkChanged = "別の作業で変更されました";

class RulesTest : public StoreTest {
protected:
    // Leaves one work under the key "k" at revision 1, which the revision numbers in the tests
    // below count from. The null work passed to save makes it a new one.
    void SetUp() override {
        store_.emplace(open());
        const std::vector<pdf::Row> rows{text_row("a", true)};
        auto w = store_->save("k", nullptr, 0, &rows, State{});
        ASSERT_TRUE(w);
        work_ = *w;
    }
    Store& s() { return *store_; }
    std::string tables() { return dump(s().connection().handle()); }

    std::optional<Store> store_;
    Work work_;
};

// A write must name the revision it was based on, with 0 standing for no catalogue yet, and
// success stores the next one. The second write from 0 finds revision 1 and is refused.
TEST_F(RulesTest, CatalogueRevisions) {
    auto none = s().catalog();
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);

    ASSERT_TRUE(Store::write_catalog(s().connection(), 0, "{\"a\":1}"));
    auto one = s().catalog();
    ASSERT_TRUE(one && *one);
    EXPECT_EQ(**one, (std::pair<std::int64_t, std::string>{1, "{\"a\":1}"}));

    auto again = Store::write_catalog(s().connection(), 0, "{\"b\":1}");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().message, kCatalogStale);

    ASSERT_TRUE(Store::write_catalog(s().connection(), 1, "{\"c\":1}"));
    auto two = s().catalog();
    ASSERT_TRUE(two && *two);
    EXPECT_EQ(**two, (std::pair<std::int64_t, std::string>{2, "{\"c\":1}"}));

    // The stored revision is 2. One behind, one ahead and a negative one all fail, so the two must
    // be equal; not being older is not enough.
    for (std::int64_t held : {1, 3, -1}) {
        auto stale = Store::write_catalog(s().connection(), held, "{\"d\":1}");
        ASSERT_FALSE(stale);
        EXPECT_EQ(stale.error().message, kCatalogStale);
    }
    EXPECT_EQ(**s().catalog(), (std::pair<std::int64_t, std::string>{2, "{\"c\":1}"}));
}

// A successful call also updates the caller's work in place, so held can go straight into the next
// call: 1 becomes 2, then 3. The time in updated stays as it was.
TEST_F(RulesTest, RulesWritesRaiseTheWorksRevision) {
    auto none = s().rules(work_);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);

    Work held = work_;
    const Work before = held;
    ASSERT_TRUE(s().apply_with_template(held, "{\"r\":1}", 0, std::nullopt, std::nullopt));
    EXPECT_EQ(held.revision, 2);
    EXPECT_EQ(held.updated, before.updated);
    ASSERT_TRUE(s().apply_with_template(held, "{\"r\":2}", 0, std::nullopt, std::nullopt));
    EXPECT_EQ(held.revision, 3);
    EXPECT_EQ(**s().rules(held), "{\"r\":2}");
    EXPECT_EQ((*s().find("k"))[0].revision, 3);

    // This copy still has revision 1 while the database is at 3. The refusal must leave both the
    // caller's work and the tables alone.
    Work copy = before;
    const std::string tables_before = tables();
    auto stale = s().apply_with_template(copy, "{\"r\":3}", 0, std::nullopt, std::nullopt);
    ASSERT_FALSE(stale);
    EXPECT_EQ(stale.error().message, kWorkChanged);
    EXPECT_EQ(copy, before);
    EXPECT_EQ(tables(), tables_before);

    // A save with the revision the rules write produced goes on from there.
    auto saved = s().save("k", &held, 0, nullptr, State{});
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->revision, 4);
}

TEST_F(RulesTest, ChecksComeInTheOrderTemplateCatalogueWork) {
    ASSERT_TRUE(Store::write_catalog(s().connection(), 0, "{}"));  // now at revision 1
    Work first = work_;
    // Passes although the catalogue is at revision 1 and 0 is given: without catalogue text to
    // write, that number is not checked.
    ASSERT_TRUE(s().apply_with_template(first, "{}", 0, std::nullopt,
                                        std::pair{std::string("Grid"), Bounds{10, 900, {100, 200}}}));
    const std::string before = tables();
    const Work stale_work = work_;  // revision 1 while the database has 2

    struct Case {
        const char* name;
        const Work& work;
        std::int64_t catalog_revision;
        std::optional<std::string_view> catalog;
        std::optional<std::pair<std::string, Bounds>> tmpl;
        const char* message;
    };
    // Where several checks would fail, the message shows which comes first. In the last case the
    // name and the catalogue pass and only the work is stale, so nothing of the earlier parts may
    // stay behind.
    const Case cases[] = {
        {"all three fail", stale_work, 0, "{\"new\":1}", std::pair{std::string("Grid"), Bounds{0, 5, {1}}}, kNameTaken},
        {"name taken, rest fine", first, 1, "{\"new\":1}", std::pair{std::string("Grid"), Bounds{0, 5, {1}}}, kNameTaken},
        {"catalogue and work", stale_work, 0, "{\"new\":1}", std::pair{std::string("Fresh"), Bounds{0, 5, {1}}}, kCatalogStale},
        {"catalogue only", first, 5, "{\"new\":1}", std::nullopt, kCatalogStale},
        {"work only", stale_work, 1, "{\"new\":1}", std::pair{std::string("Fresh"), Bounds{0, 5, {1}}}, kWorkChanged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because a successful call would change the work that several cases refer to.
        Work w = c.work;
        auto r = s().apply_with_template(w, "{\"changed\":1}", c.catalog_revision, c.catalog, c.tmpl);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, c.message);
        EXPECT_EQ(w, c.work);
        EXPECT_EQ(tables(), before) << "catalogue, revision, rules and templates stay";
    }

    // All checks passing writes all four together.
    Work w = first;
    // Starts from first, which the refused calls left current, and from catalogue revision 1.
    ASSERT_TRUE(s().apply_with_template(w, "{\"changed\":1}", 1, "{\"new\":1}",
                                        std::pair{std::string("Fresh"), Bounds{0, 5, {1}}}));
    EXPECT_EQ(w.revision, first.revision + 1);
    EXPECT_EQ(**s().catalog(), (std::pair<std::int64_t, std::string>{2, "{\"new\":1}"}));
    EXPECT_EQ(**s().rules(w), "{\"changed\":1}");
    auto t = s().templates();
    ASSERT_TRUE(t);
    ASSERT_EQ(t->size(), 2u);
    EXPECT_EQ((*t)[0], (std::pair{std::string("Fresh"), Bounds{0, 5, {1}}}));
    EXPECT_EQ((*t)[1], (std::pair{std::string("Grid"), Bounds{10, 900, {100, 200}}}));
}

// Capitals come before small letters, and the Japanese name, whose first byte is above ASCII,
// comes last. An order that ignores case would give A, a, B, b instead.
TEST_F(RulesTest, TemplatesInByteOrder) {
    auto empty = s().templates();
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    for (const char* name : {"b", "B", "a", "境界", "A"}) {
        ASSERT_TRUE(s().apply_with_template(work_, "{}", 0, std::nullopt,
                                            std::pair{std::string(name), Bounds{1, 2, {3}}}));
    }
    auto t = s().templates();
    ASSERT_TRUE(t);
    std::vector<std::string> names;
    for (const auto& [name, b] : *t) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "a", "b", "境界"}));
    EXPECT_EQ(**s().rules(work_), "{}");
    // Revision 1 from the set-up plus one for each of the five writes.
    EXPECT_EQ(work_.revision, 6);
}

// Rows are put in by SQL, past the store's own writing, so the checks on reading are what is
// tested. Cuts must be present, strictly rising and between 1 and 65534, and top must be less than
// bottom.
TEST_F(RulesTest, StoredTemplatesAreChecked) {
    struct Case {
        const char* data;
        const char* message;  // nullptr: the reader's own error
    };
    const Case cases[] = {
        {R"({"top":0,"bottom":100,"cuts":[10,10]})", "境界の保存データが不正です"},
        {R"({"top":0,"bottom":100,"cuts":[]})", "境界の保存データが不正です"},
        {R"({"top":100,"bottom":100,"cuts":[10]})", "境界の保存データが不正です"},
        {R"({"top":0,"bottom":100,"cuts":[0,10]})", "境界の保存データが不正です"},
        {R"({"top":0,"bottom":100,"cuts":[10,65535]})", "境界の保存データが不正です"},
        {R"({"top":0,"bottom":100,"cuts":[20,10]})", "境界の保存データが不正です"},
        {R"({"top":0,"bottom":100})", nullptr},
        {R"({"top":0,"bottom":100,"cuts":[10]} x)", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        // Each case has one good row and one bad one. The bad one fails the whole list; the good
        // one is not returned alone.
        ASSERT_EQ(exec(s().connection().handle(), "DELETE FROM boundaries"), SQLITE_OK);
        ASSERT_EQ(exec(s().connection().handle(), "INSERT INTO boundaries VALUES('ok','{\"top\":0,\"bottom\":1,\"cuts\":[5]}')"),
                  SQLITE_OK);
        ASSERT_EQ(exec(s().connection().handle(), std::string("INSERT INTO boundaries VALUES('z','") + c.data + "')"),
                  SQLITE_OK);
        auto t = s().templates();
        ASSERT_FALSE(t);
        // A missing key and trailing characters are faults of the JSON, reported in other words
        // than bad bounds.
        if (c.message) EXPECT_EQ(t.error().message, c.message);
        else EXPECT_NE(t.error().message, "境界の保存データが不正です");
    }
    // Reuses row z of the last case. 65534 is the highest cut allowed, it may exceed bottom, and
    // the space after the JSON does no harm.
    ASSERT_EQ(exec(s().connection().handle(),
                   "UPDATE boundaries SET data='{\"top\":0,\"bottom\":100,\"cuts\":[10,65534]} ' WHERE name='z'"),
              SQLITE_OK);
    auto t = s().templates();
    ASSERT_TRUE(t) << t.error().joined();
    EXPECT_EQ(t->size(), 2u);
}

}  // namespace
}  // namespace brisnel::store::testing
