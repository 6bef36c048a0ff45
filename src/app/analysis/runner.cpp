#include "app/analysis/runner.hpp"

#include <string_view>
#include <utility>

#include "app/ui/button.hpp"
#include "app/ui/palette.hpp"
#include "app/ui/text.hpp"

namespace brisnel::app::analysis {

namespace hints = brisnel::analysis::hints;
using brisnel::analysis::Checks;
using brisnel::analysis::Requests;

namespace {

// All a run's thread owns.
struct Run {
    Sender<PageChecks> sender;
    std::filesystem::path document;
    pdf::Stamp stamp;
    std::shared_ptr<Requests> requests;
    Repaint repaint;
    hints::Checker check;
    std::shared_ptr<const void> alive;  // the runner's token of this thread
};

// Pages in ascending order, one message each, a repaint after each message
// taken; the run ends after an error, when nobody receives, or after the
// last page. Nothing escapes: a throw ends the thread without a message, so
// the receiver sees the senders gone.
void work(Run& run) {
    try {
        for (const auto& [page, requests] : *run.requests) {
            PageChecks result = hints::verify(run.check, run.document, run.stamp, page, requests);
            const bool failed = !result;
            if (!run.sender.send(std::move(result))) return;
            run.repaint.request();
            if (failed) return;
        }
    } catch (...) {
    }
}

// The thread's body. Everything it holds goes before the token, and the
// token before the last repaint, so that the frame this repaint brings sees
// the thread gone and may start the next run.
void body(Run& run) {
    work(run);
    Repaint repaint = std::move(run.repaint);
    try {
        run.sender = Sender<PageChecks>();
        run.requests.reset();
        run.check = nullptr;
    } catch (...) {
    }
    run.alive.reset();
    try {
        repaint.request();
    } catch (...) {
    }
}

}  // namespace

Launch Launch::worker() { return Launch{spawn_detached, hints::column_worker()}; }

void Runner::stop() {
    receiver.reset();
    error.reset();
    total = 0;
    done = 0;
}

void Runner::start(const Launch& launch, const Repaint& repaint, const std::filesystem::path& document,
                   const pdf::Stamp& stamp, brisnel::analysis::Report& report) {
    if (!idle() || working() || report.requests.empty()) return;
    auto requests = std::make_shared<Requests>(std::move(report.requests));
    report.requests.clear();
    const std::size_t pages = requests->size();
    auto [sender, receiving] = bounded<PageChecks>(1);
    auto alive = std::make_shared<const int>(0);

    Run run{std::move(sender), document, stamp, requests, repaint, launch.check, alive};
    const bool started = launch.spawn && launch.spawn([run = std::move(run)]() mutable { body(run); });
    if (!started) {
        // The body never ran: its requests are still whole.
        report.requests = std::move(*requests);
        error = kRunAborted;
        return;
    }
    thread = alive;
    receiver = std::move(receiving);
    total = pages;
    done = 0;
}

bool Runner::poll(Checks& checks) {
    if (!receiver) return false;
    for (;;) {
        auto message = receiver->try_recv();
        if (!message) {
            if (message.error() == Empty::Waiting) return false;
            error = kRunAborted;
            receiver.reset();
            return true;
        }
        if (!*message) {
            error = user_sentence(message->error());
            receiver.reset();
            return true;
        }
        for (auto& [key, check] : **message) checks.insert_or_assign(key, std::move(check));
        ++done;
        if (done >= total) {
            receiver.reset();
            return true;
        }
    }
}

bool Runner::status() {
    if (receiver) {
        ui::spinner(ImGui::GetTextLineHeight() * 0.5f, ui::colour::accent);
        ImGui::SameLine();
        ui::text("列を再OCR中　" + std::to_string(done) + " / " + std::to_string(total) + " ページ");
        return false;
    }
    if (!error) return false;
    ui::text("再OCR失敗・元の値を使用", ui::TextLook{ui::colour::review});
    ui::hover_text(*error);
    ImGui::SameLine();
    if (!ui::button("再試行", false)) return false;
    stop();
    return true;
}

}  // namespace brisnel::app::analysis
