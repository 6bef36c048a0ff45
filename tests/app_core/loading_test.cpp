// Background loading: identification, the loader's jobs, the draining of
// the loader channel and the scheduling of further loaders.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <random>

#include "fakes.hpp"
#include "pdf/client.hpp"
#include "support/system.hpp"
#include "table/sheet.hpp"

namespace brisnel::app::testing {

using table::Sheet;
using table::Range;
using table::Cell;

namespace {

// Tests how a document gets from a path to loaded pages: the file is hashed and stamped, a loader
// job asks the reader or uses cached rows, and polling drains the results and starts the next
// loaders. Jobs are either run directly or queued by a fake thread start, so the tests decide when
// a loader finishes and can look at the state in between. The last test covers putting a saved
// state onto a newly built sheet. This helper runs the b3sum tool, as an independent reference for
// the hash, and returns its output without the line end.
std::string run_b3sum(const fs::path& file) {
    // The quotes keep a path with spaces in one argument, and without names the output is the
    // digest alone.
    const std::string command = std::string(B3SUM) + " --no-names '" + file.string() + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    // An empty string stands for a command that could not be started; it equals no digest, so the
    // comparison fails.
    if (!pipe) return {};
    char buffer[128] = {};
    std::string out;
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

TEST(Identify, HashEqualsB3sumAndKeysFollowIt) {
    TempDir dir;
    // The seed is fixed and the generator's sequence is laid down by the C++ standard, so the
    // bytes are the same on every run; the digest written out below depends on that.
    std::mt19937 random(7);
    std::string bytes(300'001, '\0');  // several read blocks, the last one short
    for (char& c : bytes) c = static_cast<char>(random());
    const fs::path file = dir.file("statement.pdf", bytes);

    auto identity = identify(file);
    ASSERT_TRUE(identity) << identity.error().message;
    // A Windows build cannot run the building machine's b3sum; it compares
    // with the digest b3sum gives for these bytes.
    EXPECT_EQ(identity->hash, brisnel::testing::kWindows
                                  ? "04561af41fb6b10980f588432e3120f7f9ac725c46337e97d46a7346242164e2"
                                  : run_b3sum(file));
    EXPECT_EQ(identity->stamp.length, bytes.size());

    const SourceKey plain = source_key(identity->hash, false);
    const SourceKey ocr = source_key(identity->hash, true);
    EXPECT_EQ(plain.key, "read-v8:" + identity->hash);
    // The remainder is the key without its version prefix, so keys from different versions can be
    // matched by it. The OCR marker stays in, which keeps the two kinds of reading apart.
    EXPECT_EQ(plain.remainder, identity->hash);
    EXPECT_EQ(ocr.key, "read-v8:ocr-v1:" + identity->hash);
    EXPECT_EQ(ocr.remainder, "ocr-v1:" + identity->hash);
}

TEST(Identify, FailuresCarryTheirSentence) {
    TempDir dir;
    const fs::path file = dir.file("a.pdf", "%PDF");
    // Counts the stamps taken: the first call gives 1 and the second 2 with the same length, so
    // only the second field tells them apart.
    int calls = 0;
    // The file changes between the two stamps.
    auto moving = [&](const fs::path&) -> Result<pdf::Stamp> { return pdf::Stamp{4, pdf::u128(++calls)}; };
    EXPECT_EQ(identify(file, moving).error().message, "照合中に原稿が変わりました");
    // A stamp that can be taken for a file that cannot be opened.
    auto steady = [](const fs::path&) -> Result<pdf::Stamp> { return pdf::Stamp{4, 1}; };
    EXPECT_EQ(identify(dir.path() / "gone.pdf", steady).error().message, "No such file or directory (os error 2)");
    // A folder has no stamp.
    EXPECT_EQ(identify(dir.path()).error().message, "PDFまたは画像ファイルを選択してください");
}

// Runs one job on the calling thread and returns its message. The job sends before it returns and
// the channel has no limit, so the receive needs no waiting.
Message run_job(FakeReader& fake, Job job) {
    auto [tx, rx] = unbounded<Message>();
    job.sender = std::move(tx);
    job.reader = fake.reader();
    run(std::move(job));
    auto message = rx.try_recv();
    EXPECT_TRUE(message.has_value());
    return std::move(*message);
}

TEST(LoaderJob, AsksTheWorkerWithItsFlagsInOrder) {
    struct Case {
        bool cached, background, ocr;
        std::vector<std::string> flags;  // what the worker's command line ends with after the page
    };
    const Case cases[] = {
        {false, false, false, {}},
        {true, false, false, {"--image-only"}},
        {false, true, false, {"--text-only"}},
        {false, true, true, {"--text-only", "--ocr"}},
        {true, false, true, {"--image-only", "--ocr"}},
    };
    for (const Case& c : cases) {
        FakeReader fake;
        Job job;
        job.path = "/d/a.pdf";
        job.page = 12;
        job.background = c.background;
        job.ocr = c.ocr;
        // One row of two cells, unlike the four rows the fake reader gives, so the check at the
        // end can tell which of them reached the message.
        if (c.cached) job.cached = std::vector<pdf::Row>{cells(2)};
        Message m = run_job(fake, std::move(job));
        ASSERT_TRUE(m.result.has_value());
        const std::vector<ReadCall> calls = fake.taken();
        ASSERT_EQ(calls.size(), 1u);
        const ReadCall& call = calls[0];
        std::vector<std::string> args = pdf::worker_args(call);
        ASSERT_GE(args.size(), 3u);
        EXPECT_EQ(args[2], "12");
        // The page number is the third argument, so what follows it must be exactly the flags, in
        // order. Cached rows leave only the image to ask for, and a background page needs only the
        // text.
        EXPECT_EQ(std::vector<std::string>(args.begin() + 3, args.end()), c.flags);
        // Cached rows replace what the worker read.
        if (c.cached) {
            EXPECT_EQ(std::get<pdf::Page>(*m.result).rows, std::vector<pdf::Row>{cells(2)});
        }
    }
}

TEST(LoaderJob, BackgroundPageFromTheCacheStartsNoWorker) {
    FakeReader fake;
    fake.stamps["/d/a.pdf"] = pdf::Stamp{10, 20};
    Job job;
    job.path = "/d/a.pdf";
    job.doc = 3;
    job.page = 2;
    // A background page needs no preview, and its rows are at hand, so nothing is left for a
    // worker to do.
    job.background = true;
    job.cached = std::vector<pdf::Row>{cells(3), cells(3, 0.6f)};
    Message m = run_job(fake, std::move(job));
    EXPECT_TRUE(fake.taken().empty());
    EXPECT_EQ(m.doc, 3u);
    EXPECT_EQ(m.page, 2u);
    const pdf::Page& page = std::get<pdf::Page>(*m.result);
    // Without a worker nobody counted the pages; zero says so, and polling must not take it as the
    // document's page count.
    EXPECT_EQ(page.count, 0);
    // The stamp is still taken from the file, so a changed original can be noticed for cached
    // pages too.
    EXPECT_EQ(page.source, (pdf::Stamp{10, 20}));
    EXPECT_EQ(page.rows.size(), 2u);
    EXPECT_TRUE(page.pixels.empty());
}

TEST(LoaderJob, ExceptionEndsAsTheDocumentsErrorAndStillRepaints) {
    FakeReader fake;
    fake.throws = true;
    Counter counter;
    RepaintSource source = counter.source();
    Job job;
    job.path = "/d/a.pdf";
    job.repaint = source.handle();
    Message m = run_job(fake, std::move(job));
    // The exception is turned into a message; one that left a real loader thread would end the
    // program.
    EXPECT_EQ(m.result.error().message, "原稿の処理が中断されました");
    // The repaint is requested after a failure as well, since otherwise nothing would prompt a
    // frame to show the error.
    EXPECT_EQ(counter.count->load(), 1);
}

// Fixture for scheduling: loader bodies wait in the queue, so a test can stop between the start of
// a loader and its result. The files have different contents and therefore different keys, and the
// database lies in the same temporary folder, so a second app can open what a first one saved.
class PollTest : public ::testing::Test {
protected:
    std::vector<fs::path> files(int n) {
        std::vector<fs::path> out;
        for (int i = 0; i < n; ++i) out.push_back(dir.file("doc" + std::to_string(i) + ".pdf", "doc " + std::to_string(i)));
        return out;
    }
    std::vector<std::size_t> loading(const App& app) {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < app.docs.size(); ++i)
            if (app.docs[i].loading) out.push_back(i);
        return out;
    }
    fs::path database() const { return dir.path() / "work.sqlite3"; }

    TempDir dir;
    FakeReader reader;
    QueuedSpawn spawn;
};

TEST_F(PollTest, CurrentPageOfTheFirstDocumentComesBeforeTheThirdIsIdentified) {
    const auto paths = files(4);
    App app = make_app(reader, spawn, paths);
    app.poll();
    // Two loaders run at most, so documents 2 and 3 wait.
    EXPECT_EQ(loading(app), (std::vector<std::size_t>{0, 1}));
    ASSERT_EQ(spawn.bodies.size(), 2u);

    spawn.run_front();  // document 0 identified
    app.poll();
    EXPECT_TRUE(app.docs[0].key);
    EXPECT_EQ(loading(app), (std::vector<std::size_t>{0, 1}));  // its page, not document 2
    EXPECT_FALSE(app.docs[2].key);

    // Runs the identification of document 1 and then the page of document 0, which was queued
    // after it.
    spawn.run_all();
    app.poll();
    ASSERT_FALSE(reader.taken().empty());
    EXPECT_EQ(reader.taken().front(), (ReadCall{paths[0], 0, true, false, false}));
    EXPECT_EQ(loading(app), (std::vector<std::size_t>{1, 2}));  // document 1's page, document 2's identity
    settle(app, spawn);
    for (const Doc& doc : app.docs) {
        EXPECT_TRUE(doc.sheets.contains(0)) << doc.name();
        EXPECT_EQ(doc.pages, 3);
    }
}

TEST_F(PollTest, OneLoaderLetsOneMoreStartTwoLetNone) {
    App app = make_app(reader, spawn, files(4));
    // Marked by hand, this counts as one running loader with no body in the queue. One more may
    // start, for document 0; the second call finds two and starts none.
    app.docs[2].loading = true;
    app.start_loaders();
    EXPECT_EQ(loading(app), (std::vector<std::size_t>{0, 2}));
    app.start_loaders();
    EXPECT_EQ(loading(app), (std::vector<std::size_t>{0, 2}));
    // Only document 0 put a body in the queue.
    EXPECT_EQ(spawn.bodies.size(), 1u);
}

TEST_F(PollTest, DocumentWaitingInTheChooserReadsNothing) {
    const auto paths = files(1);
    {
        // A work saved earlier for this file.
        FakeReader earlier_reader;
        QueuedSpawn earlier_spawn;
        App earlier = make_app(earlier_reader, earlier_spawn, paths, database());
        settle(earlier, earlier_spawn);
        // Settling saved a work, and that is what the next app finds and offers as a choice.
        ASSERT_TRUE(earlier.docs[0].work);
    }
    App app = make_app(reader, spawn, paths, database());
    settle(app, spawn);
    EXPECT_EQ(app.docs[0].choices.size(), 1u);
    // Until a choice is taken it is open which key and page apply, so not even the first page is
    // read.
    EXPECT_TRUE(reader.taken().empty());
    EXPECT_TRUE(app.docs[0].sheets.empty());
}

TEST_F(PollTest, BackgroundPagesLoadInAscendingOrderSkippingFailedOnes) {
    const auto paths = files(1);
    reader.count = 6;
    App app = make_app(reader, spawn, paths);
    settle(app, spawn);
    ASSERT_EQ(app.docs[0].pages, 6);
    EXPECT_EQ(reader.taken().size(), 1u);  // the analysis view is off: the current page only

    Doc& doc = app.docs[0];
    // Page 2 has its error before the background loading starts and must not be tried; page 4 gets
    // its error only from the reader and is tried once.
    doc.page_errors[2] = "前に失敗";
    reader.errors[{paths[0], 4}] = "読めません";
    doc.panel.active = true;
    doc.panel.paused = true;
    settle(app, spawn);
    EXPECT_EQ(reader.taken().size(), 1u);  // paused

    doc.panel.paused = false;
    settle(app, spawn);
    std::vector<std::uint16_t> pages;
    for (const ReadCall& call : reader.taken()) {
        pages.push_back(call.page);
        if (call.page != 0) {
            EXPECT_TRUE(call.text_only);
        }
    }
    // Page 0 was read as the current page. Page 2 is missing, and page 4 appears once: its failure
    // neither repeats nor holds up page 5.
    EXPECT_EQ(pages, (std::vector<std::uint16_t>{0, 1, 3, 4, 5}));
    EXPECT_EQ(doc.page_errors.at(4), "読めません");
    // A failed background page is recorded for that page alone and leaves the document usable.
    EXPECT_FALSE(doc.error);
    // Pages 0, 1, 3 and 5 have sheets.
    EXPECT_EQ(doc.sheets.size(), 4u);
}

TEST_F(PollTest, BackgroundPageFromTheCacheLeavesThePageCount) {
    const auto paths = files(1);
    reader.count = 3;
    {
        // Page 1 in the cache, read once before.
        FakeReader earlier_reader;
        QueuedSpawn earlier_spawn;
        App earlier = make_app(earlier_reader, earlier_spawn, paths, database());
        settle(earlier, earlier_spawn);
        Doc& d = earlier.docs[0];
        d.choices.clear();
        d.panel.active = true;
        // Loading the background pages also stores their rows under the document's key, which the
        // second app below relies on.
        settle(earlier, earlier_spawn);
        ASSERT_EQ(d.sheets.size(), 3u);
    }
    App app = make_app(reader, spawn, paths, database());
    settle(app, spawn);
    Doc& doc = app.docs[0];
    ASSERT_FALSE(doc.choices.empty());
    doc.choices.clear();  // a new work on the same key, chosen outside the chooser
    settle(app, spawn);
    // The count comes from reading page 0, whose preview is not in the cache and still needs the
    // reader.
    ASSERT_EQ(doc.pages, 3);
    doc.pages = 2;  // as if only two pages had been counted
    doc.panel.active = true;
    settle(app, spawn);
    // The one call is that preview. The cached page 1 carries a count of zero, which must not
    // replace the 2 set above.
    EXPECT_EQ(reader.taken().size(), 1u);  // page 1 came from the cache
    EXPECT_TRUE(doc.sheets.contains(1));
    EXPECT_EQ(doc.pages, 2);
}

TEST_F(PollTest, UnusableCachedRowsAreReadAgain) {
    const auto paths = files(1);
    App app = make_app(reader, spawn, paths, database());
    settle(app, spawn);
    const std::string key = *app.docs[0].key;
    pdf::Row no_centres = cells(2);
    no_centres.centers.clear();
    // The first row is fine and the second has cells without centres; one such row makes the whole
    // page unusable.
    ASSERT_TRUE(app.open_store()->cache(key, 1, {cells(2), no_centres}));
    app.docs[0].page = 1;
    settle(app, spawn);
    ASSERT_EQ(reader.taken().size(), 2u);
    EXPECT_TRUE(reader.taken()[1].rows);  // rows and preview, not the preview alone
}

TEST_F(PollTest, ChangedFileFailsTheDocument) {
    const auto paths = files(1);
    App app = make_app(reader, spawn, paths);
    app.poll();
    spawn.run_all();  // identified with the stamp {1, 1}
    // Changed between identification and the page read: the page comes back with {1, 2} while the
    // document holds {1, 1}, and the mismatch rejects it.
    reader.stamps[paths[0]] = pdf::Stamp{1, 2};
    settle(app, spawn);
    EXPECT_EQ(app.docs[0].error, "原稿が変更されました。新しい版は別名で開いてください。");
    EXPECT_TRUE(app.docs[0].sheets.empty());
    // The page is refused before its preview could become the texture.
    EXPECT_FALSE(app.page_texture);
}

TEST_F(PollTest, ErrorsGoToTheDocumentOrToThePanel) {
    const auto paths = files(1);
    reader.errors[{paths[0], 0}] = "一頁目";
    App app = make_app(reader, spawn, paths);
    settle(app, spawn);
    EXPECT_EQ(app.docs[0].error, "一頁目");

    // The user turns the page while page 0 is being read again.
    reader.errors[{paths[0], 0}] = "また一頁目";
    app.docs[0].error.reset();
    // Clearing the error makes page 0 due again, and this poll queues its read without running it.
    // The page turn below then happens before the result arrives.
    app.poll();
    app.docs[0].page = 1;
    settle(app, spawn);
    EXPECT_FALSE(app.docs[0].error);
    // The result is judged by the page shown when it arrives: page 0 is no longer current, so its
    // error goes to the page list and page 1 loads normally.
    EXPECT_EQ(app.docs[0].page_errors.at(0), "また一頁目");
    EXPECT_TRUE(app.docs[0].sheets.contains(1));
}

TEST_F(PollTest, FailedChoicesLeaveKeyAndStampUnsetAndFailedResultIsTheError) {
    const auto paths = files(1);
    App app = make_app(reader, spawn, paths, database());
    sqlite3* db = app.open_store()->connection().handle();
    // With the table renamed, looking up saved works fails right after the file was identified.
    ASSERT_EQ(sqlite3_exec(db, "ALTER TABLE work RENAME TO hidden", nullptr, nullptr, nullptr), SQLITE_OK);
    settle(app, spawn);
    ASSERT_TRUE(app.docs[0].error);
    // Key and stamp are set only once the choices are known. Left unset, they make the document be
    // identified again after the error is cleared.
    EXPECT_FALSE(app.docs[0].key);
    EXPECT_FALSE(app.docs[0].stamp);

    ASSERT_EQ(sqlite3_exec(db, "ALTER TABLE hidden RENAME TO work; ALTER TABLE results RENAME TO gone", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    app.docs[0].error.reset();
    settle(app, spawn);  // identified again; then the cache cannot be asked
    EXPECT_TRUE(app.docs[0].key);
    ASSERT_TRUE(app.docs[0].error);
    EXPECT_FALSE(app.docs[0].loading);
    // The cache is asked before the loader starts, so its failure ends the attempt without any
    // page request.
    EXPECT_TRUE(reader.taken().empty());
}

TEST_F(PollTest, RefusedThreadLeavesAnErrorInsteadOfLoading) {
    App app = make_app(reader, spawn, files(2));
    // A refused start must not leave the loading mark set: no message would ever arrive to clear
    // it, and the document would hold one of the two loader places for good.
    spawn.refuse = true;
    app.poll();
    for (const Doc& doc : app.docs) {
        EXPECT_FALSE(doc.loading);
        EXPECT_EQ(doc.error, "読み込みを開始できませんでした");
    }
}

TEST(Restore, SavedStateOntoAFreshGrid) {
    using Edits = std::vector<std::pair<Cell, std::string>>;
    // One saved state and what the sheet must hold afterwards; when the state does not fit, the
    // fields after that flag are not looked at.
    struct Case {
        const char* what;
        table::State state;
        bool fits;
        Cell selected;
        bool full;
        std::map<Cell, std::string> corrections;
    };
    // The grid has one cell in row 0 and three in rows 1 to 3. Selecting {2, 5} keeps the row and
    // falls back to column 0, while {0, 0} lies outside the table and switches to full text. Row 4
    // does not exist, and an edit at {0, 1} has no cell, so both are refused.
    const Case cases[] = {
        {"column beyond the row resets", {{2, 5}, false, {}}, true, {2, 0}, false, {}},
        {"heading row outside the table", {{0, 0}, false, {}}, true, {0, 0}, true, {}},
        {"full-text mode kept", {{2, 1}, true, {}}, true, {2, 1}, true, {}},
        {"later edit wins", {{1, 1}, false, Edits{{{1, 2}, "x"}, {{1, 2}, "y"}}}, true, {1, 1}, false, {{{1, 2}, "y"}}},
        {"row beyond the grid", {{4, 0}, false, {}}, false, {}, false, {}},
        {"edit beyond its row", {{1, 0}, false, Edits{{{0, 1}, "x"}}}, false, {}, false, {}},
    };
    for (const Case& c : cases) {
        Sheet sheet = Sheet::from_rows(table_rows());
        ASSERT_EQ(sheet.table, (Range{1, 4}));
        const Cell fresh = sheet.selected;
        auto restored = restore(sheet, c.state);
        EXPECT_EQ(restored.has_value(), c.fits) << c.what;
        if (!c.fits) {
            EXPECT_EQ(restored.error().message, "保存したセルの位置が不正です");
            // A refused state must leave the sheet as it was, so the selection is still that of
            // the new grid.
            EXPECT_EQ(sheet.selected, fresh) << c.what;
            continue;
        }
        EXPECT_EQ(sheet.selected, c.selected) << c.what;
        EXPECT_EQ(sheet.full, c.full) << c.what;
        EXPECT_EQ(sheet.corrections, c.corrections) << c.what;
        // Restoring leaves the saved state unset, so the next checkpoint writes the page.
        EXPECT_FALSE(sheet.saved) << c.what;
    }

    // Without rows there is no cell to check against: the default state is accepted and shows full
    // text, while a selection at column 1 is refused.
    Sheet empty = Sheet::from_rows({});
    EXPECT_TRUE(restore(empty, table::State{}));
    EXPECT_TRUE(empty.full);
    EXPECT_FALSE(restore(empty, table::State{{0, 1}, false, {}}));
}

}  // namespace
}  // namespace brisnel::app::testing
