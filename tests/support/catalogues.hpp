#pragma once
// Profile catalogues as the store keeps them: one that reads, and broken
// ones with the sentence each is refused with.

namespace brisnel::testing {

// One output profile of one column, as the store's compact text.
inline constexpr const char* kCatalog =
    R"({"schema":1,"profiles":[{"id":"0123456789abcdef0123456789abcdef","version":1,"owner":"会計","name":"請求",)"
    R"("enabled":true,"body":{"write":{"file":{"kind":"csv","encoding":"utf8"},)"
    R"("columns":[{"title":"金額","source":{"field":"金額"},"required":true}],"header":true,"crlf":false}}}],)"
    R"("pairs":[]})";

struct BrokenCatalogue {
    const char* text;
    const char* message;
};
inline constexpr BrokenCatalogue kBrokenCatalogues[] = {
    {R"({"schema":1,"profiles":[)", "EOF while parsing a list at line 1 column 24"},
    {R"({"schema":1,"profiles":[]})", "missing field `pairs` at line 1 column 26"},
    {R"({"schema":2,"profiles":[],"pairs":[]})", "この設定ファイルの形式版には対応していません"},
};

}  // namespace brisnel::testing
