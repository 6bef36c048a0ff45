// Location, schema, opening and the write lock shared between windows.

#include <atomic>
#include <cstdio>
#include <fstream>
#include <optional>
#include <thread>

#include "helpers.hpp"
#include "platform/platform.hpp"
#include "support/env.hpp"
#include "support/system.hpp"

namespace brisnel::store::testing {

using table::State;

namespace {

using EnvVar = brisnel::testing::ScopedEnv;

// Changes the working directory of the whole process and puts the old one back at the end of the
// scope. The old path is read in the initializer, before the body changes it.
class CurrentDir {
public:
    explicit CurrentDir(const fs::path& p) : old_(fs::current_path()) { fs::current_path(p); }
    ~CurrentDir() { fs::current_path(old_); }

private:
    fs::path old_;
};

struct LocationCase {
    const char* name;
    // "@" stands for the test's temporary folder; nullptr means unset.
    const char* localappdata;
    const char* xdg;
    const char* home;
    const char* expected;  // folder holding "brisnel", with "@"; nullptr: no location
    const char* on_windows;  // the same on Windows, where only LOCALAPPDATA counts
};

// Keeps unset (no value) apart from empty (an empty string). Only the first "@" is replaced: with
// the root /tmp/t, "@/a/b" becomes /tmp/t/a/b.
std::optional<std::string> fill(const char* v, const fs::path& root) {
    if (!v) return std::nullopt;
    std::string s = v;
    if (auto at = s.find('@'); at != std::string::npos) s.replace(at, 1, platform::path_to_utf8(root));
    return s;
}

// LOCALAPPDATA comes first, then XDG_DATA_HOME, then .local/share under HOME. A value that is
// empty or relative is passed over as if it were unset.
TEST(StoreLocation, FollowsTheLocalDataFolder) {
    const LocationCase cases[] = {
        {"all unset", nullptr, nullptr, nullptr, nullptr, nullptr},
        {"all empty", "", "", "", nullptr, nullptr},
        {"all relative", "rel", "rel", "rel", nullptr, nullptr},
        {"localappdata, missing parents", "@/a/b", "@/x", "@/h", "@/a/b", "@/a/b"},
        {"xdg after a relative localappdata", "rel", "@/x", "@/h", "@/x", nullptr},
        {"home last", "", "rel", "@/h", "@/h/.local/share", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the directory change, so the process has left the folder again by the
        // time the folder object is destroyed.
        TempDir root;
        CurrentDir cwd(root.path());
        EnvVar a("LOCALAPPDATA", fill(c.localappdata, root.path()));
        EnvVar b("XDG_DATA_HOME", fill(c.xdg, root.path()));
        EnvVar h("HOME", fill(c.home, root.path()));
        auto loc = location();
        const char* expected = brisnel::testing::kWindows ? c.on_windows : c.expected;
        if (!expected) {
            ASSERT_FALSE(loc);
            EXPECT_EQ(loc.error().message, "保存場所がありません");
            // The working directory is this folder, so a relative value such as "rel" that was
            // used after all would show up here.
            EXPECT_TRUE(fs::is_empty(root.path())) << "nothing may be created";
            continue;
        }
        ASSERT_TRUE(loc) << loc.error().joined();
        const fs::path folder = platform::path_from_utf8(*fill(expected, root.path())) / "brisnel";
        EXPECT_EQ(*loc, folder / "work-v1.sqlite3");
        EXPECT_TRUE(fs::is_directory(folder));
        // Windows gives a new folder the rights of the user's own folder it
        // is made in; there is no mode to check.
        if (!brisnel::testing::kWindows) {
            // Read, write and search for the owner and nothing for others, which is mode 0700.
            EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
        }
        EXPECT_FALSE(fs::exists(*loc)) << "the file is the store's to create";
        // A second call reuses the folder.
        auto again = location();
        ASSERT_TRUE(again) << again.error().joined();
        EXPECT_EQ(*again, *loc);
    }
}

// A plain file has the name the folder needs. The error text differs between systems, so the test
// asks only that there is one and that it is not the message for having no location.
TEST(StoreLocation, FolderInTheWayGivesTheSystemError) {
    TempDir root;
    std::ofstream(root.path() / "brisnel") << "a file";
    EnvVar a("LOCALAPPDATA", platform::path_to_utf8(root.path()));
    auto loc = location();
    ASSERT_FALSE(loc);
    EXPECT_NE(loc.error().message, "保存場所がありません");
    EXPECT_FALSE(loc.error().message.empty());
}

#ifdef SQLITE3_CLI
// Reads the file through a separate program rather than the store's connection. Path and command
// stand in single quotes for the shell, so neither may contain one. If the program cannot be
// started the result is empty.
std::string cli(const fs::path& db, const char* command) {
    const std::string line = std::string(SQLITE3_CLI) + " '" + db.string() + "' '" + command + "'";
    FILE* p = popen(line.c_str(), "r");
    if (!p) return {};
    std::string out;
    char buf[512];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    return out;
}

TEST_F(StoreTest, NewStoreHasTheSchemaAndWal) {
    { Store s = open(); }
    const std::string expected =
        "CREATE TABLE results(source TEXT,page INTEGER,rows TEXT NOT NULL,PRIMARY KEY(source,page));\n"
        "CREATE TABLE work(id INTEGER PRIMARY KEY,source TEXT NOT NULL,page INTEGER NOT NULL,revision INTEGER "
        "NOT NULL,updated TEXT NOT NULL);\n"
        "CREATE INDEX by_source ON work(source, updated);\n"
        "CREATE TABLE profile_catalog(id INTEGER PRIMARY KEY CHECK(id=1),revision INTEGER NOT NULL,data TEXT "
        "NOT NULL);\n"
        "CREATE TABLE boundaries(name TEXT PRIMARY KEY,data TEXT NOT NULL);\n"
        "CREATE TABLE rules(work_id INTEGER PRIMARY KEY REFERENCES work(id),data TEXT NOT NULL);\n"
        "CREATE TABLE state(work_id INTEGER REFERENCES work(id),page INTEGER,data TEXT NOT NULL,PRIMARY "
        "KEY(work_id,page));\n";
    EXPECT_EQ(cli(db_path(), ".schema"), expected);
    // WAL mode is recorded in the database file, so another program sees it after the store is
    // closed.
    EXPECT_EQ(cli(db_path(), "pragma journal_mode"), "wal\n");
}
#else
TEST_F(StoreTest, NewStoreHasTheSchemaAndWal) {
    GTEST_SKIP() << "no sqlite3 program to read the file with (a Windows build cannot run the building machine's)";
}
#endif

TEST_F(StoreTest, EveryOpenSetsThePragmas) {
    { Store s = open(); }
    // The second opening matters: synchronous and foreign_keys belong to a connection and are not
    // kept in the file, so they have to be set again.
    Store s = open();
    auto one = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(s.connection().handle(), sql, -1, &st, nullptr);
        EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
        // The text belongs to the statement and is gone after finalize, hence the copy.
        std::string v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return v;
    };
    EXPECT_EQ(one("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(one("PRAGMA synchronous"), "2");  // FULL
    EXPECT_EQ(one("PRAGMA foreign_keys"), "1");
    EXPECT_EQ(s.path(), db_path());
}

TEST_F(StoreTest, ReopeningKeepsRows) {
    {
        Store s = open();
        const std::vector<pdf::Row> rows{text_row("a", true)};
        ASSERT_TRUE(s.save("k", nullptr, 0, &rows, State{}));
    }
    Store s = open();
    auto works = s.find("k");
    ASSERT_TRUE(works);
    ASSERT_EQ(works->size(), 1u);
    EXPECT_EQ((*works)[0].revision, 1);
}

// SQLite does not read the file until the first statement needs it, so Store::open has to run one
// for this error to appear there.
TEST_F(StoreTest, FileThatIsNotADatabaseGivesSqlitesError) {
    std::ofstream(db_path()) << std::string(4096, 'x');
    auto s = Store::open(db_path());
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().message, "file is not a database");
}

// The first two refusals need foreign keys switched on, as no work 99 exists; the third comes from
// the check that the id is 1.
TEST_F(StoreTest, DatabaseRefusesOrphansAndASecondCatalogue) {
    Store s = open();
    EXPECT_EQ(exec(s.connection().handle(), "INSERT INTO state VALUES(99,0,'{}')"), SQLITE_CONSTRAINT);
    EXPECT_EQ(exec(s.connection().handle(), "INSERT INTO rules VALUES(99,'{}')"), SQLITE_CONSTRAINT);
    EXPECT_EQ(exec(s.connection().handle(), "INSERT INTO profile_catalog VALUES(2,1,'{}')"), SQLITE_CONSTRAINT);
    EXPECT_EQ(dump(s.connection().handle()), "");
}

// Another window: a plain connection on the same file that takes the write
// lock and keeps it for a while.
sqlite3* other_window(const fs::path& p) {
    // The caller closes the connection. No busy timeout is set on it.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(platform::path_to_utf8(p).c_str(), &db), SQLITE_OK);
    return db;
}

TEST_F(StoreTest, SaveWithoutRowsWaitsForAShortLock) {
    Store s = open();
    const std::vector<pdf::Row> rows{text_row("a", true)};
    auto first = s.save("k", nullptr, 0, &rows, State{});
    ASSERT_TRUE(first);

    // Set once the lock is held. Without this wait the save could run first and meet no lock at
    // all.
    std::atomic<bool> locked{false};
    std::thread holder([&] {
        sqlite3* db = other_window(db_path());
        // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write.
        EXPECT_EQ(exec(db, "BEGIN IMMEDIATE"), SQLITE_OK);
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(exec(db, "COMMIT"), SQLITE_OK);
        sqlite3_close(db);
    });
    while (!locked) std::this_thread::yield();
    auto second = s.save("k", &*first, 0, nullptr, State{{1, 1}, true, {}});
    // Joined before the check, because a failed ASSERT leaves the function, and destroying a
    // thread still to be joined ends the program.
    holder.join();
    ASSERT_TRUE(second) << second.error().joined();
    EXPECT_EQ(second->revision, 2);
}

TEST_F(StoreTest, LockHeldPastTheTimeoutFailsCleanly) {
    // A short timeout, as the lock below is held by this same thread and cannot go away during the
    // calls.
    Store s = open(std::chrono::milliseconds(10));
    const std::vector<pdf::Row> rows{text_row("a", true)};
    auto first = s.save("k", nullptr, 0, &rows, State{});
    ASSERT_TRUE(first);
    // A copy that the next call raises to revision 2, so the later saves are up to date and the
    // lock alone can stop them.
    auto rules = first;
    ASSERT_TRUE(s.apply_with_template(*rules, "{}", 0, std::nullopt, std::nullopt));
    const std::string before = dump(s.connection().handle());

    sqlite3* db = other_window(db_path());
    ASSERT_EQ(exec(db, "BEGIN IMMEDIATE"), SQLITE_OK);
    auto saved = s.save("k", &*rules, 0, nullptr, State{{2, 2}, false, {}});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message, "database is locked");
    Work copy = *rules;
    // No catalogue exists and the name is free, so this call too would pass its checks.
    auto applied = s.apply_with_template(copy, "{\"x\":1}", 0, "{}", std::pair{std::string("t"), Bounds{0, 9, {5}}});
    ASSERT_FALSE(applied);
    EXPECT_EQ(applied.error().message, "database is locked");
    EXPECT_EQ(copy, *rules);
    ASSERT_EQ(exec(db, "COMMIT"), SQLITE_OK);
    sqlite3_close(db);

    EXPECT_EQ(dump(s.connection().handle()), before);
    // Once the other window lets go, the same save goes through.
    auto later = s.save("k", &*rules, 0, nullptr, State{{2, 2}, false, {}});
    ASSERT_TRUE(later) << later.error().joined();
    // One more than 2: the failed attempts used up no revision.
    EXPECT_EQ(later->revision, 3);
}

}  // namespace
}  // namespace brisnel::store::testing
