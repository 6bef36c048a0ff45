// Loader threads for real: results reach the documents through the channel,
// and threads that outlive the window neither touch it nor ask it to
// repaint. Also run under ThreadSanitizer.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <thread>

#include "fakes.hpp"

namespace brisnel::app::testing {
namespace {

using namespace std::chrono_literals;

// Page reads wait at a gate until the test opens it.
struct Gate {
    // Guards both open and waiting. One condition variable serves both directions: readers wait
    // for the gate to open, the test waits for readers to arrive.
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    int waiting = 0;

    void pass() {
        std::unique_lock lock(mutex);
        // Counts arrivals and is never lowered, so wait_for also holds for readers that have
        // already passed.
        ++waiting;
        opened.notify_all();
        opened.wait(lock, [&] { return open; });
    }
    void wait_for(int readers) {
        std::unique_lock lock(mutex);
        opened.wait(lock, [&] { return waiting >= readers; });
    }
    void release() {
        {
            // The flag changes under the lock, so a reader between its check and its sleep cannot
            // miss the wake-up.
            std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
};

template <class Done>
bool wait_until(Done done) {
    // Gives up after 2000 tries of 5 ms, at least ten seconds. The condition runs on the calling
    // thread and may poll the app.
    for (int i = 0; i < 2000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

Setup threaded(const std::shared_ptr<const Reader>& reader, Counter counter) {
    Setup setup;
    // No store, so nothing is saved; the threads are real, and the upload hands back an empty
    // texture.
    setup.store = fail("保存場所がありません");
    setup.reader = reader;
    setup.spawn = spawn_detached;
    setup.repaint = counter.source();
    setup.upload = [](const pdf::Page&) { return std::optional<ui::Texture>(ui::Texture()); };
    return setup;
}

TEST(LoaderThreads, ResultsArriveThroughTheChannel) {
    TempDir dir;
    FakeReader fake;
    fake.count = 4;
    Counter counter;
    std::vector<fs::path> paths;
    for (int i = 0; i < 3; ++i) paths.push_back(dir.file("d" + std::to_string(i) + ".pdf", std::string(1000 * (i + 1), 'x')));
    App app = App::create(paths, ui::Texture(), ui::Texture(), threaded(fake.reader(), counter));
    // The first document has its detail panel on and is expected to load all four pages; for the
    // other two the test asks only for page 0.
    app.docs[0].panel.active = true;
    ASSERT_TRUE(wait_until([&] {
        app.poll();
        std::size_t running = 0;
        for (const Doc& d : app.docs) running += d.loading;
        // Checked after each poll, not only at the end: at no point may more than two documents be
        // loading.
        EXPECT_LE(running, 2u);
        return app.docs[0].sheets.size() == 4 && app.docs[1].sheets.contains(0) && app.docs[2].sheets.contains(0);
    }));
    EXPECT_GT(counter.count->load(), 0);
    for (const Doc& d : app.docs) EXPECT_FALSE(d.error) << *d.error;
}

TEST(LoaderThreads, ThreadsThatOutliveTheWindowTouchNothingOfIt) {
    TempDir dir;
    // Declared outside the inner block, because the readers hold a reference to it and are still
    // waiting when the app is gone.
    Gate gate;
    Counter counter;
    auto reader = std::make_shared<Reader>();
    reader->stamp = [](const fs::path&) -> Result<pdf::Stamp> { return pdf::Stamp{1, 1}; };
    reader->read = [&gate](const pdf::PageRequest&) -> Result<pdf::Page> {
        gate.pass();
        pdf::Page page;
        page.count = 1;
        page.source = {1, 1};
        page.rows = table_rows();
        return page;
    };
    // Expires once the last owner lets go, which is how the test learns that detached threads,
    // which cannot be joined, are done with the reader.
    std::weak_ptr<const Reader> alive = reader;
    int at_close = 0;
    {
        std::vector<fs::path> paths = {dir.file("a.pdf", "a"), dir.file("b.pdf", "b")};
        App app = App::create(paths, ui::Texture(), ui::Texture(), threaded(reader, counter));
        // The test gives up its own share, or the weak pointer would never expire.
        reader.reset();
        ASSERT_TRUE(wait_until([&] {
            app.poll();
            return app.docs[0].key && app.docs[1].key;
        }));
        app.poll();
        gate.wait_for(2);  // both page reads are under way
        // Taken while both readers are held at the gate, so a higher count later could only come
        // from after the close.
        at_close = counter.count->load();
    }  // the window closes: channel receiver and repaint source go
    // Only now, with the app destroyed, may the reads finish and try to deliver their pages.
    gate.release();
    ASSERT_TRUE(wait_until([&] { return alive.expired(); }));  // every loader thread has ended
    EXPECT_EQ(counter.count->load(), at_close);
}

}  // namespace
}  // namespace brisnel::app::testing
