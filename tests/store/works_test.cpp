// Reading cache, saved works, page states and the works offered on reopening.

#include <time.h>

#include <algorithm>

#include "helpers.hpp"
#include "platform/platform.hpp"

namespace brisnel::store::testing {

using table::Cell;
using table::State;

namespace {

// The text is compared byte for byte, so key order, the lack of spaces and the array form of cells
// are part of the stored format. Reading it back must give an equal State, with the escaped quotes
// restored and "1,200" still text.
TEST(StoreState, WritesCompactInOrder) {
    const State s{{3, 1}, true, {{{0, 2}, "1,200"}, {{4, 0}, "\"x\""}}};
    auto text = s.json();
    ASSERT_TRUE(text) << text.error().joined();
    EXPECT_EQ(*text, R"({"selected":[3,1],"full":true,"edits":[[[0,2],"1,200"],[[4,0],"\"x\""]]})");
    auto back = State::read(*text);
    ASSERT_TRUE(back) << back.error().joined();
    EXPECT_EQ(*back, s);
}

TEST(StoreState, ReadsStrictly) {
    const State expected{{1, 2}, false, {{{0, 0}, "a"}}};
    struct Case {
        const char* text;
        bool reads;
    };
    // The accepted texts all describe the same state and differ only in form, so one expected
    // value serves for them. The refused ones cover missing or extra sequence items, a cell with
    // one number, a negative index, a number for a boolean and an edit whose cell is not its own
    // array.
    const Case cases[] = {
        {R"({"selected":[1,2],"full":false,"edits":[[[0,0],"a"]]})", true},
        {R"([[1,2],false,[[[0,0],"a"]]])", true},                                 // sequence form
        {R"({"edits":[[[0,0],"a"]],"full":false,"selected":[1,2]})", true},       // any key order
        {R"({"selected":[1,2],"zoom":7,"full":false,"edits":[[[0,0],"a"]]})", true},  // unknown key
        {" {\"selected\":[1,2],\"full\":false,\"edits\":[[[0,0],\"a\"]]} \t\r\n", true},
        {R"({"selected":[1,2],"full":false})", false},                             // missing key
        {R"({"selected":[1,2],"full":false,"full":true,"edits":[]})", false},      // repeated key
        {R"({"selected":[1,2],"full":false,"edits":[]} x)", false},                // trailing text
        {R"([[1,2],false])", false},
        {R"([[1,2],false,[],1])", false},
        {R"({"selected":[1],"full":false,"edits":[]})", false},
        {R"({"selected":[1,-2],"full":false,"edits":[]})", false},
        {R"({"selected":[1,2],"full":0,"edits":[]})", false},
        {R"({"selected":[1,2],"full":false,"edits":[[0,0,"a"]]})", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto s = State::read(c.text);
        // The error text is fetched only when reading failed, since a successful result holds no
        // error to join.
        EXPECT_EQ(s.has_value(), c.reads) << (s ? "" : s.error().joined());
        if (s && c.reads) {
            EXPECT_EQ(*s, expected);
        }
    }
}

TEST_F(StoreTest, RowsWithCentresAreNeverReplaced) {
    Store s = open();
    // A page that was never cached is a success holding an empty optional, not an error, so
    // callers have to check both levels.
    auto none = s.result("k", 0);
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);

    const std::vector<pdf::Row> plain{text_row("plain", false)};
    const std::vector<pdf::Row> plain2{text_row("plain2", false)};
    const std::vector<pdf::Row> centred{text_row("centred", true)};
    const std::vector<pdf::Row> centred2{text_row("other", true)};
    // Unwraps both levels of the result. A failed or empty lookup is reported and gives an empty
    // list, so the comparison after it fails without dereferencing nothing.
    auto stored = [&] {
        auto r = s.result("k", 0);
        EXPECT_TRUE(r && *r);
        return r && *r ? **r : std::vector<pdf::Row>{};
    };
    // Rows without centres may be replaced by a later reading, with or without centres. Once
    // centred rows are stored, cache still reports success but leaves them as they are.
    ASSERT_TRUE(s.cache("k", 0, plain));
    EXPECT_EQ(stored(), plain);
    ASSERT_TRUE(s.cache("k", 0, plain2));
    EXPECT_EQ(stored(), plain2);
    ASSERT_TRUE(s.cache("k", 0, centred));
    EXPECT_EQ(stored(), centred);
    ASSERT_TRUE(s.cache("k", 0, centred2));  // succeeds, keeps the first
    EXPECT_EQ(stored(), centred);
    ASSERT_TRUE(s.cache("k", 0, plain));
    EXPECT_EQ(stored(), centred);
    // Other pages and keys are their own rows.
    ASSERT_TRUE(s.cache("k", 1, plain));
    ASSERT_TRUE(s.cache("k2", 0, plain));
    EXPECT_EQ(stored(), centred);
}

TEST_F(StoreTest, UnreadableCachedRowsGiveTheReadersError) {
    Store s = open();
    // The row goes in by SQL because its JSON lacks the closing bracket. The lookup must fail
    // here, not report the page as uncached.
    ASSERT_EQ(exec(s.connection().handle(), "INSERT INTO results VALUES('k',0,'[{\"y\":1}')"), SQLITE_OK);
    auto r = s.result("k", 0);
    ASSERT_FALSE(r);
    EXPECT_FALSE(r.error().message.empty());
}

// Stored rows are bounded like a worker's answer: a text longer than a page
// answer may be is not even copied, and one holding more than a page is
// refused before it is built.
TEST_F(StoreTest, CachedRowsBeyondAPageAreRefused) {
    Store s = open();
    sqlite3* db = s.connection().handle();
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO results VALUES(?,?,?)", -1, &insert, nullptr), SQLITE_OK);
    std::string zeros = "0";
    // Starting from one zero and adding kMaxGlyphs more gives kMaxGlyphs + 1 centres, one more
    // than the limit.
    for (std::size_t k = 0; k < brisnel::pdf::kMaxGlyphs; ++k) zeros += ",0";
    // The first text is a bracket, kMaxPageJson - 1 spaces and a bracket, so kMaxPageJson + 1
    // bytes: valid JSON that is refused for its length alone. The second is refused for its number
    // of centres.
    const std::string texts[] = {
        "[" + std::string(brisnel::pdf::kMaxPageJson - 1, ' ') + "]",
        R"([{"centers":[)" + zeros + R"(],"y":1,"height":1,"cells":[]}])",
    };
    for (int page = 0; page < 2; ++page) {
        sqlite3_bind_text(insert, 1, "k", -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 2, page);
        // SQLITE_STATIC makes SQLite use the caller's bytes without copying them, so texts has to
        // stay alive and unchanged while the statement uses it.
        sqlite3_bind_text(insert, 3, texts[page].data(), static_cast<int>(texts[page].size()), SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        // A stepped statement must be reset before new values can be bound, which the second round
        // of the loop does.
        sqlite3_reset(insert);
        auto r = s.result("k", static_cast<std::uint16_t>(page));
        ASSERT_FALSE(r) << page;
        EXPECT_EQ(r.error().message, "読取結果が1ページに収まる量を超えています") << page;
    }
    sqlite3_finalize(insert);
    // One byte less is a text of blank space, read as the empty list it is.
    ASSERT_EQ(exec(db, "UPDATE results SET rows='[' || substr(rows,3) WHERE page=0"), SQLITE_OK);
    // The update keeps the opening bracket and everything from the third character on, which drops
    // one space. The length falls from kMaxPageJson + 1 to kMaxPageJson, the longest text still
    // accepted.
    auto blank = s.result("k", 0);
    ASSERT_TRUE(blank) << blank.error().joined();
    EXPECT_TRUE((*blank)->empty());
}

TEST_F(StoreTest, SavesRaiseTheRevision) {
    Store s = open();
    const std::vector<pdf::Row> rows{text_row("a", true)};
    const State one{{0, 0}, false, {}};
    const State two{{2, 1}, true, {{{2, 1}, "修正"}}};
    // A null work asks for a new one, which starts at revision 1. The rows passed along are cached
    // under the same key and page, as the lookup below shows.
    auto first = s.save("k", nullptr, 3, &rows, one);
    ASSERT_TRUE(first) << first.error().joined();
    EXPECT_EQ(first->revision, 1);
    EXPECT_EQ(first->page, 3);
    EXPECT_EQ(first->source, "k");
    // save leaves the time empty in the work it returns; find is what fills it in.
    EXPECT_EQ(first->updated, "");
    auto cached = s.result("k", 3);
    ASSERT_TRUE(cached && *cached);
    EXPECT_EQ(**cached, rows);

    // No rows are passed this time. That is allowed because the first save already cached rows for
    // page 3.
    auto second = s.save("k", &*first, 3, nullptr, two);
    ASSERT_TRUE(second) << second.error().joined();
    EXPECT_EQ(second->id, first->id);
    EXPECT_EQ(second->revision, 2);
    auto st = s.state(*second, 3);
    ASSERT_TRUE(st && *st);
    EXPECT_EQ(**st, two);
    // The work exists but page 4 was never saved in it, which gives an empty optional and no
    // error.
    auto never = s.state(*second, 4);
    ASSERT_TRUE(never);
    EXPECT_FALSE(*never);

    auto works = s.find("k");
    ASSERT_TRUE(works);
    // The second save updated the existing work, so the key still lists one entry, now at revision
    // 2.
    ASSERT_EQ(works->size(), 1u);
    EXPECT_EQ((*works)[0].revision, 2);
    EXPECT_EQ((*works)[0].page, 3);
}

TEST_F(StoreTest, SaveWithoutRowsNeedsCachedRows) {
    Store s = open();
    auto r = s.save("k", nullptr, 0, nullptr, State{});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "読取結果がありません");
    // The empty dump shows that the refused save left no half-made work behind.
    EXPECT_EQ(dump(s.connection().handle()), "");
}

TEST_F(StoreTest, StaleWorkChangesNothing) {
    Store s = open();
    const std::vector<pdf::Row> rows{text_row("a", true)};
    auto first = s.save("k", nullptr, 0, &rows, State{});
    ASSERT_TRUE(first);
    // This save raises the stored revision to 2, so the first handle, still at revision 1, is now
    // stale.
    auto second = s.save("k", &*first, 0, nullptr, State{{1, 0}, false, {}});
    ASSERT_TRUE(second);

    const std::vector<pdf::Row> page5{text_row("new page", false)};
    const std::vector<pdf::Row> call_rows{text_row("given with the call", false)};
    struct Case {
        const char* name;
        Work work;
        const char* source;
    };
    // Id and revision are both current here. The save is refused only because it names k2 while
    // the work belongs to k.
    Work other_source = *second;
    const Case cases[] = {
        {"stale revision", *first, "k"},
        {"another key", other_source, "k2"},
        {"unknown id", Work{second->id + 7, 0, 2, "", "k"}, "k"},
    };
    // These rows have no centres, so rows given with a refused call could replace them if they
    // were written. Comparing the dump would reveal that.
    ASSERT_TRUE(s.cache("k2", 5, page5));
    const std::string with_k2 = dump(s.connection().handle());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Page, rows, selection and edits all differ from what is stored, so a partial write of
        // any of them would change the dump.
        auto r = s.save(c.source, &c.work, 5, &call_rows, State{{9, 9}, true, {{{1, 1}, "x"}}});
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, "別の画面で保存されたため上書きを停止しました");
        EXPECT_EQ(dump(s.connection().handle()), with_k2);
    }
    // The rows of the refused call are not left behind.
    auto gone = s.result("k", 5);
    ASSERT_TRUE(gone);
    EXPECT_FALSE(*gone);
}

TEST_F(StoreTest, TwoWindowsSeeEachOthersWrites) {
    Store a = open();
    Store b = open();
    const std::vector<pdf::Row> rows{text_row("a", true)};
    auto wa = a.save("k", nullptr, 0, &rows, State{});
    ASSERT_TRUE(wa);
    auto listed = b.find("k");
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    // The listed entry carries the current id and revision, which is enough for the second store
    // to save over a work it did not create.
    Work wb = (*listed)[0];
    EXPECT_EQ(wb.id, wa->id);

    // Window b saves first; a's next save is refused, and so is its rules write.
    auto saved_b = b.save("k", &wb, 0, nullptr, State{{1, 1}, false, {}});
    ASSERT_TRUE(saved_b) << saved_b.error().joined();
    auto refused = a.save("k", &*wa, 0, nullptr, State{{2, 2}, false, {}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "別の画面で保存されたため上書きを停止しました");
    Work copy = *wa;
    // Store a still holds revision 1 while the row is at 2 after b's save. Writing rules makes the
    // same check but reports it with its own message.
    auto rules = a.apply_with_template(copy, "{}", 0, std::nullopt, std::nullopt);
    ASSERT_FALSE(rules);
    EXPECT_EQ(rules.error().message, "別の作業で変更されました");

    // Rules written by b refuse a's save with b's old revision too.
    Work current = *saved_b;
    ASSERT_TRUE(b.apply_with_template(current, "{}", 0, std::nullopt, std::nullopt));
    // The revision b got from its save is out of date too, because writing rules counts as a
    // change to the work.
    auto stale = a.save("k", &*saved_b, 0, nullptr, State{});
    ASSERT_FALSE(stale);
    EXPECT_EQ(stale.error().message, "別の画面で保存されたため上書きを停止しました");
    auto st = a.state(current, 0);
    ASSERT_TRUE(st && *st);
    // The selection is still the one b saved, so neither the refused (2,2) nor the later default
    // state reached the table.
    EXPECT_EQ((*st)->selected, (Cell{1, 1}));
}

TEST_F(StoreTest, FindListsNewestFirstInLocalTime) {
    // POSIX TZ strings count hours west of Greenwich, so JST-9 means nine hours ahead of UTC. The
    // C library picks up the change at tzset.
    ASSERT_TRUE(platform::set_env("TZ", "JST-9"));
    tzset();
    Store s = open();
    const std::vector<pdf::Row> rows{text_row("a", true)};
    std::vector<Work> saved;
    // Passing a null work each time makes three separate works under one key, on pages 0, 1 and 2.
    for (int i = 0; i < 3; ++i) {
        auto w = s.save("k", nullptr, static_cast<std::uint16_t>(i), &rows, State{});
        ASSERT_TRUE(w);
        saved.push_back(*w);
    }
    // Sets the stored time directly, so that order and conversion don't depend on the clock.
    // ASSERT_EQ returns from the enclosing function, which works here because the lambda returns
    // nothing.
    auto set = [&](const Work& w, const char* when) {
        ASSERT_EQ(exec(s.connection().handle(), "UPDATE work SET updated='" + std::string(when) +
                                                    "' WHERE id=" + std::to_string(w.id)),
                  SQLITE_OK);
    };
    set(saved[0], "2024-05-01 23:30:00.999");
    set(saved[1], "2024-04-30 10:00:00.000");
    set(saved[2], "2024-04-30 10:00:00.000");
    auto works = s.find("k");
    // The zone is restored before the first assertion on the result, because a failing ASSERT
    // leaves the test at once and later tests would run in the changed zone.
    ASSERT_TRUE(platform::unset_env("TZ"));
    tzset();
    ASSERT_TRUE(works) << works.error().joined();
    ASSERT_EQ(works->size(), 3u);
    EXPECT_EQ((*works)[0].id, saved[0].id);
    // 23:30 UTC plus nine hours is 08:30 on the next day, and the fraction .999 is cut off, not
    // rounded up.
    EXPECT_EQ((*works)[0].updated, "2024-05-02 08:30:00");
    EXPECT_EQ((*works)[1].id, saved[2].id);  // same time: higher id first
    EXPECT_EQ((*works)[2].id, saved[1].id);
    EXPECT_EQ((*works)[2].updated, "2024-04-30 19:00:00");
    EXPECT_EQ((*works)[2].page, 1);
    for (const auto& w : *works) EXPECT_EQ(w.source, "k");
}

TEST_F(StoreTest, FindRefusesAStoredPageOutOfRange) {
    Store s = open();
    const std::vector<pdf::Row> rows{text_row("a", true)};
    auto w = s.save("k", nullptr, 0, &rows, State{});
    ASSERT_TRUE(w);
    // 65535 is the largest page a 16-bit number holds, so it must still be read.
    ASSERT_EQ(exec(s.connection().handle(), "UPDATE work SET page=65535"), SQLITE_OK);
    auto ok = s.find("k");
    ASSERT_TRUE(ok);
    EXPECT_EQ((*ok)[0].page, 65535);
    // One past the range, below it, a text and a fraction: each makes find fail as a whole, where
    // a plain narrowing would turn 65536 into page 0.
    for (const char* bad : {"65536", "-1", "'x'", "2.5"}) {
        SCOPED_TRACE(bad);
        ASSERT_EQ(exec(s.connection().handle(), std::string("UPDATE work SET page=") + bad), SQLITE_OK);
        auto r = s.find("k");
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, "保存データの形式が不正です");
    }
}

TEST_F(StoreTest, ChoicesLookUpOlderKeyVersions) {
    Store s = open();
    const std::vector<pdf::Row> rows{text_row("a", true)};
    const std::string rest = "ocr-v1:abc";
    const char* stored[] = {"read-v8:", "read-v7:", "read-v5:", "read-v2:", "read-v1:", "read-v9:", ""};
    for (const char* prefix : stored)
        ASSERT_TRUE(s.save(std::string(prefix) + rest, nullptr, 0, &rows, State{}));

    struct Case {
        std::string key;
        std::vector<std::string> sources;
    };
    // A key finds works saved under itself, then under lower read versions down to 2, then under
    // the bare rest. Version 1 appears only when asked for by name, and the stored version 9 is
    // never offered to an older key. The forms 08 and +8 count as 8 for the older versions, but
    // their own spelling matches nothing stored; 256 is not taken as a version at all.
    const Case cases[] = {
        {"read-v8:" + rest, {"read-v8:", "read-v7:", "read-v5:", "read-v2:", ""}},
        {"read-v08:" + rest, {"read-v7:", "read-v5:", "read-v2:", ""}},
        {"read-v+8:" + rest, {"read-v7:", "read-v5:", "read-v2:", ""}},
        {"read-v256:" + rest, {""}},
        {"read-v2:" + rest, {"read-v2:", ""}},
        {"read-v1:" + rest, {"read-v1:", ""}},
        {"read-v0:" + rest, {""}},
        {"read-v:" + rest, {""}},
        {"read-v-8:" + rest, {""}},
        {"other:" + rest, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto works = s.choices(c.key, rest);
        ASSERT_TRUE(works) << works.error().joined();
        std::vector<std::string> got;
        for (const auto& w : *works) {
            ASSERT_TRUE(w.source.ends_with(rest));
            // Cutting off the shared ending leaves the prefix. The lists are compared in order:
            // the work with the bare key was saved last and still comes last, so order follows the
            // lookup and not the save time.
            got.push_back(w.source.substr(0, w.source.size() - rest.size()));
        }
        EXPECT_EQ(got, c.sources);
    }
}

TEST_F(StoreTest, EditedPagesInTheRange) {
    Store s = open();
    const std::vector<pdf::Row> rows{text_row("a", true)};
    const State edited{{0, 0}, false, {{{0, 0}, "x"}}};
    const State clean{{1, 1}, true, {}};
    std::optional<Work> w;
    for (std::uint16_t page : {2, 4, 5, 6, 9}) {
        // Each save passes on the work returned by the one before, since the revision rises every
        // time and an older handle would be refused. Page 4 gets a state without edits.
        auto r = s.save("k", w ? &*w : nullptr, page, &rows, page == 4 ? clean : edited);
        ASSERT_TRUE(r);
        w = *r;
    }
    auto pages = [&](std::uint16_t a, std::uint16_t b) {
        auto r = s.edited_pages(*w, a, b);
        EXPECT_TRUE(r);
        auto v = r ? *r : std::vector<std::uint16_t>{};
        // Sorting keeps the test independent of the order in which edited_pages returns its pages.
        std::sort(v.begin(), v.end());
        return v;
    };
    // Both ends belong to the range: of pages 4, 5 and 6, page 4 drops out because its state has
    // no edits. A reversed range such as 6 to 5 is empty and not an error.
    EXPECT_EQ(pages(3, 6), (std::vector<std::uint16_t>{5, 6}));
    EXPECT_EQ(pages(5, 5), (std::vector<std::uint16_t>{5}));
    EXPECT_EQ(pages(4, 4), (std::vector<std::uint16_t>{}));
    EXPECT_EQ(pages(0, 65535), (std::vector<std::uint16_t>{2, 5, 6, 9}));
    EXPECT_EQ(pages(6, 5), (std::vector<std::uint16_t>{}));

    ASSERT_EQ(exec(s.connection().handle(), "UPDATE state SET data='{' WHERE page=9"), SQLITE_OK);
    // One unreadable state inside the range fails the whole call. With the range ending at 8, the
    // broken page 9 plays no part and the call succeeds.
    EXPECT_FALSE(s.edited_pages(*w, 0, 65535));
    EXPECT_TRUE(s.edited_pages(*w, 0, 8));
    EXPECT_FALSE(s.state(*w, 9));
}

}  // namespace
}  // namespace brisnel::store::testing
