#include "gedcom/decode/read_document.h"

#include <gtest/gtest.h>

#include "gedcom/decode/test_bytes.h"

namespace gedcom {
namespace {

TEST(ReadDocument, Utf16CutInsideAPairIsReadAsFarAsItGoes) {
  for (bool bigEndian : {false, true}) {
    std::string utf16 = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : std::string("0 HEAD\n0 @I1@ INDI\n1 NAME A\n")) {
      utf16 += bigEndian ? '\0' : c;
      utf16 += bigEndian ? c : '\0';
    }
    utf16 += bigEndian ? "\xD8\x3D\xDE" : "\x3D\xD8\x00";  // pair cut short
    Reading r = readBytes(utf16);
    ASSERT_FALSE(r.doc.refused());
    EXPECT_EQ(firstName(r.doc), "A");
    EXPECT_EQ(r.reports.count(ReportKind::kCutFile), 1u);
    EXPECT_GE(r.reports.count(ReportKind::kInvalidByte), 1u);
  }
}

TEST(ReadDocument, Utf8IsRepairedBeforeTheLinesAreRead) {
  Reading r = readBytes("\xEF\xBB\xBF" + personFile("UTF-8",
                                                    "A\xFF"
                                                    "B"));
  ASSERT_FALSE(r.doc.refused());
  EXPECT_EQ(firstName(r.doc),
            "A\xEF\xBF\xBD"
            "B");
  ASSERT_EQ(r.reports.count(ReportKind::kInvalidByte), 1u);
  EXPECT_EQ(r.reports.reports()[0].line, 4u);
}

}  // namespace
}  // namespace gedcom
