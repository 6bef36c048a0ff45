/*
 * Gives each test its own SQLite work store in a new temporary folder, and removes both
 * afterwards. Setup and the helper methods throw on failure, since gtest's ASSERT macros cannot be
 * used in constructors or in functions that return a value.
 */
#pragma once
// Shared by the detail tests: a work store in a fresh folder with one saved
// work.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "store/store.hpp"

namespace brisnel::app::detail::testing {

namespace fs = std::filesystem;

class StoreTest : public ::testing::Test {
protected:
    StoreTest() {
        std::string pattern = (fs::temp_directory_path() / "brisnel-detail-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so the buffer must be writable and holds the real
        // folder name afterwards.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        dir_ = pattern;
        auto s = store::Store::open(dir_ / "work-v1.sqlite3");
        if (!s) throw std::runtime_error(s.error().joined());
        store_.emplace(std::move(*s));
    }
    ~StoreTest() override {
        // The store is closed before its folder is deleted. The error code keeps remove_all from
        // throwing out of the destructor.
        store_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    store::Store& store() { return *store_; }

    // A saved work, as a page's first checkpoint creates it.
    store::Work new_work() {
        pdf::Row row;
        row.y = 0.25f;
        row.height = 0.01f;
        row.cells = {"品名"};
        const std::vector<pdf::Row> rows{row};
        auto w = store().save("read-v8:abc", nullptr, 0, &rows, table::State{});
        if (!w) throw std::runtime_error(w.error().joined());
        return *w;
    }

    std::string stored_rules(const store::Work& work) {
        auto r = store().rules(work);
        if (!r) throw std::runtime_error(r.error().joined());
        // A work without stored rules gives an empty text; only a failed read throws.
        return r->value_or("");
    }

    fs::path dir_;
    std::optional<store::Store> store_;
};

}  // namespace brisnel::app::detail::testing
