/*
 * Opens a new store in a new folder for each test and turns the store's error results into
 * exceptions, so a failed open or save ends the test with the store's own message.
 */
#pragma once
// A work store in a fresh folder, with one saved work on demand.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "store/store.hpp"
#include "support/temp_dir.hpp"

namespace brisnel::testing {

namespace fs = std::filesystem;

class WorkStoreTest : public ::testing::Test {
protected:
    WorkStoreTest() : folder_("brisnel-work"), dir_(folder_.path()) {
        auto s = store::Store::open(dir_ / "work-v1.sqlite3");
        if (!s) throw std::runtime_error(s.error().joined());
        store_.emplace(std::move(*s));
    }
    // Closes the store before folder_ is removed: TempDir ignores removal errors, and Windows may
    // keep a file that is still open.
    ~WorkStoreTest() override { store_.reset(); }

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

    // Gives the same empty text for a work without rules and for one whose rules are empty.
    std::string stored_rules(const store::Work& work) {
        auto r = store().rules(work);
        if (!r) throw std::runtime_error(r.error().joined());
        return r->value_or("");
    }

    // Must stay ahead of dir_, which is initialised from its path.
    TempDir folder_;
    fs::path dir_;
    std::optional<store::Store> store_;
};

}  // namespace brisnel::testing
