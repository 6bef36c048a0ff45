/*
 * Checks how a chain of errors becomes text: the newest context is the sentence, and the older
 * ones follow as causes, down to the first error.
 */
#include "core/error.hpp"

#include <gtest/gtest.h>

using brisnel::Error;

TEST(ErrorReport, SentenceAlone) {
    EXPECT_EQ(Error("原稿が必要です").report(), "Error: 原稿が必要です\n");
}

TEST(ErrorReport, OneCauseIsIndentedByFour) {
    Error e = Error("PDFium: 1").context("PDFを開けません");
    EXPECT_EQ(e.report(), "Error: PDFを開けません\n\nCaused by:\n    PDFium: 1\n");
}

TEST(ErrorReport, SeveralCausesAreNumberedInFiveColumns) {
    Error e = Error("disk I/O error").context("保存できません").context("書き出しに失敗しました");
    EXPECT_EQ(e.report(),
              "Error: 書き出しに失敗しました\n\nCaused by:\n"
              "    0: 保存できません\n"
              "    1: disk I/O error\n");
    EXPECT_EQ(e.joined(), "書き出しに失敗しました: 保存できません: disk I/O error");
}

TEST(ErrorReport, TenCausesKeepTheNumbersRightAligned) {
    Error e("inner");
    // The last context, c9, becomes the sentence. c8 down to c0 take numbers 0 to 8, and inner
    // takes 9.
    for (int i = 0; i < 10; ++i) e = std::move(e).context("c" + std::to_string(i));
    const std::string r = e.report();
    EXPECT_NE(r.find("\n    9: inner\n"), std::string::npos);
    EXPECT_NE(r.find("\n    0: c8\n"), std::string::npos);
}
