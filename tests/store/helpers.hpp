/*
 * Gives a test its database path and opens stores on it, through a fixture whose folder lives as
 * long as the test. The free functions work on a raw SQLite handle, so they serve a store's
 * connection and a plain one alike.
 */
#pragma once
// Shared by the store tests: a fresh folder per test, a second raw
// connection standing for another window, and a dump of every table.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "store/store.hpp"
#include "support/temp_dir.hpp"

namespace brisnel::store::testing {

namespace fs = std::filesystem;

struct TempDir : brisnel::testing::TempDir {
    TempDir() : brisnel::testing::TempDir("brisnel-store") {}
};

class StoreTest : public ::testing::Test {
protected:
    fs::path db_path() const { return dir_.path() / "work-v1.sqlite3"; }
    // Throws on failure because the ASSERT macros work only in functions returning void;
    // GoogleTest reports the exception as a failed test.
    Store open(std::chrono::milliseconds timeout = kBusyTimeout) {
        auto s = Store::open(db_path(), timeout);
        if (!s) throw std::runtime_error(s.error().joined());
        return std::move(*s);
    }
    // Outlives any store a derived fixture holds, since derived members are destroyed first.
    TempDir dir_;
};

// Every row of every table, in a fixed order.
inline std::string dump(sqlite3* db) {
    std::string out;
    auto add = [](void* p, int n, char** values, char**) -> int {
        auto* s = static_cast<std::string*>(p);
        for (int i = 0; i < n; ++i) *s += (values[i] ? values[i] : "NULL") + std::string("|");
        *s += "\n";
        // Any other value would make sqlite3_exec stop with an error.
        return 0;
    };
    const char* sql =
        "SELECT 'results',* FROM results ORDER BY source,page;"
        "SELECT 'work',* FROM work ORDER BY id;"
        "SELECT 'state',* FROM state ORDER BY work_id,page;"
        "SELECT 'rules',* FROM rules ORDER BY work_id;"
        "SELECT 'catalog',* FROM profile_catalog;"
        "SELECT 'boundaries',* FROM boundaries ORDER BY name;";
    char* err = nullptr;
    if (sqlite3_exec(db, sql, add, &out, &err) != SQLITE_OK) {
        std::string e = err ? err : "?";
        // SQLite allocated the message, so it is copied into a string before being freed here.
        sqlite3_free(err);
        throw std::runtime_error(e);
    }
    return out;
}

inline int exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// Centers go by byte: "ab" gets 1000 and 1001.
inline pdf::Row text_row(std::string cell, bool with_centers) {
    pdf::Row r;
    r.x = {0.1f};
    r.y = 0.25f;
    r.height = 0.01f;
    r.cells = {cell};
    if (with_centers)
        for (std::size_t i = 0; i < cell.size(); ++i) r.centers.push_back(static_cast<std::uint16_t>(1000 + i));
    return r;
}

}  // namespace brisnel::store::testing
