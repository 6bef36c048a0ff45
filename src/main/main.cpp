// brisnel: the windowed application, and also its own PDF page worker and
// column worker, chosen by the first argument.

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "main/roles.hpp"
#include "main/window.hpp"
#include "platform/files.hpp"
#include "platform/platform.hpp"
#include "platform/process.hpp"
#include "workers/column.hpp"
#include "workers/page.hpp"

namespace {

brisnel::Status run(brisnel::main::Role role) {
    using namespace brisnel::main;
    return std::visit(
        [](auto&& r) -> brisnel::Status {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, PdfWorkerRole>) {
                return brisnel::workers::page_worker(r);
            } else if constexpr (std::is_same_v<T, ColumnWorkerRole>) {
                return brisnel::workers::column_worker(r.document, r.page);
            } else {
                return run_window(std::move(r.paths), default_window_options());
            }
        },
        std::move(role));
}

}  // namespace

int main(int argc, char** argv) {
    // A parent that stops reading must show up as a write error, not end the
    // process without a word.
    brisnel::platform::ignore_sigpipe();
    const std::vector<std::string> args = brisnel::platform::arguments(argc, argv);
    auto role = brisnel::main::parse_command_line(args);
    const brisnel::Status status = role ? run(std::move(*role)) : brisnel::Status(std::unexpected(role.error()));
    if (!status) {
        (void)brisnel::platform::write_standard_error(status.error().report());
        return 1;
    }
    return 0;
}
