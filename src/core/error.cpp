/*
 * Builds and prints error chains. Wrapping with context puts the old sentence at the front of the
 * causes, while caused_by appends at the back, so the list runs from the nearest cause to the
 * innermost.
 */
#include "core/error.hpp"

#include <cstdio>

namespace brisnel {

Error Error::context(std::string sentence) const& {
    Error copy = *this;
    // The move selects the rvalue overload below; without it this function would call itself
    // without end.
    return std::move(copy).context(std::move(sentence));
}

Error Error::context(std::string sentence) && {
    Error outer(std::move(sentence));
    outer.causes.reserve(causes.size() + 1);
    outer.causes.push_back(std::move(message));
    for (auto& c : causes) outer.causes.push_back(std::move(c));
    return outer;
}

Error& Error::caused_by(std::string cause) & {
    causes.push_back(std::move(cause));
    return *this;
}

Error&& Error::caused_by(std::string cause) && {
    causes.push_back(std::move(cause));
    return std::move(*this);
}

std::string Error::report() const {
    std::string out = "Error: " + message;
    if (!causes.empty()) {
        out += "\n\nCaused by:";
        if (causes.size() == 1) {
            out += "\n    " + causes.front();
        } else {
            for (std::size_t i = 0; i < causes.size(); ++i)
            {
                char number[32];
                // The line break comes first, so the lines follow "Caused by:" directly; index 0
                // prints as four spaces and "0: ".
                std::snprintf(number, sizeof number, "\n%5zu: ", i);
                out += number;
                out += causes[i];
            }
        }
    }
    out += '\n';
    return out;
}

std::string Error::joined() const {
    std::string out = message;
    for (const auto& c : causes) out += ": " + c;
    return out;
}

}  // namespace brisnel
