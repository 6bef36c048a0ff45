#pragma once
// BLAKE3, incremental, with the digest in lower-case hex.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace brisnel {

class Hasher {
public:
    Hasher();
    ~Hasher();
    Hasher(const Hasher&) = delete;
    Hasher& operator=(const Hasher&) = delete;

    void update(std::span<const std::byte> bytes);
    void update(std::string_view text);
    [[nodiscard]] std::array<std::uint8_t, 32> finish() const;
    [[nodiscard]] std::string hex() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The 64 lower-case hex digits of the BLAKE3 hash of the bytes.
std::string blake3_hex(std::string_view bytes);

std::string to_hex(std::span<const std::uint8_t> bytes);

}  // namespace brisnel
