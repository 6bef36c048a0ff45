#pragma once
// An application without a window and, when asked, with a store in a
// temporary folder; documents are put into its state directly.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "app/app.hpp"
#include "app/commands.hpp"
#include "fakes.hpp"

namespace brisnel::app::testing {

using table::Sheet;

struct Fixture {
    FakeReader reader;
    QueuedSpawn spawn;
    TempDir dir;
    App app;

    explicit Fixture(bool with_store = false)
        : app(make_app(reader, spawn, {}, with_store ? std::optional<fs::path>(dir.path() / "work-v1.sqlite3")
                                                     : std::nullopt)) {}

    // A document whose page `page` of `pages` has been read into a grid of
    // four rows (a heading, then a table of three rows of three cells).
    Doc& document(std::uint16_t page = 0, std::uint16_t pages = 3, const std::string& name = "a.pdf") {
        Doc& doc = app.docs.emplace_back(dir.path() / name, false);
        doc.key = "read-v8:00";
        doc.page = page;
        doc.pages = pages;
        doc.sheets[page] = Sheet::from_rows(table_rows());
        app.current = app.docs.size() - 1;
        return doc;
    }
    Sheet& sheet() { return app.docs[app.current].sheets.at(app.docs[app.current].page); }
};

inline std::set<Action> enabled_set(const App& app) {
    std::set<Action> out;
    for (const Action a : all_actions()) {
        if (app.enabled(a)) out.insert(a);
    }
    return out;
}

inline std::set<Action> active_set(const App& app) {
    std::set<Action> out;
    for (const Action a : all_actions()) {
        if (app.active(a)) out.insert(a);
    }
    return out;
}

}  // namespace brisnel::app::testing
