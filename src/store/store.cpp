/*
 * Holds the SQLite groundwork of the store: finding and opening the database file, the connection
 * with its statement cache, and typed access to rows. Store::open() sets the busy timeout and runs
 * the schema script before it hands out a store. A query then borrows a prepared statement from
 * the Connection through a Statement, binds values, steps, reads columns, and returns the
 * statement reset for the next use. Both share the one sqlite3 handle, whose last error supplies
 * the text of most failures.
 */
#include <sqlite3.h>

#include <system_error>

#include "platform/platform.hpp"
#include "store/sql.hpp"
#include "store/store.hpp"

namespace brisnel::store {

namespace fs = std::filesystem;

namespace {

// Every opening runs this script; each statement leaves an existing database
// as it is, and the pragmas hold for this connection.
constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;\n"
    " CREATE TABLE IF NOT EXISTS results(source TEXT,page INTEGER,rows TEXT NOT NULL,PRIMARY KEY(source,page));\n"
    " CREATE TABLE IF NOT EXISTS work(id INTEGER PRIMARY KEY,source TEXT NOT NULL,page INTEGER NOT NULL,revision INTEGER NOT NULL,updated TEXT NOT NULL);\n"
    " CREATE INDEX IF NOT EXISTS by_source ON work(source, updated);\n"
    " CREATE TABLE IF NOT EXISTS profile_catalog(id INTEGER PRIMARY KEY CHECK(id=1),revision INTEGER NOT NULL,data TEXT NOT NULL);\n"
    " CREATE TABLE IF NOT EXISTS boundaries(name TEXT PRIMARY KEY,data TEXT NOT NULL);\n"
    " CREATE TABLE IF NOT EXISTS rules(work_id INTEGER PRIMARY KEY REFERENCES work(id),data TEXT NOT NULL);\n"
    " CREATE TABLE IF NOT EXISTS state(work_id INTEGER REFERENCES work(id),page INTEGER,data TEXT NOT NULL,PRIMARY KEY(work_id,page));";

Error os_error(const std::error_code& ec) { return Error(ec.message()); }

}  // namespace

// ---------------------------------------------------------------- SQL helpers

Error sqlite_error(sqlite3* db) {
    // SQLite leaves a null handle when it cannot allocate a connection, so this case is reported
    // as out of memory.
    if (!db) return Error(sqlite3_errstr(SQLITE_NOMEM));
    return Error(sqlite3_errmsg(db));
}

// A failed prepare leaves stmt_ null, which bind() and step() report as an error. Two live
// Statements with the same text would share one sqlite3_stmt and disturb each other, so their
// lifetimes must not overlap.
Statement::Statement(Connection& db, const char* sql) : db_(db.db_), stmt_(db.prepared(sql)) {}

// A query that stops after its first row, as Store::rules() does, would otherwise stay active and
// hold its read transaction open. Resetting keeps the bound values, so they are cleared
// separately.
Statement::~Statement() {
    if (stmt_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
}

int Statement::bind_one(int index, std::int64_t v) { return sqlite3_bind_int64(stmt_, index, v); }

int Statement::bind_one(int index, std::string_view v) {
    // The text lives until the statement is reset, which happens before the
    // caller's value goes away.
    return sqlite3_bind_text64(stmt_, index, v.data(), v.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Callers stop at false, because a further step would start the statement over.
Result<bool> Statement::step() {
    if (!stmt_) return fail(sqlite_error(db_));
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    return fail(sqlite_error(db_));
}

Result<std::int64_t> Statement::run() {
    for (;;) {
        auto r = step();
        if (!r) return fail(r.error());
        if (!*r) break;
    }
    // The count belongs to the connection's latest finished INSERT, UPDATE or DELETE, so it must
    // be read before another one runs. After a SELECT it would still be the count of an earlier
    // write.
    return static_cast<std::int64_t>(sqlite3_changes64(db_));
}

namespace {
Error column_error(sqlite3_stmt* stmt, int column, const char* expected) {
    const char* name = sqlite3_column_name(stmt, column);
    return Error("保存データの形式が不正です",
                 {std::string("列 ") + (name ? name : "?") + " が" + expected + "ではありません"});
}
}  // namespace

Result<std::int64_t> Statement::integer(int column) const {
    // Checked first because SQLite converts silently: a NULL or the text "abc" would read as 0.
    if (sqlite3_column_type(stmt_, column) != SQLITE_INTEGER) return fail(column_error(stmt_, column, "整数"));
    return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, column));
}

Result<std::size_t> Statement::text_bytes(int column) const {
    if (sqlite3_column_type(stmt_, column) != SQLITE_TEXT) return fail(column_error(stmt_, column, "文字列"));
    return static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column));
}

Result<std::string> Statement::text(int column) const {
    if (sqlite3_column_type(stmt_, column) != SQLITE_TEXT) return fail(column_error(stmt_, column, "文字列"));
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // The length is asked for after the text, as fetching the text may convert the value. Using it
    // keeps zero bytes inside the text, and the copy is needed because the pointer is good only
    // until the next step or reset.
    const int n = sqlite3_column_bytes(stmt_, column);
    if (!p) return fail(sqlite_error(db_));
    return std::string(p, static_cast<std::size_t>(n));
}

// Stops at the first failing statement; those before it keep their effect unless a transaction
// surrounds them. The message is SQLite's allocation, so it is copied into the Error and then
// released with sqlite3_free, which accepts null.
Status exec(Connection& db, const char* script) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db.handle(), script, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return {};
    Error e(message ? std::string(message) : std::string(sqlite3_errstr(rc)));
    sqlite3_free(message);
    return fail(std::move(e));
}

// ---------------------------------------------------------------- connection

Connection::Connection(Connection&& other) noexcept
    : db_(other.db_), statements_(std::move(other.statements_)) {
    // The handle and its statements move together, since a statement works only with the
    // connection that prepared it. The source is left empty so that its destructor closes nothing.
    other.db_ = nullptr;
    other.statements_.clear();
}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        // Releases the connection held so far; overwriting the members would leak it.
        close();
        db_ = other.db_;
        statements_ = std::move(other.statements_);
        other.db_ = nullptr;
        other.statements_.clear();
    }
    return *this;
}

Connection::~Connection() { close(); }

void Connection::close() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones. Everything is emptied afterwards, so a second call does nothing.
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    statements_.clear();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// The cache compares addresses, not characters, so callers must pass constants that live as long
// as the connection. Text built at run time in a reused buffer could match the wrong statement.
sqlite3_stmt* Connection::prepared(const char* sql) {
    // Statement texts are constants, so their address names them.
    for (auto& [text, stmt] : statements_)
        if (text == sql) return stmt;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        // A failure is not cached, so the next request tries to prepare the text again.
        sqlite3_finalize(stmt);
        return nullptr;
    }
    statements_.emplace_back(sql, stmt);
    return stmt;
}

// ---------------------------------------------------------------- location and opening

Result<fs::path> location() {
    auto base = platform::local_data_dir();
    if (!base) return fail("保存場所がありません");
    std::error_code ec;
    fs::create_directories(*base, ec);
    // An existing folder sets no error here, so ec marks a real failure.
    if (ec) return fail(os_error(ec));
    const fs::path dir = *base / "brisnel";
    if (auto s = platform::make_private_dir(dir); !s) return fail(s.error());
    return dir / "work-v1.sqlite3";
}

Result<Store> Store::open(const fs::path& path, std::chrono::milliseconds busy_timeout) {
    Store store;
    store.path_ = path;
    // SQLite expects the file name in UTF-8 on every platform, whereas the path's native form on
    // Windows is UTF-16.
    const std::u8string name = path.u8string();
    sqlite3* db = nullptr;
    // With NOMUTEX SQLite does not lock the connection itself, so it must never be used by two
    // threads at once. With URI set, a name that begins with "file:" is read as a URI.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(reinterpret_cast<const char*>(name.c_str()), &db, flags, nullptr);
    store.db_.db_ = db;  // closed with the half-open store on any failure below
    if (rc != SQLITE_OK) return fail(db ? sqlite_error(db) : Error(sqlite3_errstr(rc)));
    // Set before the schema script, so that its statements can also wait when another window holds
    // the lock.
    if (sqlite3_busy_timeout(db, static_cast<int>(busy_timeout.count())) != SQLITE_OK)
        return fail(sqlite_error(db));
    if (auto s = exec(store.db_, kSchema); !s) return fail(s.error());
    return store;
}

}  // namespace brisnel::store
