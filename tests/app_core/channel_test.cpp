// The channels and the repaint handle.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/channel.hpp"
#include "app/repaint.hpp"

namespace brisnel::app {
namespace {

// Exercises the message channels between threads and the repaint handles that a closable source
// gives out. The channel cases turn on ownership: releasing the last sender changes an empty queue
// from waiting to disconnected, and dropping the receiver makes sends fail. The repaint cases
// share a counter with the callback, so that requests made after the source has closed or gone can
// still be counted.
TEST(Channel, UnboundedKeepsOrderAndTellsEmptyFromDisconnected) {
    auto [tx, rx] = unbounded<int>();
    Sender<int> second = tx;
    EXPECT_EQ(rx.try_recv().error(), Empty::Waiting);
    // Odd numbers go through one sender and even ones through its copy, so the order check below
    // covers a queue fed by both.
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE((i % 2 ? tx : second).send(i));
    tx = Sender<int>();
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(rx.try_recv().value(), i);
    EXPECT_EQ(rx.try_recv().error(), Empty::Waiting);  // one sender is still there
    second = Sender<int>();
    EXPECT_EQ(rx.try_recv().error(), Empty::Disconnected);
}

TEST(Channel, MessageSentBeforeTheLastSenderGoesIsStillReceived) {
    auto [tx, rx] = unbounded<std::string>();
    // The thread owns the only sender, so after the join the message is queued and the sender is
    // gone.
    std::thread([tx = std::move(tx)]() mutable { tx.send("fertig"); }).join();
    EXPECT_EQ(rx.try_recv().value(), "fertig");
    EXPECT_EQ(rx.try_recv().error(), Empty::Disconnected);
}

TEST(Channel, SendToDroppedReceiverFails) {
    auto [tx, rx] = unbounded<int>();
    { auto gone = std::move(rx); }
    EXPECT_FALSE(tx.send(1));
}

TEST(Channel, BoundedSenderWaitsForRoomAndWakesWhenReceiverDrops) {
    auto [tx, rx] = bounded<int>(1);
    std::atomic<int> sent{0};
    std::atomic<bool> refused{false};
    std::thread sender([&, tx = std::move(tx)]() mutable {
        for (int i = 0; i < 5; ++i) {
            if (!tx.send(i)) {
                refused = true;
                return;
            }
            ++sent;
        }
    });
    // The first message fits, the second waits for the receiver.
    while (sent.load() < 1) std::this_thread::yield();
    // The pause gives a second send time to slip through if the limit did not hold; a blocked one
    // stays blocked until the receive below.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(sent.load(), 1);
    EXPECT_EQ(rx.try_recv().value(), 0);
    while (sent.load() < 2) std::this_thread::yield();
    // Dropping the receiver releases the blocked third send.
    { auto gone = std::move(rx); }
    // Message 1 fills the queue again, so message 2 is the one refused and the count stays at 2.
    sender.join();
    EXPECT_TRUE(refused.load());
    EXPECT_EQ(sent.load(), 2);
}

TEST(Repaint, ClosedSourceRunsNoRequestAnyMore) {
    auto count = std::make_shared<std::atomic<int>>(0);
    RepaintSource source([count] { ++*count; });
    Repaint handle = source.handle();
    handle.request();
    source.request();
    EXPECT_EQ(count->load(), 2);

    std::atomic<bool> stop{false};
    std::thread busy([&, handle] {
        while (!stop) handle.request();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    source.close();
    // Read right after close returns: a callback still running then would raise the count later
    // and fail the comparison.
    const int at_close = count->load();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stop = true;
    busy.join();
    EXPECT_EQ(count->load(), at_close);
    handle.request();
    Repaint().request();
    EXPECT_EQ(count->load(), at_close);
}

TEST(Repaint, MovedSourceKeepsItsHandlesOpen) {
    auto count = std::make_shared<std::atomic<int>>(0);
    RepaintSource first([count] { ++*count; });
    Repaint handle = first.handle();
    RepaintSource second = std::move(first);
    first.close();  // the moved-from source owns nothing
    handle.request();
    EXPECT_EQ(count->load(), 1);
    { RepaintSource gone = std::move(second); }
    handle.request();
    EXPECT_EQ(count->load(), 1);
}

}  // namespace
}  // namespace brisnel::app
