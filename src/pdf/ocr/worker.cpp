#include "pdf/ocr/worker.hpp"

namespace brisnel::pdf::ocr {

Status worker(const std::filesystem::path&, std::uint16_t) {
    return fail("列の再読取はこの版ではまだ使えません");
}

}  // namespace brisnel::pdf::ocr
