// The program a coverage-guided fuzzer runs for one harness (chosen when it
// is built, by BRISNEL_FUZZ_HARNESS). Built with BRISNEL_FUZZ_PERSISTENT
// by AFL++'s plugin compilers it reads its inputs in persistent mode;
// otherwise (AFL++'s classic mode, or any compiler) it runs the harness once
// on each file named on its command line, or on standard input, which makes
// it a reproducer's runner too.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "harnesses.hpp"

#ifdef BRISNEL_FUZZ_PERSISTENT
__AFL_FUZZ_INIT();
#endif

int main(int argc, char** argv) {
    using brisnel::fuzz::BRISNEL_FUZZ_HARNESS;
#ifdef BRISNEL_FUZZ_PERSISTENT
    (void)argc;
    (void)argv;
    __AFL_INIT();
    const unsigned char* buffer = __AFL_FUZZ_TESTCASE_BUF;
    while (__AFL_LOOP(10000)) {
        BRISNEL_FUZZ_HARNESS(brisnel::fuzz::Bytes(buffer, static_cast<std::size_t>(__AFL_FUZZ_TESTCASE_LEN)));
    }
#else
    auto run = [](std::istream& in) {
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        BRISNEL_FUZZ_HARNESS(bytes);
    };
    if (argc < 2) run(std::cin);
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        run(in);
    }
#endif
    return 0;
}
