/*
 * Resets the panel for a new analysis; the runner's thread token survives.
 */
#include "app/analysis/panel.hpp"

namespace brisnel::app::analysis {

void Panel::invalidate() {
    runner.stop();
    report.reset();
    acknowledged = false;
}

}  // namespace brisnel::app::analysis
