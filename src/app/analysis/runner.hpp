#pragma once
// The background re-reading of a document's doubtful cells. Once every page
// has been read (or has failed), the analysis holds re-read requests by
// page; the runner hands them to one thread, which re-reads page after page
// through the column worker and sends each page's checks back over a channel
// of capacity 1. The interface thread merges them into the rules' checks
// without ever waiting, and shows the progress or the failure.
//
// At most one thread works for a document at a time: the runner keeps a
// token of the last thread it started, which outlives the runner's reset, and
// starts no new run while that thread lives. A thread whose receiver is gone
// ends after its current page; its end asks for a repaint, so that a run
// waiting for it starts in the next frame.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "analysis/hints/verify.hpp"
#include "analysis/report.hpp"
#include "analysis/rules.hpp"
#include "app/channel.hpp"
#include "app/loading.hpp"
#include "app/repaint.hpp"
#include "core/error.hpp"
#include "pdf/records.hpp"

namespace brisnel::app::analysis {

// A run that stopped before its last page without saying why, or whose
// thread could not be started.
inline constexpr const char* kRunAborted = "列の再読取が中断されました";

// One page's outcome: its checks by key, or why it could not be re-read.
using PageChecks = Result<brisnel::analysis::Checks>;

// How a run's thread is started and how it re-reads a page. Tests count and
// refuse starts and put a fake recognition here.
struct Launch {
    Spawn spawn;
    brisnel::analysis::hints::Checker check;

    // Detached threads and the column worker.
    static Launch worker();
};

// Idle (no receiver, no error), running (a receiver) or failed (an error).
struct Runner {
    std::optional<Receiver<PageChecks>> receiver;  // present while a run goes on
    std::optional<std::string> error;              // the sentence of the last failed run
    std::size_t total = 0;                         // pages in the run
    std::size_t done = 0;                          // pages whose checks have arrived
    // Expires when the last thread started has ended; kept by `stop`.
    std::weak_ptr<const void> thread;

    [[nodiscard]] bool idle() const { return !receiver && !error; }
    [[nodiscard]] bool running() const { return receiver.has_value(); }
    // Whether the last thread started still works (maybe for nobody).
    [[nodiscard]] bool working() const { return !thread.expired(); }

    // Makes the runner idle: the receiver dropped, so a running thread
    // stops at its next send, no error and no counts.
    void stop();

    // Starts a run when the runner is idle, no earlier thread still works
    // and the report holds requests: they move out of the report into one
    // thread, given only the path, the stamp, the requests, the sending end
    // and the repaint handle. A thread that cannot be started fails the run
    // with kRunAborted and leaves the requests in the report.
    void start(const Launch& launch, const Repaint& repaint, const std::filesystem::path& document,
               const pdf::Stamp& stamp, brisnel::analysis::Report& report);

    // Takes every page that has arrived, without waiting, into `checks`
    // (replacing checks of the same key). True when the run has just ended:
    // its last page arrived, a page failed (its sentence becomes the error)
    // or the thread stopped early (kRunAborted). Checks merged before a
    // failure stay.
    bool poll(brisnel::analysis::Checks& checks);

    // Draws the progress ("列を再OCR中　{} / {} ページ" beside a spinner) or the
    // failure ("再OCR失敗・元の値を使用" with the sentence on hover, and
    // "再試行"); nothing when idle. True when "再試行" was pressed: the error
    // is then cleared.
    bool status();
};

}  // namespace brisnel::app::analysis
