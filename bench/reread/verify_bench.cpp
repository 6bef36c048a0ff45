// Times one page of re-read requests through `hints::verify` and the real
// column worker: usage verify_bench PDF BOXES [RUNS]. Prints one line per run
// with the wall time in seconds, the number of checks and how many hold a
// candidate or a conflict. The program doubles as the column worker.

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "amounts.hpp"
#include "analysis/hints/verify.hpp"
#include "pdf/stamp.hpp"

int main(int argc, char** argv) {
    if (int role = brisnel::testing::column_worker_role(argc, argv); role >= 0) return role;
    if (argc < 3) {
        std::fprintf(stderr, "usage: verify_bench PDF BOXES [RUNS]\n");
        return 2;
    }
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    const auto requests = brisnel::testing::amount_requests(argv[2]);
    auto stamp = brisnel::pdf::stamp(argv[1]);
    if (!stamp) {
        std::fprintf(stderr, "%s\n", stamp.error().joined().c_str());
        return 1;
    }
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        auto checks = brisnel::analysis::hints::verify(brisnel::analysis::hints::column_worker(), argv[1], *stamp, 0,
                                                       requests);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!checks) {
            std::fprintf(stderr, "%s\n", checks.error().joined().c_str());
            return 1;
        }
        std::size_t marked = 0;
        for (const auto& [key, check] : *checks) marked += check.candidate || check.conflict ? 1 : 0;
        std::printf("%.3f %zu %zu %zu\n", seconds, requests.size(), checks->size(), marked);
        std::fflush(stdout);
    }
    return 0;
}
