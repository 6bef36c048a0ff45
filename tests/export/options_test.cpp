/*
 * Checks the export options: the labels shown for a kind and encoding, and their JSON form. Each
 * pair of kind and encoding is written, compared as text and read back to an equal value. Reading
 * is strict, so anything but the two known keys with known names is refused.
 */
#include "export/options.hpp"

#include <gtest/gtest.h>

namespace brisnel::export_ {
namespace {

TEST(ExportOptions, LabelsAndDescriptions) {
    EXPECT_STREQ(label(Kind::txt), "TXT（タブ）");
    EXPECT_STREQ(extension(Kind::xlsx), "xlsx");
    EXPECT_EQ((Options{Kind::csv, Encoding::bom}).description(), "CSV\u3000UTF-8（BOMあり）");
    EXPECT_EQ((Options{Kind::tsv, Encoding::cp932}).description(), "TSV\u3000CP932");
    EXPECT_EQ((Options{Kind::txt, Encoding::utf8}).description(), "TXT（タブ）\u3000UTF-8");
    // An Excel description leaves the encoding out, whichever one is set.
    for (const Encoding e : kEncodings) EXPECT_EQ((Options{Kind::xlsx, e}).description(), "Excel (.xlsx)");
}

TEST(ExportOptions, JsonWritesKindFirstAndReadsBack) {
    for (const Kind k : kKinds) {
        for (const Encoding e : kEncodings) {
            const Options o{k, e};
            const std::string text = o.json().value();
            EXPECT_EQ(text, std::string("{\"kind\":\"") + name(k) + "\",\"encoding\":\"" + name(e) + "\"}");
            EXPECT_EQ(Options::read(text).value(), o);
        }
    }
    // Key order is free on reading; writing puts kind first again.
    const auto swapped = Options::read(R"({"encoding":"cp932","kind":"xlsx"})");
    ASSERT_TRUE(swapped);
    EXPECT_EQ(swapped->json().value(), R"({"kind":"xlsx","encoding":"cp932"})");
    EXPECT_EQ((Options{Kind::tsv, Encoding::bom}).json(json::Style::Indented).value(),
              "{\n  \"kind\": \"tsv\",\n  \"encoding\": \"bom\"\n}");
}

// Names match by exact spelling and case. An extra, repeated or missing key fails, as does a value
// that is not a string or a document that is not an object.
TEST(ExportOptions, JsonRefusals) {
    for (const char* text : {
             R"({"kind":"csv","encoding":"UTF8"})",
             R"({"kind":"csv","encoding":"utf-8"})",
             R"({"kind":"CSV","encoding":"utf8"})",
             R"({"kind":"csv","encoding":"utf8","crlf":true})",
             R"({"kind":"csv","kind":"tsv","encoding":"utf8"})",
             R"({"kind":"csv"})",
             R"({"encoding":"utf8"})",
             R"({"kind":1,"encoding":"utf8"})",
             R"({"kind":null,"encoding":"utf8"})",
             R"(["csv","utf8"])",
         }) {
        EXPECT_FALSE(Options::read(text)) << text;
    }
    const auto unknown = Options::read(R"({"kind":"csv","encoding":"UTF8"})");
    // The message has to quote the rejected name.
    EXPECT_NE(unknown.error().message.find("UTF8"), std::string::npos) << unknown.error().message;
}

}  // namespace
}  // namespace brisnel::export_
