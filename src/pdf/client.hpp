#pragma once
// The window process's side of the page worker: the command that starts the
// running executable, and the reading of one page through a worker process
// with every check of its answer.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "core/error.hpp"
#include "pdf/records.hpp"
#include "pdf/request.hpp"
#include "platform/process.hpp"

namespace brisnel::pdf {

inline constexpr std::uint32_t kMaxAnswerJson = kMaxPageJson;
inline constexpr std::uint64_t kMaxPreviewWidth = 1800;
inline constexpr std::uint64_t kMaxPreviewHeight = 2400;
// What is kept of a worker's output. One byte more than the largest valid
// answer, so that a longer one still fails the check it breaks; the rest is
// read and discarded until the worker ends.
inline constexpr std::size_t kAnswerCap = 4 + kMaxAnswerJson + kMaxPreviewWidth * kMaxPreviewHeight * 4 + 1;
inline constexpr std::size_t kErrorCap = 1 << 20;

inline constexpr const char* kWorkerAborted = "原稿の処理が中断されました";
inline constexpr const char* kWorkerTimedOut = "原稿の処理が時間内に終わりませんでした";

// How long a page worker may take: the engine's own limit (its slowest
// honest run, the largest accepted image, measured at 153 s; see
// ocr::kEngineTime) with two minutes more for opening, rendering or decoding
// the page and its preview (a text page of the samples takes 0.13 s, a
// 20-megapixel photograph decodes in under two seconds). The worker's own
// engine limit thus strikes first and says what was slow.
inline constexpr std::chrono::milliseconds kPageWorkerTime{12 * 60 * 1000};
inline constexpr const char* kShortAnswer = "failed to fill whole buffer";
inline constexpr const char* kBadAnswerSize = "応答サイズが不正です";
inline constexpr const char* kBadTextAnswer = "不正な文字応答";
inline constexpr const char* kBadImageSize = "画像サイズが不正です";

// The running executable, without a console window, standard input from
// the null device. Callers add arguments and output handling.
Result<platform::Command> command();

// The worker's arguments after the program name.
std::vector<std::string> worker_args(const PageRequest& request);

// Judges a finished worker: its time, exit, standard error and answer.
Result<Page> decode(const platform::Output& output, bool text_only);

// Reads one page through a worker process; blocks until it has ended, or
// kills it (with its engine) once `time_limit` has passed. The page's stamp
// is not compared with anything here.
Result<Page> read(const PageRequest& request, std::chrono::milliseconds time_limit = kPageWorkerTime);

}  // namespace brisnel::pdf
