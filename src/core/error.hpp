#pragma once
// The one error value of the project: a sentence for the user and the causes
// from the lower layers, outermost first. Fallible operations return
// Result<T>; nothing throws across a module boundary.

#include <expected>
#include <string>
#include <utility>
#include <vector>

namespace brisnel {

struct Error {
    std::string message;              // the sentence shown to the user
    std::vector<std::string> causes;  // what led to it, from the nearest cause inwards

    Error() = default;
    explicit Error(std::string sentence) : message(std::move(sentence)) {}
    Error(std::string sentence, std::vector<std::string> chain)
        : message(std::move(sentence)), causes(std::move(chain)) {}

    // Wraps this error under a new sentence; the old sentence becomes the
    // first cause.
    [[nodiscard]] Error context(std::string sentence) const&;
    [[nodiscard]] Error context(std::string sentence) &&;

    // Adds a cause below the last one (the innermost end of the chain).
    Error& caused_by(std::string cause) &;
    [[nodiscard]] Error&& caused_by(std::string cause) &&;

    // The text a failing process writes to standard error: "Error: ", the
    // sentence and, with causes, a blank line, "Caused by:" and the causes
    // (one indented by four spaces, several numbered from 0 in five columns).
    [[nodiscard]] std::string report() const;

    // The sentence followed by every cause, joined by ": ".
    [[nodiscard]] std::string joined() const;

    bool operator==(const Error&) const = default;
};

// What a screen shows of an error: its outermost sentence. The causes stay
// for the reports of processes and for hover texts.
inline const std::string& user_sentence(const Error& error) { return error.message; }

template <class T>
using Result = std::expected<T, Error>;
using Status = std::expected<void, Error>;

inline std::unexpected<Error> fail(std::string sentence) {
    return std::unexpected<Error>(Error(std::move(sentence)));
}
inline std::unexpected<Error> fail(Error error) {
    return std::unexpected<Error>(std::move(error));
}

}  // namespace brisnel
