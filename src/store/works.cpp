// Page readings, saved works and page states.

#include <string>

#include "core/integer.hpp"
#include "store/sql.hpp"
#include "store/store.hpp"

namespace brisnel::store {

using table::State;

namespace {

// When a page is read again, the new rows replace the stored ones only while the stored text lacks
// the `"centers":` key. Once a stored reading has it, the conflict leaves that row as it is and
// the statement still succeeds, having changed nothing.
constexpr const char* kCacheUpsert =
    "INSERT INTO results VALUES(?,?,?) ON CONFLICT(source,page) DO UPDATE SET rows=excluded.rows "
    "WHERE instr(results.rows,'\"centers\":')=0";
constexpr const char* kResult = "SELECT rows FROM results WHERE source=? AND page=?";
// Sorting uses the stored column, which is UTC text with milliseconds, so text order is time
// order. The returned value is local time in whole seconds, so two works that show the same time
// can still have a definite order; the id settles exact ties.
constexpr const char* kFind =
    "SELECT id,page,revision,datetime(updated,'localtime') FROM work WHERE source=? ORDER BY updated "
    "DESC,id DESC";
constexpr const char* kExists = "SELECT EXISTS(SELECT 1 FROM results WHERE source=? AND page=?)";
// The revision in the WHERE clause is an optimistic lock: the row changes only if it still has the
// revision the caller last saw. Zero changed rows is how `save` notices a conflict, so the
// condition and that check belong together.
constexpr const char* kWorkUpdate =
    "UPDATE work SET page=?,revision=revision+1,updated=strftime('%Y-%m-%d %H:%M:%f','now') WHERE id=? "
    "AND source=? AND revision=?";
constexpr const char* kWorkInsert =
    "INSERT INTO work(source,page,revision,updated) VALUES(?,?,1,strftime('%Y-%m-%d %H:%M:%f','now'))";
constexpr const char* kStateWrite = "INSERT OR REPLACE INTO state VALUES(?,?,?)";
constexpr const char* kState = "SELECT data FROM state WHERE work_id=? AND page=?";
constexpr const char* kEditedPages = "SELECT page,data FROM state WHERE work_id=? AND page BETWEEN ? AND ?";

// SQLite integers have 64 bits, so the range is checked before narrowing; without the check a
// stored 65536 would silently become page 0.
Result<std::uint16_t> page_of(std::int64_t stored) {
    if (stored < 0 || stored > 65535)
        return fail(Error("保存データの形式が不正です",
                          {"頁番号 " + std::to_string(stored) + " は 0 から 65535 の範囲にありません"}));
    return static_cast<std::uint16_t>(stored);
}

// The rows become JSON before any statement is prepared, so a failure there touches nothing in the
// database. The number of changed rows is ignored on purpose, since keeping an existing reading
// also counts as success.
Status upsert_rows(Connection& db, std::string_view source, std::uint16_t page,
                   const std::vector<pdf::Row>& rows) {
    auto text = pdf::rows_json(rows);
    if (!text) return fail(text.error());
    Statement st(db, kCacheUpsert);
    if (auto s = st.bind(source, page, *text); !s) return s;
    if (auto r = st.run(); !r) return fail(r.error());
    return {};
}

// "read-vN:" gives N (0 to 255, a leading "+" allowed); anything else none.
std::optional<unsigned> key_version(std::string_view key) {
    constexpr std::string_view prefix = "read-v";
    if (!key.starts_with(prefix)) return std::nullopt;
    const std::string_view rest = key.substr(prefix.size());
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    // Parsing into eight bits sets the upper limit: "read-v4:abc" gives 4, while "read-v300:abc"
    // does not fit and gives none.
    auto n = parse_int<std::uint8_t>(rest.substr(0, colon));
    if (!n) return std::nullopt;
    return *n;
}

}  // namespace

// ---------------------------------------------------------------- operations

Status Store::cache(std::string_view source, std::uint16_t page, const std::vector<pdf::Row>& rows) {
    return upsert_rows(db_, source, page, rows);
}

// An empty optional means that the page has no stored reading; an error means that the query
// failed or the stored text was too long or unreadable. Callers need to keep the two apart.
Result<std::optional<std::vector<pdf::Row>>> Store::result(std::string_view source, std::uint16_t page) {
    Statement st(db_, kResult);
    if (auto s = st.bind(source, page); !s) return fail(s.error());
    auto row = st.step();
    if (!row) return fail(row.error());
    if (!*row) return std::optional<std::vector<pdf::Row>>();
    // No page of ours writes rows longer than its answer may be; a longer
    // text did not come from here and is not copied, let alone parsed.
    auto bytes = st.text_bytes(0);
    if (!bytes) return fail(bytes.error());
    if (*bytes > pdf::kMaxPageJson)
        return fail(Error(pdf::kTooManyValues, {"保存された読取結果が " + std::to_string(*bytes) + " バイトあります（上限 " +
                                                    std::to_string(pdf::kMaxPageJson) + " バイト）"}));
    auto text = st.text(0);
    if (!text) return fail(text.error());
    auto rows = pdf::read_rows(*text);
    if (!rows) return fail(rows.error());
    return std::optional<std::vector<pdf::Row>>(std::move(*rows));
}

// One row that cannot be read, such as one with a page out of range, fails the whole list instead
// of being left out. A source without works gives an empty list.
Result<std::vector<Work>> Store::find(std::string_view source) {
    Statement st(db_, kFind);
    if (auto s = st.bind(source); !s) return fail(s.error());
    std::vector<Work> works;
    for (;;) {
        auto row = st.step();
        if (!row) return fail(row.error());
        if (!*row) break;
        Work w;
        auto id = st.integer(0);
        if (!id) return fail(id.error());
        auto page = st.integer(1);
        if (!page) return fail(page.error());
        auto page16 = page_of(*page);
        if (!page16) return fail(page16.error());
        auto revision = st.integer(2);
        if (!revision) return fail(revision.error());
        auto updated = st.text(3);
        if (!updated) return fail(updated.error());
        works.push_back(Work{*id, *page16, *revision, std::move(*updated), std::string(source)});
    }
    return works;
}

// Gathers the works stored under the current key and under the keys of earlier versions. For the
// key "read-v4:K" and the legacy key "L" the searches run in the order "read-v4:K", "read-v3:L",
// "read-v2:L", "L". The result stays grouped in that order; works are newest first within one key,
// not across the whole list.
Result<std::vector<Work>> Store::choices(std::string_view key, std::string_view legacy) {
    std::vector<std::string> keys{std::string(key)};
    if (auto n = key_version(key)) {
        // Version 2 is the lowest prefix looked up, so a key of version 2 or below adds nothing
        // here and only the bare legacy key follows.
        for (unsigned v = *n; v > 2; --v)
            keys.push_back("read-v" + std::to_string(v - 1) + ":" + std::string(legacy));
    }
    keys.emplace_back(legacy);
    std::vector<Work> all;
    for (const auto& k : keys) {
        auto works = find(k);
        if (!works) return fail(works.error());
        for (auto& w : *works) all.push_back(std::move(w));
    }
    return all;
}

// Stores a page's state together with the work it belongs to. A null `work` creates one at
// revision 1; otherwise the given work moves to `page` and its revision rises by one. Null `rows`
// means that the reading must already be in the cache. The returned Work has an empty `updated`,
// because the database sets that time and it is not read back; `find` supplies it.
Result<Work> Store::save(std::string_view source, const Work* work, std::uint16_t page,
                         const std::vector<pdf::Row>* rows, const State& state) {
    // Serialised before the transaction starts, so a state that cannot be written as JSON fails
    // without any database work.
    auto state_text = state.json();
    if (!state_text) return fail(state_text.error());
    Work saved{0, page, 1, std::string(), std::string(source)};
    auto done = transaction(db_, [&]() -> Status {
        if (rows)
            if (auto s = upsert_rows(db_, source, page, *rows); !s) return s;
        {
            // This runs after the upsert so that rows passed in the same call satisfy it. It keeps
            // a work from being saved for a page that has no reading.
            Statement st(db_, kExists);
            if (auto s = st.bind(source, page); !s) return s;
            auto row = st.step();
            if (!row) return fail(row.error());
            auto exists = *row ? st.integer(0) : Result<std::int64_t>(0);
            if (!exists) return fail(exists.error());
            if (*exists == 0) return fail("読取結果がありません");
        }
        if (work) {
            Statement st(db_, kWorkUpdate);
            if (auto s = st.bind(page, work->id, source, work->revision); !s) return s;
            auto changed = st.run();
            if (!changed) return fail(changed.error());
            // No row matched the id, source and revision together. If the caller holds revision 3
            // and another save has already made it 4, the update changes nothing and the newer
            // work is kept.
            if (*changed == 0) return fail("別の画面で保存されたため上書きを停止しました");
            saved.id = work->id;
            // Repeats the `revision+1` of the SQL, so that the returned work can be passed to the
            // next save; the two must change together.
            saved.revision = work->revision + 1;
        } else {
            Statement st(db_, kWorkInsert);
            if (auto s = st.bind(source, page); !s) return s;
            if (auto r = st.run(); !r) return fail(r.error());
            // Must be read before the state is written below, as another insert on the same
            // connection can replace the last row id.
            saved.id = sqlite3_last_insert_rowid(db_.handle());
        }
        Statement st(db_, kStateWrite);
        if (auto s = st.bind(saved.id, page, *state_text); !s) return s;
        if (auto r = st.run(); !r) return fail(r.error());
        return {};
    });
    if (!done) return fail(done.error());
    return saved;
}

// An empty optional means that no state is stored for this page of the work, which is different
// from a stored state that fails to parse.
Result<std::optional<State>> Store::state(const Work& work, std::uint16_t page) {
    Statement st(db_, kState);
    if (auto s = st.bind(work.id, page); !s) return fail(s.error());
    auto row = st.step();
    if (!row) return fail(row.error());
    if (!*row) return std::optional<State>();
    auto text = st.text(0);
    if (!text) return fail(text.error());
    auto state = State::read(*text);
    if (!state) return fail(state.error());
    return std::optional<State>(std::move(*state));
}

// Both ends of the range count, and `first` above `last` matches nothing. Having a state row is
// not enough: each state is parsed, and a page is listed only if its `edits` are not empty. A
// single unreadable state fails the whole call.
Result<std::vector<std::uint16_t>> Store::edited_pages(const Work& work, std::uint16_t first,
                                                       std::uint16_t last) {
    Statement st(db_, kEditedPages);
    if (auto s = st.bind(work.id, first, last); !s) return fail(s.error());
    std::vector<std::uint16_t> pages;
    for (;;) {
        auto row = st.step();
        if (!row) return fail(row.error());
        if (!*row) break;
        auto page = st.integer(0);
        if (!page) return fail(page.error());
        auto page16 = page_of(*page);
        if (!page16) return fail(page16.error());
        auto text = st.text(1);
        if (!text) return fail(text.error());
        auto state = State::read(*text);
        if (!state) return fail(state.error());
        if (!state->edits.empty()) pages.push_back(*page16);
    }
    return pages;
}

}  // namespace brisnel::store
