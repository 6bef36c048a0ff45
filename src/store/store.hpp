#pragma once
// The work store: one SQLite database per user holding the cache of page
// readings, saved works with their revisions, per-page review states, the
// rules of each work, named column-boundary templates and the profile
// catalogue. Several windows (processes) may have the file open at once;
// revision numbers keep one from silently overwriting what another saved.
// A `Store` is used by the thread that opened it only.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.hpp"
#include "pdf/records.hpp"
#include "table/bounds.hpp"
#include "table/state.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace brisnel::store {

using table::Bounds;

// How long a statement retries while another connection holds the lock.
inline constexpr std::chrono::milliseconds kBusyTimeout{150};

// The database file: "work-v1.sqlite3" in the folder "brisnel" of the
// user's local data folder, which is created (private to the user) when
// missing. No usable data folder gives "保存場所がありません".
Result<std::filesystem::path> location();

// One saved work.
struct Work {
    std::int64_t id = 0;
    std::uint16_t page = 0;      // the page saved last
    std::int64_t revision = 0;   // what the next write of this work must present
    std::string updated;         // local time "YYYY-MM-DD HH:MM:SS" when listed; empty after a save
    std::string source;          // the source key the work is stored under

    bool operator==(const Work&) const = default;
};

// The store's one SQLite connection with its prepared statements.
class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    ~Connection();

    // The raw handle, for tests and diagnostics; the connection keeps owning it.
    [[nodiscard]] sqlite3* handle() const { return db_; }

private:
    friend class Store;
    friend class Statement;

    void close();
    sqlite3_stmt* prepared(const char* sql);  // cached per statement text

    sqlite3* db_ = nullptr;
    std::vector<std::pair<const char*, sqlite3_stmt*>> statements_;
};

class Store {
public:
    // Opens or creates the database and prepares its schema. Failures carry
    // SQLite's own text. The busy timeout is a parameter for tests only.
    static Result<Store> open(const std::filesystem::path& path,
                              std::chrono::milliseconds busy_timeout = kBusyTimeout);

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    Connection& connection() { return db_; }

    // --- readings, works and page states

    // Caches a page's rows. Rows stored with glyph centres are never
    // replaced; rows stored without are replaced by the next ones.
    Status cache(std::string_view source, std::uint16_t page, const std::vector<pdf::Row>& rows);
    Result<std::optional<std::vector<pdf::Row>>> result(std::string_view source, std::uint16_t page);
    // Works of one source key, newest first (equal times: higher id first).
    Result<std::vector<Work>> find(std::string_view source);
    // Works of the key, of its older versions ("read-vN:" down to 2) and of
    // the version-free remainder, in that order.
    Result<std::vector<Work>> choices(std::string_view key, std::string_view legacy);
    // Saves a page's state, creating the work when none is given (null) and
    // caching the rows when given (null for none); all or nothing. A work
    // saved elsewhere since it was read fails with
    // "別の画面で保存されたため上書きを停止しました".
    Result<Work> save(std::string_view source, const Work* work, std::uint16_t page,
                      const std::vector<pdf::Row>* rows, const table::State& state);
    Result<std::optional<table::State>> state(const Work& work, std::uint16_t page);
    // Pages from first to last (inclusive) whose state carries corrections.
    Result<std::vector<std::uint16_t>> edited_pages(const Work& work, std::uint16_t first,
                                                    std::uint16_t last);

    // --- rules, profile catalogue and templates (texts kept as given)

    Result<std::optional<std::string>> rules(const Work& work);
    // (revision, catalogue text) of the one catalogue row.
    Result<std::optional<std::pair<std::int64_t, std::string>>> catalog();
    // Writes the catalogue under the revision the caller holds (0: none seen);
    // on success the caller's copy is current at that revision plus 1.
    static Status write_catalog(Connection& db, std::int64_t revision, std::string_view text);
    // One transaction: the template when given (a new name only), the
    // catalogue when text is given, the work's revision and its rules. On
    // success `work.revision` rises by 1; on failure nothing changes.
    Status apply_with_template(Work& work, std::string_view rules, std::int64_t catalog_revision,
                               std::optional<std::string_view> catalog_text,
                               const std::optional<std::pair<std::string, Bounds>>& tmpl);
    // Named templates in byte-wise name order; a stored one that is not
    // valid fails with "境界の保存データが不正です".
    Result<std::vector<std::pair<std::string, Bounds>>> templates();

private:
    Store() = default;

    std::filesystem::path path_;
    Connection db_;
};

}  // namespace brisnel::store
