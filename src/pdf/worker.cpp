/*
 * Answers each call with one fixed error, whatever the arguments.
 */
#include "pdf/worker.hpp"

namespace brisnel::pdf {

Status worker(const std::filesystem::path&, std::uint16_t, bool, bool, bool) {
    return fail("PDFページの読取はこの版ではまだ使えません");
}

}  // namespace brisnel::pdf
