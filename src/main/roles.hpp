#pragma once
// The three roles of the brisnel executable and how the command line picks
// one of them.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/error.hpp"
#include "pdf/request.hpp"

namespace brisnel::main {

// The application window, with every argument as a document path.
struct WindowRole {
    std::vector<std::filesystem::path> paths;
    bool operator==(const WindowRole&) const = default;
};

// One page of a document read by the PDF page worker.
using PdfWorkerRole = pdf::PageRequest;

// Areas of one page re-read by the column worker.
struct ColumnWorkerRole {
    std::filesystem::path document;
    std::uint16_t page = 0;
    bool operator==(const ColumnWorkerRole&) const = default;
};

using Role = std::variant<WindowRole, PdfWorkerRole, ColumnWorkerRole>;

// Picks the role from the arguments after the program name, each given as
// the bytes the system handed over. Fails with the sentence the process
// reports when a worker's command line is incomplete or its page index is
// not a number from 0 to 65535.
Result<Role> parse_command_line(std::span<const std::string> args);

}  // namespace brisnel::main
