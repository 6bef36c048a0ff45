#pragma once
// In-process channels between background threads and the interface thread:
// any number of sending ends, one receiving end, messages in the order sent.
//
// - `unbounded<T>()`: a send never waits. Loader threads and the export
//   thread use it; the receiver polls without waiting and can tell an empty
//   channel from one whose senders are all gone without a message.
// - `bounded<T>(capacity)`: a send waits while the channel is full, and
//   gives up as soon as the receiving end is dropped, so a worker thread
//   whose reader went away ends instead of blocking for ever.
//
// Both ends may be moved between threads; each end is used by one thread at
// a time. The shared state lives until the last end is gone, so either side
// may outlive the other.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace brisnel::app {

// Why `try_recv` returned no message.
enum class Empty {
    Waiting,       // nothing yet; a sender may still send
    Disconnected,  // nothing left and every sending end is gone
};

namespace channel_detail {

template <class T>
struct Shared {
    explicit Shared(std::size_t limit) : capacity(limit) {}

    std::mutex mutex;
    std::condition_variable space;  // a message was taken, or the receiver left
    std::deque<T> queue;
    std::size_t capacity;  // 0: unbounded
    std::size_t senders = 1;
    bool receiver = true;
};

}  // namespace channel_detail

template <class T>
class Sender;
template <class T>
class Receiver;
template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel(std::size_t capacity);

template <class T>
class Sender {
public:
    Sender() = default;
    Sender(const Sender& other) : shared_(other.shared_) { attach(); }
    Sender& operator=(const Sender& other) {
        if (this != &other) {
            detach();
            shared_ = other.shared_;
            attach();
        }
        return *this;
    }
    Sender(Sender&& other) noexcept : shared_(std::move(other.shared_)) {}
    Sender& operator=(Sender&& other) noexcept {
        if (this != &other) {
            detach();
            shared_ = std::move(other.shared_);
        }
        return *this;
    }
    ~Sender() { detach(); }

    // Delivers the message. False, with the message dropped, when the
    // receiving end is gone (also while waiting for room) or this end is
    // empty.
    bool send(T message) {
        if (!shared_) return false;
        std::unique_lock lock(shared_->mutex);
        if (shared_->capacity != 0) {
            shared_->space.wait(lock, [&] {
                return !shared_->receiver || shared_->queue.size() < shared_->capacity;
            });
        }
        if (!shared_->receiver) return false;
        shared_->queue.push_back(std::move(message));
        return true;
    }

    explicit operator bool() const { return shared_ != nullptr; }

private:
    template <class U>
    friend std::pair<Sender<U>, Receiver<U>> make_channel(std::size_t);

    explicit Sender(std::shared_ptr<channel_detail::Shared<T>> shared) : shared_(std::move(shared)) {}

    void attach() {
        if (!shared_) return;
        std::lock_guard lock(shared_->mutex);
        ++shared_->senders;
    }
    void detach() {
        if (!shared_) return;
        {
            std::lock_guard lock(shared_->mutex);
            --shared_->senders;
        }
        shared_.reset();
    }

    std::shared_ptr<channel_detail::Shared<T>> shared_;
};

template <class T>
class Receiver {
public:
    Receiver() = default;
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    Receiver(Receiver&& other) noexcept : shared_(std::move(other.shared_)) {}
    Receiver& operator=(Receiver&& other) noexcept {
        if (this != &other) {
            leave();
            shared_ = std::move(other.shared_);
        }
        return *this;
    }
    ~Receiver() { leave(); }

    // The oldest message, without waiting.
    std::expected<T, Empty> try_recv() {
        if (!shared_) return std::unexpected(Empty::Disconnected);
        std::unique_lock lock(shared_->mutex);
        if (shared_->queue.empty()) {
            return std::unexpected(shared_->senders == 0 ? Empty::Disconnected : Empty::Waiting);
        }
        T message = std::move(shared_->queue.front());
        shared_->queue.pop_front();
        lock.unlock();
        shared_->space.notify_all();
        return message;
    }

    explicit operator bool() const { return shared_ != nullptr; }

private:
    template <class U>
    friend std::pair<Sender<U>, Receiver<U>> make_channel(std::size_t);

    explicit Receiver(std::shared_ptr<channel_detail::Shared<T>> shared) : shared_(std::move(shared)) {}

    // Messages still queued are dropped here, and waiting senders give up.
    void leave() {
        if (!shared_) return;
        std::deque<T> dropped;
        {
            std::lock_guard lock(shared_->mutex);
            shared_->receiver = false;
            dropped.swap(shared_->queue);
        }
        shared_->space.notify_all();
        shared_.reset();
    }

    std::shared_ptr<channel_detail::Shared<T>> shared_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel(std::size_t capacity) {
    auto shared = std::make_shared<channel_detail::Shared<T>>(capacity);
    return {Sender<T>(shared), Receiver<T>(shared)};
}

template <class T>
std::pair<Sender<T>, Receiver<T>> unbounded() {
    return make_channel<T>(0);
}

// `capacity` must be at least 1.
template <class T>
std::pair<Sender<T>, Receiver<T>> bounded(std::size_t capacity) {
    return make_channel<T>(capacity == 0 ? 1 : capacity);
}

}  // namespace brisnel::app
