/*
 * Passes repaint requests to one wake function through mutex-guarded state that the handles share
 * with their source, until close empties it.
 */
#include "app/repaint.hpp"

#include <utility>

namespace brisnel::app {

void Repaint::request() const {
    if (!shared_) return;
    std::lock_guard lock(shared_->mutex);
    if (shared_->open && shared_->wake) shared_->wake();
}

RepaintSource::RepaintSource(std::function<void()> wake) : shared_(std::make_shared<repaint_detail::Shared>()) {
    shared_->wake = std::move(wake);
}

RepaintSource& RepaintSource::operator=(RepaintSource&& other) noexcept {
    if (this != &other) {
        close();
        shared_ = std::move(other.shared_);
    }
    return *this;
}

void RepaintSource::close() {
    if (!shared_) return;
    // Declared outside the locked block, so the function and its captures are destroyed after the
    // mutex is released.
    std::function<void()> wake;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->open = false;
        wake.swap(shared_->wake);
    }
    shared_.reset();
}

}  // namespace brisnel::app
