#include "core/hash.hpp"

#include <blake3.h>

namespace brisnel {

struct Hasher::State {
    blake3_hasher h;
};

namespace {

// The BLAKE3 C code detects the CPU's features on first use and caches them
// in a plain global, so two threads hashing for the first time at once race
// on it. One hash under a thread-safe static settles the cache before any
// hasher exists.
void settle_cpu_features() {
    static const bool settled = [] {
        blake3_hasher h;
        blake3_hasher_init(&h);
        std::uint8_t out[BLAKE3_OUT_LEN];
        blake3_hasher_update(&h, "", 0);
        blake3_hasher_finalize(&h, out, sizeof out);
        return true;
    }();
    (void)settled;
}

}  // namespace

Hasher::Hasher() : state_(std::make_unique<State>()) {
    settle_cpu_features();
    blake3_hasher_init(&state_->h);
}
Hasher::~Hasher() = default;

void Hasher::update(std::span<const std::byte> bytes) {
    blake3_hasher_update(&state_->h, bytes.data(), bytes.size());
}

void Hasher::update(std::string_view text) { blake3_hasher_update(&state_->h, text.data(), text.size()); }

std::array<std::uint8_t, 32> Hasher::finish() const {
    std::array<std::uint8_t, 32> out{};
    blake3_hasher_finalize(&state_->h, out.data(), out.size());
    return out;
}

std::string Hasher::hex() const {
    auto d = finish();
    return to_hex(d);
}

std::string to_hex(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (auto b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string blake3_hex(std::string_view bytes) {
    Hasher h;
    h.update(bytes);
    return h.hex();
}

}  // namespace brisnel
