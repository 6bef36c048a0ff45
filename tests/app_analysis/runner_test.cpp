// The re-read run against a fake recognition and a thread start that counts
// and may refuse: pages in order, progress, failures, the lost sender and
// receiver, and one live thread per document however often the analysis is
// invalidated.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/analysis/panel.hpp"
#include "app/doc.hpp"
#include "app_views/headless.hpp"
#include "support/work_store.hpp"

namespace brisnel::app::analysis {
namespace {

namespace hints = brisnel::analysis::hints;
using brisnel::analysis::Checks;
using brisnel::analysis::Request;
using pdf::ocr::Area;
using pdf::ocr::Reading;
using pdf::ocr::Readings;

// Passed to every start; the fake checker takes both unnamed and never looks at them.
const std::filesystem::path kDocument = "statement.pdf";
const pdf::Stamp kStamp{123, 456};

// A recognition that reads every area as a sure "0", blocks on pages held
// until they are let go, and fails or throws on the pages told so.
class Fake {
public:
    // The returned function captures this, so the Fake must outlive every thread that runs it. It
    // holds the mutex except while it waits, which lets the test thread into release(), calls()
    // and wait_for() while a page is held.
    hints::Checker checker() {
        return [this](const std::filesystem::path&, const pdf::Stamp&, std::uint16_t page,
                      const std::vector<Area>& areas) -> Result<Readings> {
            std::unique_lock lock(mutex_);
            calls_.push_back(page);
            // inside_ counts the callers that have entered and not yet passed the wait, and most_
            // keeps its peak. Two threads held at once would raise it to 2.
            most_ = std::max(most_, ++inside_);
            // The call is recorded before the block, so wait_for() can see a page that is still
            // held.
            changed_.notify_all();
            changed_.wait(lock, [&] { return !held_.contains(page); });
            // Counted down before the throw and the failure, so the number stays right on every
            // way out.
            --inside_;
            if (page == throws_) throw std::runtime_error("recognition");
            if (page == fails_) return fail(Error("再読取中に原稿が変更されました", {"長さが違います"}));
            // One entry per area, each with two equal readings: the two requests of a page come
            // back as two entries.
            return Readings(areas.size(), {Reading{90, "0"}, Reading{90, "0"}});
        };
    }
    void hold(std::set<std::uint16_t> pages) {
        std::lock_guard lock(mutex_);
        held_ = std::move(pages);
    }
    void release(std::uint16_t page) {
        std::lock_guard lock(mutex_);
        held_.erase(page);
        changed_.notify_all();
    }
    // fails_ and throws_ are written without the lock, so set them before a start or once
    // working() has turned false.
    void fail_on(std::uint16_t page) { fails_ = page; }
    void throw_on(std::uint16_t page) { throws_ = page; }
    // Waits until the page has been asked for `times` times.
    void wait_for(std::uint16_t page, std::size_t times = 1) {
        std::unique_lock lock(mutex_);
        // The predicate looks at all calls so far, so a page already asked for returns at once.
        // The limit of 20 seconds turns a hang into a failure.
        const bool seen = changed_.wait_for(lock, std::chrono::seconds(20), [&] {
            return static_cast<std::size_t>(std::count(calls_.begin(), calls_.end(), page)) >= times;
        });
        // ASSERT_TRUE leaves only this function; the test that called it goes on.
        ASSERT_TRUE(seen) << "page " << page;
    }
    std::vector<std::uint16_t> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    int most() {
        std::lock_guard lock(mutex_);
        return most_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::uint16_t> held_;
    std::vector<std::uint16_t> calls_;
    int inside_ = 0, most_ = 0;
    // A page is unsigned and never equals -1, so by default no page fails or throws.
    int fails_ = -1, throws_ = -1;
};

// Starts joinable threads, counting every start; refuses while told so or
// drops the body unrun ("lost"), as a thread that died would.
class Starts {
public:
    // A page still held would block join() for good, so a test that holds pages has to release
    // every one its threads can reach.
    ~Starts() {
        for (std::thread& t : threads_) t.join();
    }
    Spawn spawn() {
        return [this](std::function<void()> body) {
            std::lock_guard lock(mutex_);
            // Counted before the flags are looked at, so a refused or lost start counts as well.
            ++count_;
            if (refuse) return false;
            // Success is reported, but body is destroyed unrun, and with it whatever only body
            // owned.
            if (lose) return true;
            threads_.emplace_back(std::move(body));
            return true;
        };
    }
    int count() {
        std::lock_guard lock(mutex_);
        return count_;
    }
    bool refuse = false;
    bool lose = false;

private:
    std::mutex mutex_;
    std::vector<std::thread> threads_;
    int count_ = 0;
};

// Requests on the given pages, two a page, keyed "{page}:{n}".
Report report(std::initializer_list<std::uint16_t> pages) {
    Report r;
    for (std::uint16_t page : pages) {
        for (int n = 0; n < 2; ++n) {
            Request q;
            q.key = std::to_string(page) + ":" + std::to_string(n);
            q.hint.kind = brisnel::analysis::hints::Kind::digits;
            q.area = Area{{0.1f, 0.1f, 0.2f, 0.2f}, 7, 0};
            // report({5, 0, 2}) holds the keys 5:0, 5:1, 0:0, 0:1, 2:0 and 2:1. The tests count on
            // two checks a page.
            r.requests[page].push_back(q);
        }
    }
    return r;
}

// Polls, as frames do, until the condition holds.
template <class F>
bool until(F&& condition) {
    // The condition is tried before the clock is read, and not again once it was true. That
    // matters for conditions that call poll(), which changes the runner and the checks.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs a Runner on real threads while the test thread plays the frames: poll() merges arrived
// pages into checks and status() draws the progress. The members are destroyed in reverse order,
// so the runner goes first, Starts joins its threads later, and the Fake they call goes last.
class RunnerTest : public ::testing::Test {
protected:
    // The callback only counts. It uses repaints, which is declared before source_ and so is
    // initialised first.
    RunnerTest() : source_([this] { ++repaints; }) {}

    Launch launch() { return Launch{starts.spawn(), fake.checker()}; }
    void start(Report& r) { runner.start(launch(), source_.handle(), kDocument, kStamp, r); }
    std::string status() {
        return ui.frame([&] { retried = runner.status(); });
    }
    // Draws the status and clicks its "再試行" button.
    bool retry() {
        ImVec2 min, max;
        // The first frame only measures: the item rectangle is that of the last item status()
        // submitted, which must be the button. Hovering, pressing and releasing then get a frame
        // each, since an ImGui button reports its click on the release.
        ui.frame([&] {
            runner.status();
            min = ImGui::GetItemRectMin();
            max = ImGui::GetItemRectMax();
        });
        const ImVec2 at((min.x + max.x) / 2, (min.y + max.y) / 2);
        testing::Headless::pointer(at, false);
        status();
        testing::Headless::pointer(at, true);
        status();
        testing::Headless::pointer(at, false);
        status();
        // Each status() overwrites retried, so this is the answer of the release frame alone.
        return retried;
    }

    Fake fake;       // outlives the threads
    Starts starts;   // joins them
    testing::Headless ui;
    std::atomic<int> repaints{0};
    RepaintSource source_;
    Runner runner;
    Checks checks;
    bool retried = false;
};

TEST_F(RunnerTest, PagesArriveInOrderAndEndTheRun) {
    // A report without requests starts no thread and shows no status.
    Report empty;
    start(empty);
    EXPECT_EQ(starts.count(), 0);
    EXPECT_EQ(status(), "");

    // With every page held nothing arrives before its release, so the progress texts in between
    // are exact.
    fake.hold({0, 2, 5});
    Report r = report({5, 0, 2});
    start(r);
    // An accepted start takes the requests out of the report. One that is ignored or refused
    // leaves them there, so the caller can offer them again.
    EXPECT_TRUE(r.requests.empty());
    EXPECT_EQ(starts.count(), 1);
    EXPECT_EQ(runner.total, 3u);
    EXPECT_EQ(status(), "列を再OCR中　0 / 3 ページ");
    EXPECT_FALSE(runner.poll(checks));

    fake.release(0);
    // poll() returns true for the end of the run, not for each page, so a single page is noticed
    // through done. Should the run end too early, the loop stops here and the status check fails.
    ASSERT_TRUE(until([&] { return runner.poll(checks) || runner.done == 1; }));
    EXPECT_EQ(status(), "列を再OCR中　1 / 3 ページ");
    EXPECT_EQ(checks.size(), 2u);
    fake.release(2);
    ASSERT_TRUE(until([&] { return runner.poll(checks) || runner.done == 2; }));
    EXPECT_EQ(status(), "列を再OCR中　2 / 3 ページ");

    // A second start while running does nothing.
    Report again = report({9});
    start(again);
    EXPECT_EQ(starts.count(), 1);
    EXPECT_FALSE(again.requests.empty());

    fake.release(5);
    ASSERT_TRUE(until([&] { return runner.poll(checks); }));
    EXPECT_TRUE(runner.idle());
    EXPECT_EQ(status(), "");
    EXPECT_EQ(fake.calls(), (std::vector<std::uint16_t>{0, 2, 5}));
    ASSERT_EQ(checks.size(), 6u);
    EXPECT_EQ(checks.at("5:1").candidate, "0");
    EXPECT_TRUE(until([&] { return !runner.working(); }));
    // One repaint per page sent and one as the thread ends.
    EXPECT_TRUE(until([&] { return repaints == 4; }));
}

TEST_F(RunnerTest, FailedPageEndsTheRunAndRetryClearsIt) {
    // Page 1 is the second of three, so page 0 has been delivered by then and page 2 must never be
    // asked for.
    fake.fail_on(1);
    Report r = report({0, 1, 2});
    start(r);
    ASSERT_TRUE(until([&] { return runner.poll(checks); }));
    EXPECT_EQ(runner.error, "再読取中に原稿が変更されました");
    EXPECT_FALSE(runner.running());
    EXPECT_EQ(checks.size(), 2u);  // the first page's
    EXPECT_TRUE(checks.contains("0:0") && checks.contains("0:1"));
    // The status shows the same fixed text for a failed page and a refused start; the cause is
    // kept in runner.error.
    EXPECT_EQ(status(), "再OCR失敗・元の値を使用");
    // The thread may live on after the poll that reported the failure. Once it has ended, calls()
    // is final and a new start can be accepted.
    EXPECT_TRUE(until([&] { return !runner.working(); }));
    EXPECT_EQ(fake.calls(), (std::vector<std::uint16_t>{0, 1}));

    // A failed run is not started again by itself.
    Report next = report({0, 1, 2});
    start(next);
    EXPECT_EQ(starts.count(), 1);

    EXPECT_TRUE(retry());
    EXPECT_TRUE(runner.idle());
    EXPECT_EQ(status(), "");
    // No page 9 is requested, so this switches the failure off.
    fake.fail_on(9);
    start(next);
    EXPECT_EQ(starts.count(), 2);
    ASSERT_TRUE(until([&] { return runner.poll(checks); }));
    EXPECT_FALSE(runner.error);
    // Page 0 is read again under the same keys, which makes six checks and not eight.
    EXPECT_EQ(checks.size(), 6u);
}

TEST_F(RunnerTest, ThreadThatStopsWithoutAWordFailsTheRun) {
    for (const char* how : {"throw", "lost"}) {
        SCOPED_TRACE(how);
        // In the second round this clears the error of the first, as a failed run would not be
        // started again.
        runner.stop();
        checks.clear();
        // Starts runs the body bare in a std::thread, so the runner has to catch this exception;
        // one that left the body would call std::terminate.
        if (std::string(how) == "throw") fake.throw_on(1);
        starts.lose = std::string(how) == "lost";
        Report r = report({0, 1, 2});
        start(r);
        ASSERT_TRUE(until([&] { return runner.poll(checks); }));
        EXPECT_EQ(runner.error, "列の再読取が中断されました");
        EXPECT_TRUE(until([&] { return !runner.working(); }));
        // A throw on page 1 comes after page 0's two checks; a body that never ran delivers none.
        EXPECT_EQ(checks.size(), std::string(how) == "throw" ? 2u : 0u);
    }
}

TEST_F(RunnerTest, RefusedStartFailsTheRunAndKeepsTheRequests) {
    starts.refuse = true;
    Report r = report({0, 3});
    start(r);
    EXPECT_EQ(starts.count(), 1);
    EXPECT_EQ(runner.error, "列の再読取が中断されました");
    // All requests must still be there, because the start after the retry uses this same report.
    EXPECT_EQ(r.requests, report({0, 3}).requests);
    EXPECT_EQ(status(), "再OCR失敗・元の値を使用");

    starts.refuse = false;
    ASSERT_TRUE(retry());
    start(r);
    EXPECT_EQ(starts.count(), 2);
    ASSERT_TRUE(until([&] { return runner.poll(checks); }));
    EXPECT_FALSE(runner.error);
    EXPECT_EQ(checks.size(), 4u);
}

TEST_F(RunnerTest, ReceiverDroppedWhileTheThreadWaitsToSend) {
    Report r = report({0, 1, 2});
    start(r);
    // Page 0 waits in the channel, page 1 is read and waits to be sent.
    fake.wait_for(1);
    // Whether the thread already blocks in its send or is just about to, losing the receiver has
    // to end it before page 2. Otherwise the join in ~Starts would hang.
    runner.stop();
    EXPECT_TRUE(until([&] { return !runner.working(); }));
    EXPECT_EQ(fake.calls(), (std::vector<std::uint16_t>{0, 1}));
    // Nothing was polled before stop(), so the checks of page 0 are gone although the page was
    // read.
    EXPECT_FALSE(runner.poll(checks));
    EXPECT_TRUE(checks.empty());
}

TEST_F(RunnerTest, OneLiveThreadHoweverOftenTheAnalysisIsInvalidated) {
    Panel panel;
    fake.hold({0});
    Report r = report({0, 1});
    panel.runner.start(launch(), source_.handle(), kDocument, kStamp, r);
    // Makes sure the first thread is inside the recognition before the first invalidation.
    fake.wait_for(0);
    for (int frame = 0; frame < 20; ++frame) {
        panel.invalidate();
        Report fresh = report({0, 1});
        panel.runner.start(launch(), source_.handle(), kDocument, kStamp, fresh);
        EXPECT_FALSE(panel.runner.running());
        EXPECT_FALSE(fresh.requests.empty());
    }
    EXPECT_EQ(starts.count(), 1);

    // The old thread ends after its page, nobody receiving; its end asks for
    // the frame in which the next run starts.
    const int before = repaints;
    // Released only after before was read, or the repaint asked for by the ending thread could
    // already be in it.
    fake.release(0);
    ASSERT_TRUE(until([&] { return !panel.runner.working(); }));
    EXPECT_TRUE(until([&] { return repaints > before; }));
    Report fresh = report({0, 1});
    panel.runner.start(launch(), source_.handle(), kDocument, kStamp, fresh);
    EXPECT_EQ(starts.count(), 2);
    ASSERT_TRUE(until([&] { return panel.runner.poll(checks); }));
    EXPECT_EQ(fake.most(), 1);
    // Each of the two threads reads page 0, but only the second one goes on to page 1.
    EXPECT_EQ(fake.calls(), (std::vector<std::uint16_t>{0, 0, 1}));
}

TEST_F(RunnerTest, NoRepaintAfterTheSourceClosed) {
    fake.hold({0});
    Report r = report({0, 1});
    start(r);
    fake.wait_for(0);
    // Page 0 is still held, so nothing has been sent yet and even the first repaint must be
    // dropped. The results themselves still arrive.
    source_.close();
    fake.release(0);
    ASSERT_TRUE(until([&] { return runner.poll(checks); }));
    EXPECT_TRUE(until([&] { return !runner.working(); }));
    EXPECT_EQ(repaints, 0);
}

// The document's side of a run: what arrives is merged into its rules and
// kept in the store when the run ends.
class DocRun : public brisnel::testing::WorkStoreTest {
protected:
    Launch launch() { return Launch{starts.spawn(), fake.checker()}; }
    void start(Doc& d, std::initializer_list<std::uint16_t> pages) {
        d.panel.report = report(pages);
        // The requests are taken out of the panel's own report, so the panel keeps a report with
        // no requests left.
        d.panel.runner.start(launch(), Repaint(), kDocument, kStamp, *d.panel.report);
    }
    // The Doc and its runner are locals of a test and are gone before Starts joins the threads and
    // the Fake is destroyed.
    Fake fake;
    Starts starts;
};

TEST_F(DocRun, EndOfTheRunKeepsTheChecksUnlessTheDocumentCannotBeSaved) {
    Doc d;
    d.work = new_work();
    const auto revision = d.work->revision;
    start(d, {0, 1});
    d.panel.acknowledged = true;
    ASSERT_TRUE(until([&] { return d.poll_run(&store()); }));
    // The end of the run leaves the panel without report and acknowledgement, as invalidate()
    // does.
    EXPECT_FALSE(d.panel.report);
    EXPECT_FALSE(d.panel.acknowledged);
    EXPECT_EQ(d.rules.checks.size(), 4u);
    // Two pages arrived, but the work is saved once, when the run ends.
    EXPECT_EQ(d.work->revision, revision + 1);
    EXPECT_EQ(stored_rules(*d.work), d.rules.json().value());

    // With a save error the checks stay in memory only.
    const std::string before = stored_rules(*d.work);
    d.save_error = "保存できません";
    // Cleared in memory only. The store still holds the earlier four checks, so a save made in
    // spite of the error would change the stored text.
    d.rules.checks.clear();
    start(d, {2});
    ASSERT_TRUE(until([&] { return d.poll_run(&store()); }));
    EXPECT_EQ(d.rules.checks.size(), 2u);
    EXPECT_EQ(stored_rules(*d.work), before);
    EXPECT_EQ(d.work->revision, revision + 1);
}

TEST_F(DocRun, InvalidationDuringARunKeepsTheMergedChecks) {
    Doc d;
    fake.hold({1});
    start(d, {0, 1});
    ASSERT_TRUE(until([&] { return d.poll_run(nullptr) || d.panel.runner.done == 1; }));
    // Persisting the rules also invalidates the panel and so drops the run. The two checks of page
    // 0 were merged by poll_run() before and stay in the rules.
    d.persist_rules(nullptr);
    EXPECT_TRUE(d.panel.runner.idle());
    EXPECT_EQ(d.panel.runner.total, 0u);
    EXPECT_FALSE(d.poll_run(nullptr));
    EXPECT_EQ(d.rules.checks.size(), 2u);
    // Page 1 now finishes with nobody receiving, so its two checks must not turn up.
    fake.release(1);
    EXPECT_TRUE(until([&] { return !d.panel.runner.working(); }));
    EXPECT_EQ(d.rules.checks.size(), 2u);
}

}  // namespace
}  // namespace brisnel::app::analysis
