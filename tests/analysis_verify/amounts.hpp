#pragma once
// The amounts page written by make_amounts.py as re-read requests, and the
// entry of a program that doubles as the column worker, so that the client
// (which starts the running program) reaches the real worker and engine.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "analysis/review.hpp"
#include "core/integer.hpp"
#include "workers/column.hpp"

namespace brisnel::testing {

// One amount request per line of the boxes file, keyed by its line number,
// in an amount column, asked for the mark check.
inline std::vector<analysis::Request> amount_requests(const std::string& boxes) {
    std::vector<analysis::Request> out;
    std::ifstream in(boxes);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        analysis::Request r;
        r.key = "cell-" + std::to_string(out.size());
        r.hint.kind = analysis::hints::Kind::amount;
        fields >> r.text >> r.area.bounds[0] >> r.area.bounds[1] >> r.area.bounds[2] >> r.area.bounds[3];
        r.area.mode = 6;
        r.area.skew = 0;
        out.push_back(std::move(r));
    }
    return out;
}

// Runs the column worker when started as one; otherwise returns -1.
inline int column_worker_role(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--column-worker") != 0) return -1;
    auto page = parse_int<std::uint16_t>(argc > 3 ? argv[3] : "");
    Status s = page ? workers::column_worker(argc > 2 ? argv[2] : "", *page) : Status(std::unexpected(page.error()));
    if (s) return 0;
    const std::string text = "Error: " + s.error().report();
    (void)!::write(2, text.data(), text.size());
    return 1;
}

}  // namespace brisnel::testing
