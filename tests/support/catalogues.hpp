#pragma once
// Profile catalogues as the store keeps them: one that reads, and broken
// ones with the sentence each is refused with.

namespace brisnel::testing {

// One output profile of one column, as the store's compact text.
#define BRISNEL_OUTPUT_PROFILE(version)                                                                        \
    R"({"id":"0123456789abcdef0123456789abcdef","version":)" #version R"(,"owner":"会計","name":"請求",)"     \
    R"("enabled":true,"body":{"write":{"file":{"kind":"csv","encoding":"utf8"},)"                              \
    R"("columns":[{"title":"金額","source":{"field":"金額"},"required":true}],"header":true,"crlf":false}}})"
inline constexpr const char* kCatalog = R"({"schema":1,"profiles":[)" BRISNEL_OUTPUT_PROFILE(1) R"(],"pairs":[]})";

struct BrokenCatalogue {
    const char* text;
    const char* message;
};
inline constexpr BrokenCatalogue kBrokenCatalogues[] = {
    {R"({"schema":1,"profiles":[)", "EOF while parsing a list at line 1 column 24"},
    {R"({"schema":1,"profiles":[]})", "missing field `pairs` at line 1 column 26"},
    {R"({"schema":2,"profiles":[],"pairs":[]})", "この設定ファイルの形式版には対応していません"},
    {R"({"schema":1,"profiles":[)" BRISNEL_OUTPUT_PROFILE(0) R"(],"pairs":[]})", "設定IDまたは版が不正です"},
    {R"({"schema":1,"profiles":[)" BRISNEL_OUTPUT_PROFILE(1) "," BRISNEL_OUTPUT_PROFILE(2) R"(],"pairs":[]})",
     "設定IDが重複しています"},
    // A pair of the one output profile with itself.
    {R"({"schema":1,"profiles":[)" BRISNEL_OUTPUT_PROFILE(1) R"(],"pairs":[{"read":"0123456789abcdef0123456789abcdef",)"
     R"("write":"0123456789abcdef0123456789abcdef","values":{}}]})",
     "組み合わせの参照先がありません"},
};

#undef BRISNEL_OUTPUT_PROFILE

}  // namespace brisnel::testing
