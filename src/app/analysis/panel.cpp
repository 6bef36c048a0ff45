#include "app/analysis/panel.hpp"

namespace brisnel::app::analysis {

void Runner::stop() {
    error.reset();
    pages = 0;
    done = 0;
}

void Panel::invalidate() {
    runner.stop();
    report.reset();
    acknowledged = false;
}

}  // namespace brisnel::app::analysis
