#pragma once
// The window process's side of the page worker: the command that starts the
// running executable, and the reading of one page through a worker process
// with every check of its answer.

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "core/error.hpp"
#include "pdf/records.hpp"
#include "pdf/request.hpp"
#include "platform/process.hpp"

namespace brisnel::pdf {

inline constexpr std::uint32_t kMaxAnswerJson = 16'000'000;
inline constexpr std::uint64_t kMaxPreviewWidth = 1800;
inline constexpr std::uint64_t kMaxPreviewHeight = 2400;
// What is kept of a worker's output. One byte more than the largest valid
// answer, so that a longer one still fails the check it breaks; the rest is
// read and discarded until the worker ends.
inline constexpr std::size_t kAnswerCap = 4 + kMaxAnswerJson + kMaxPreviewWidth * kMaxPreviewHeight * 4 + 1;
inline constexpr std::size_t kErrorCap = 1 << 20;

inline constexpr const char* kWorkerAborted = "原稿の処理が中断されました";
inline constexpr const char* kShortAnswer = "failed to fill whole buffer";
inline constexpr const char* kBadAnswerSize = "応答サイズが不正です";
inline constexpr const char* kBadTextAnswer = "不正な文字応答";
inline constexpr const char* kBadImageSize = "画像サイズが不正です";

// The running executable, without a console window, standard input from
// the null device. Callers add arguments and output handling.
Result<platform::Command> command();

// The worker's arguments after the program name.
std::vector<std::string> worker_args(const PageRequest& request);

// Judges a finished worker: its exit, standard error and answer.
Result<Page> decode(const platform::Output& output, bool text_only);

// Reads one page through a worker process; blocks until it has ended. The
// page's stamp is not compared with anything here.
Result<Page> read(const PageRequest& request);

}  // namespace brisnel::pdf
