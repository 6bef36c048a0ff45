#pragma once
// Inside the store only: one cached prepared statement at a time, values
// bound by position, columns read with their types checked, and the
// transaction frame every write of several statements runs in.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "store/store.hpp"

namespace brisnel::store {

// SQLite's own text for the connection's last failure.
Error sqlite_error(sqlite3* db);

// A cached statement borrowed for one use; reset and unbound when dropped,
// so no bound text outlives the call that bound it.
class Statement {
public:
    Statement(Connection& db, const char* sql);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Binds the values to the question marks in order.
    template <class... Args>
    Status bind(const Args&... args) {
        if (!stmt_) return fail(sqlite_error(db_));
        int index = 0;
        int rc = SQLITE_OK;
        ((rc == SQLITE_OK ? (rc = bind_one(++index, args)) : rc), ...);
        if (rc != SQLITE_OK) return fail(sqlite_error(db_));
        return {};
    }

    // One step: true when a row is ready, false when the statement is done.
    Result<bool> step();
    // Runs to the end; the number of rows the statement changed.
    Result<std::int64_t> run();

    // Columns of the current row; a value of another type fails.
    Result<std::int64_t> integer(int column) const;
    Result<std::string> text(int column) const;
    // The byte length of a text column, read before the text is copied.
    Result<std::size_t> text_bytes(int column) const;

private:
    int bind_one(int index, std::int64_t v);
    int bind_one(int index, std::string_view v);
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, std::int64_t> && !std::is_same_v<T, bool>)
    int bind_one(int index, T v) {
        return bind_one(index, static_cast<std::int64_t>(v));
    }
    int bind_one(int index, const std::string& v) { return bind_one(index, std::string_view(v)); }
    int bind_one(int index, const char* v) { return bind_one(index, std::string_view(v)); }

    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

// Runs a constant script (never text from outside).
Status exec(Connection& db, const char* script);

// The frame of a write of several statements: BEGIN IMMEDIATE, the body,
// COMMIT; on any failure a rollback when a transaction is still open, and
// the first error is returned. Taking the write lock at the start lets the
// busy timeout apply: a deferred transaction that read first would fail at
// its first write, without waiting, when another window held the lock.
template <class Body>
Status transaction(Connection& db, Body&& body) {
    if (auto s = exec(db, "BEGIN IMMEDIATE"); !s) return s;
    Status s = body();
    if (s) s = exec(db, "COMMIT");
    if (!s && !sqlite3_get_autocommit(db.handle())) (void)exec(db, "ROLLBACK");
    return s;
}

}  // namespace brisnel::store
