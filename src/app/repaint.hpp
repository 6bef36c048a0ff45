#pragma once
// Repaint requests from any thread. Background threads hold a `Repaint`
// handle; the window's side holds the one `RepaintSource`, which closes the
// handles when it goes (before the window and the toolkit are torn down), so
// a thread that outlives the window asks for nothing and touches nothing of
// it.

#include <functional>
#include <memory>
#include <mutex>

namespace brisnel::app {

namespace repaint_detail {

struct Shared {
    std::mutex mutex;
    bool open = true;
    std::function<void()> wake;  // called under the mutex, so closing waits for it
};

}  // namespace repaint_detail

// A copyable, thread-safe handle. A default handle, or one whose source has
// closed, does nothing.
class Repaint {
public:
    Repaint() = default;

    void request() const;

private:
    friend class RepaintSource;
    explicit Repaint(std::shared_ptr<repaint_detail::Shared> shared) : shared_(std::move(shared)) {}

    std::shared_ptr<repaint_detail::Shared> shared_;
};

// Owned by the interface thread. Move-only; closes on destruction.
class RepaintSource {
public:
    RepaintSource() = default;
    // `wake` is what a request does; it must be safe to call from any thread
    // while the source is open.
    explicit RepaintSource(std::function<void()> wake);
    RepaintSource(const RepaintSource&) = delete;
    RepaintSource& operator=(const RepaintSource&) = delete;
    RepaintSource(RepaintSource&& other) noexcept = default;
    RepaintSource& operator=(RepaintSource&& other) noexcept;
    ~RepaintSource() { close(); }

    [[nodiscard]] Repaint handle() const { return Repaint(shared_); }
    void request() const { handle().request(); }

    // After this returns no request of any handle runs `wake` any more, and
    // none is running.
    void close();

private:
    std::shared_ptr<repaint_detail::Shared> shared_;
};

}  // namespace brisnel::app
