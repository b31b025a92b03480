/*
 * Feeds small GEDCOM texts through readText and checks what comes back: the tree of nodes in the
 * Document and the reports gathered while reading. Records are reached by position or by
 * cross-reference, and their parts by tag from the parent down, with kNoNode or an empty value
 * where nothing matches. The cases cover joining and unescaping of values, malformed lines,
 * refused input, cut files and very large input. Problems within an accepted text show up as
 * reports beside a usable tree, while a refused text leaves no records at all.
 */
#include "gedcom/document.h"

#include <gtest/gtest.h>

#include <vector>

#include "gedcom/test_reading.h"

namespace gedcom {
namespace {

// Gives one entry for each record in document order. A record without a tag adds an empty string
// rather than being skipped, so positions still match records().
std::vector<std::string> recordTags(const Document& doc) {
  std::vector<std::string> tags;
  for (NodeId rec : doc.records()) tags.emplace_back(doc.tag(rec));
  return tags;
}

TEST(DocumentTest, LinesBecomeATreeWithLineNumbers) {
  Reading r = readText(
      "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
      "0 @I1@ INDI\n1 NAME John /Smith/\n1 BIRT\n2 DATE 1 JAN 1900\n"
      "1 FAMS @F1@\n1 FAMS @F2@\n0 @F1@ FAM\n1 HUSB @I1@\n0 TRLR\n");
  const Document& doc = r.doc;
  ASSERT_FALSE(doc.refused());
  EXPECT_TRUE(r.reports.empty());
  EXPECT_EQ(recordTags(doc),
            (std::vector<std::string>{"HEAD", "INDI", "FAM", "TRLR"}));
  EXPECT_EQ(doc.header().version, "5.5.1");
  EXPECT_EQ(doc.childValue(doc.records()[0], "CHAR"), "UTF-8");
  NodeId person = doc.find("@I1@");
  ASSERT_NE(person, kNoNode);
  EXPECT_EQ(doc.xref(person), "@I1@");
  EXPECT_EQ(doc.line(person), 5u);
  EXPECT_EQ(doc.level(person), 0u);
  NodeId birth = doc.child(person, "BIRT");
  ASSERT_NE(birth, kNoNode);
  EXPECT_EQ(doc.value(birth), "");
  EXPECT_EQ(doc.childValue(birth, "DATE"), "1 JAN 1900");
  EXPECT_EQ(doc.line(doc.child(birth, "DATE")), 8u);
  std::vector<std::string> families;
  for (NodeId fams : doc.children(person, "FAMS")) {
    EXPECT_TRUE(doc.isPointer(fams));
    families.emplace_back(doc.value(fams));
  }
  EXPECT_EQ(families, (std::vector<std::string>{"@F1@", "@F2@"}));
  // records() holds HEAD at 0, INDI at 1 and FAM at 2, so @F1@ leads to index 2. No record is
  // named @F2@: a dangling pointer keeps its value and simply finds nothing, and the empty report
  // list above shows that reading does not report it.
  EXPECT_EQ(doc.find(families[0]), doc.records()[2]);
  EXPECT_EQ(doc.find(families[1]), kNoNode);
  EXPECT_FALSE(doc.isPointer(doc.child(person, "NAME")));
  EXPECT_EQ(doc.child(person, "DEAT"), kNoNode);
  EXPECT_EQ(doc.childValue(person, "DEAT"), "");
}

TEST(DocumentTest, LookupSurvivesMovingTheDocument) {
  Document moved;
  {
    Reading r = readText("0 HEAD\n0 @A@ B");  // short enough to sit inline
    // Moving a string that is stored inline copies its bytes to a new address, so anything in the
    // Document that still pointed into the old object would dangle. The inner scope destroys the
    // source before the lookups, so they can rest only on what was moved.
    moved = std::move(r.doc);
  }
  ASSERT_NE(moved.find("@A@"), kNoNode);
  EXPECT_EQ(moved.tag(moved.find("@A@")), "B");
}

TEST(DocumentTest, LineEndsAndLeadingBlanksAreAllRead) {
  // Only CR followed by LF is taken as one line end. With "\n\r" the CR ends an extra blank line,
  // which must be skipped just like the doubled line end in the text below.
  for (const char* eol : {"\n", "\r", "\r\n", "\n\r"}) {
    SCOPED_TRACE(testing::PrintToString(eol));
    std::string text = std::string("0 HEAD") + eol + "\t  1 CHAR UTF-8" + eol +
                       eol + "0 @I1@ INDI" + eol + "   1   NAME A /B/" + eol +
                       "0 TRLR" + eol;
    Reading r = readText(text);
    ASSERT_FALSE(r.doc.refused());
    EXPECT_EQ(firstName(r.doc), "A /B/");
    EXPECT_EQ(r.doc.records().size(), 3u);
    EXPECT_TRUE(r.reports.empty());
  }
}

TEST(DocumentTest, ConcAndContAreJoined) {
  Reading r = readText(
      "0 HEAD\n0 @N1@ NOTE First li\n1 CONC ne\n1 CONT second line\n1 CONT\n"
      "1 CONT fourth\n1 SOUR @S1@\n2 CONC !\n0 @I1@ INDI\n1 NOTE @N1@\n"
      "1 NOTE inline\n2 CONT more\n0 TRLR\n");
  const Document& doc = r.doc;
  NodeId note = doc.find("@N1@");
  // CONC adds its text with nothing between, so "First li" and "ne" give "First line". Each CONT
  // adds a newline first, so the empty one leaves an empty line before "fourth".
  EXPECT_EQ(doc.value(note), "First line\nsecond line\n\nfourth");
  // A CONC below another child continues that child, not the note.
  EXPECT_EQ(doc.childValue(note, "SOUR"), "@S1@!");
  // The value began as the pointer "@S1@", but being continued by "!" makes it plain text, so the
  // pointer mark has to be cleared.
  EXPECT_FALSE(doc.isPointer(doc.child(note, "SOUR")));
  NodeId person = doc.find("@I1@");
  std::vector<std::string> notes;
  for (NodeId n : doc.children(person, "NOTE"))
    notes.emplace_back(doc.value(n));
  EXPECT_EQ(notes, (std::vector<std::string>{"@N1@", "inline\nmore"}));
  EXPECT_TRUE(doc.isPointer(*doc.children(person, "NOTE").begin()));
  // Continuation lines are not nodes.
  EXPECT_TRUE(doc.children(note, "CONT").empty());
}

TEST(DocumentTest, JoinedValuesLeaveTheLinesAroundThemAlone) {
  // The first note is continued past a child of its own, the second across
  // a blank line and up to the next record; both values are whole and so
  // are the lines beside them.
  Reading r = readText(
      "0 HEAD\n0 @I1@ INDI\n1 NOTE a\n2 SOUR s\n2 CONT b@@c\n1 NOTE c\n"
      "2 CONC d\n\n2 CONT\n2 CONT e\n0 @I2@ INDI\n1 NAME x /y/\n0 TRLR\n");
  const Document& doc = r.doc;
  const NodeId person = doc.find("@I1@");
  std::vector<std::string> notes;
  for (NodeId n : doc.children(person, "NOTE"))
    notes.emplace_back(doc.value(n));
  // The first note cannot be joined over its own lines because SOUR lies between them, so it goes
  // to the second buffer. The second note has only a blank line in between and can be joined
  // within the text. "b@@c" also loses one at sign on the way.
  EXPECT_EQ(notes, (std::vector<std::string>{"a\nb@c", "cd\n\ne"}));
  EXPECT_EQ(doc.childValue(doc.child(person, "NOTE"), "SOUR"), "s");
  const NodeId next = doc.find("@I2@");
  EXPECT_EQ(doc.tag(next), "INDI");
  EXPECT_EQ(doc.childValue(next, "NAME"), "x /y/");
  // Empty continuations past a child of the note: the child stays whole.
  Reading empty = readText(
      "0 HEAD\n0 @I1@ INDI\n1 NOTE\n2 SOUR x\n2 CONT\n2 CONT\n2 CONT\n"
      "2 CONT\n2 CONT\n1 NAME a\n0 TRLR\n");
  const NodeId note = empty.doc.child(empty.doc.find("@I1@"), "NOTE");
  // Five empty CONT lines give five newlines. Written right behind the NOTE line, they would
  // overwrite "2 SOU" of the child's line, which is why the child's tag and value are checked
  // next.
  EXPECT_EQ(empty.doc.value(note), "\n\n\n\n\n");
  const NodeId source = empty.doc.firstChild(note);
  EXPECT_EQ(empty.doc.tag(source), "SOUR");
  EXPECT_EQ(empty.doc.value(source), "x");
  EXPECT_EQ(empty.doc.childValue(empty.doc.find("@I1@"), "NAME"), "a");
}

TEST(DocumentTest, ManyRecordsAreFoundByXref) {
  // Numbered runs of several prefixes that overlap, leading zeros, and xrefs
  // that end in no number.
  const std::vector<std::string> forms = {"@I%@", "@F%@", "@S0%@", "@N%x@",
                                          "@%@"};
  // Puts the number in place of the '%', so "@S0%@" with 1 gives "@S01@". The form must contain a
  // '%': without one, find gives npos and replace throws.
  auto xref = [](const std::string& form, int i) {
    std::string x = form;
    return x.replace(x.find('%'), 1, std::to_string(i));
  };
  std::string text = "0 HEAD\n";
  // Five forms for each of 2000 numbers make 10,000 records. Each stores its own xref as its NAME,
  // so a lookup that lands on the wrong record fails even though it found something.
  for (int i = 1; i <= 2000; ++i) {
    for (const std::string& form : forms) {
      text += "0 " + xref(form, i) + " INDI\n1 NAME " + xref(form, i) + "\n";
    }
  }
  // The extra @I7@ has no NAME. If it replaced the first @I7@, the NAME check for 7 would see an
  // empty value; it also accounts for the single duplicate report expected at the end.
  Reading r = readText(text + "0 @I7@ INDI\n0 TRLR\n");
  for (int i = 1; i <= 2000; ++i) {
    for (const std::string& form : forms) {
      const NodeId rec = r.doc.find(xref(form, i));
      ASSERT_NE(rec, kNoNode) << xref(form, i);
      EXPECT_EQ(r.doc.childValue(rec, "NAME"), xref(form, i));
    }
  }
  EXPECT_EQ(r.doc.find("@I2001@"), kNoNode);
  EXPECT_EQ(r.doc.find("@S1@"), kNoNode);  // @S01@ is another xref
  EXPECT_EQ(r.doc.find("@I@"), kNoNode);
  EXPECT_EQ(r.reports.count(ReportKind::kDuplicateXref), 1u);
}

TEST(DocumentTest, DoubledAtSignsAreUnescapedByVersion) {
  const std::string body =
      "0 @I1@ INDI\n1 NOTE me@@example.com @@home\n2 CONT @@@@ x\n0 TRLR\n";
  Reading old = readText("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n" + body);
  // Before version 7 each "@@" pair becomes one "@" wherever it stands, so "@@@@ x" shrinks to "@@
  // x".
  EXPECT_EQ(old.doc.childValue(old.doc.find("@I1@"), "NOTE"),
            "me@example.com @home\n@@ x");
  // GEDCOM 7 escapes only a leading at sign.
  Reading seven = readText("0 HEAD\n1 GEDC\n2 VERS 7.0\n" + body);
  // The start is that of each line's own piece, not of the joined value. "me@@example.com @@home"
  // begins with "me" and stays as it is, while the CONT piece "@@@@ x" drops one sign and becomes
  // "@@@ x".
  EXPECT_EQ(seven.doc.childValue(seven.doc.find("@I1@"), "NOTE"),
            "me@@example.com @@home\n@@@ x");
}

TEST(DocumentTest, PointersAndVoid) {
  Reading r = readText(
      "0 HEAD\n0 @I1@ INDI\n1 FAMC @VOID@\n1 FAMS @F1@  \n"
      "1 DATE @#DJULIAN@ 1 JAN 1700\n1 EMAIL a@b.c\n0 @VOID@ NOTE x\n"
      "0 TRLR\n");
  NodeId person = r.doc.find("@I1@");
  NodeId famc = r.doc.child(person, "FAMC");
  EXPECT_TRUE(r.doc.isPointer(famc));
  EXPECT_EQ(r.doc.find(r.doc.value(famc)), kNoNode);  // even with a record
  // The report comes from the record that calls itself @VOID@. The FAMC line pointing to @VOID@ is
  // legitimate and adds none.
  EXPECT_EQ(r.reports.count(ReportKind::kBadXref), 1u);
  EXPECT_EQ(r.doc.childValue(person, "FAMS"), "@F1@");  // trailing blanks
  EXPECT_TRUE(r.doc.isPointer(r.doc.child(person, "FAMS")));
  // An at sign alone does not make a pointer: DATE starts with one but has text after the closing
  // sign, and EMAIL has one in the middle.
  EXPECT_FALSE(r.doc.isPointer(r.doc.child(person, "DATE")));
  EXPECT_FALSE(r.doc.isPointer(r.doc.child(person, "EMAIL")));
}

TEST(DocumentTest, LevelJumpsAttachToTheLineAbove) {
  Reading r = readText(
      "0 HEAD\n0 @I1@ INDI\n1 BIRT\n3 DATE 1900\n2 PLAC Boston\n"
      "5 NOTE deep\n1 DEAT\n0 TRLR\n");
  const Document& doc = r.doc;
  // DATE at level 3 hangs below BIRT at level 1 and keeps its written level. PLAC at level 2 then
  // closes DATE and becomes a second child of BIRT, not a child of DATE. NOTE at level 5 goes
  // below PLAC in the same way.
  NodeId birth = doc.child(doc.find("@I1@"), "BIRT");
  EXPECT_EQ(doc.childValue(birth, "DATE"), "1900");
  EXPECT_EQ(doc.level(doc.child(birth, "DATE")), 3u);
  NodeId place = doc.child(birth, "PLAC");
  EXPECT_EQ(doc.childValue(place, "NOTE"), "deep");
  EXPECT_NE(doc.child(doc.find("@I1@"), "DEAT"), kNoNode);
  ASSERT_EQ(r.reports.count(ReportKind::kLevelJump), 2u);
  EXPECT_EQ(r.reports.reports()[0].line, 4u);
  EXPECT_EQ(r.reports.reports()[1].line, 6u);
}

TEST(DocumentTest, OddLinesAreReportedAndSkipped) {
  Reading r = readText(
      "0 HEAD\n0 @I1@\nthis is no line\n0 @I2@ INDI\n1 CONC x\n2 CONT y\n"
      "0 @I2@ INDI\n1 NAME second\n0 TRLR\n0 junk after\n\x1A");
  const Document& doc = r.doc;
  ASSERT_FALSE(doc.refused());
  // The line "0 @I1@" is reported but still kept as a record with an empty tag, whereas the line
  // with no level number leaves no node.
  EXPECT_EQ(recordTags(doc),
            (std::vector<std::string>{"HEAD", "", "INDI", "INDI", "TRLR"}));
  // CONC supplies the whole value, since the record line has none. "2 CONT y" stands below the
  // CONC line, which cannot be continued, so "y" is left out.
  EXPECT_EQ(doc.value(doc.find("@I2@")), "x");
  EXPECT_EQ(doc.line(doc.find("@I2@")), 4u);  // the first of duplicates wins
  EXPECT_EQ(r.reports.count(ReportKind::kBadLine),
            3u);  // no tag, no level, below CONC
  EXPECT_EQ(r.reports.count(ReportKind::kDuplicateXref), 1u);
  // One report covers everything behind TRLR, because reading stops at the first such line.
  EXPECT_EQ(r.reports.count(ReportKind::kAfterTrailer), 1u);
  EXPECT_EQ(r.reports.count(ReportKind::kCutFile), 0u);
}

TEST(DocumentTest, NotGedcomIsRefused) {
  struct RefusedCase {
    const char* label;
    std::string bytes;
    // The line the refusal must name, counted from 1 with blank lines included; 0 when the text
    // has no line to blame.
    std::uint32_t line;
  };
  // The binary case passes its length, 10, because the bytes include NULs that would end a plain
  // literal early. Its first literal is split so that the "E" is not read as another hex digit of
  // \x7F.
  const RefusedCase cases[] = {
      {"empty", "", 0},
      {"blank lines", "\n  \r\n\t\n", 0},
      {"text", "Dear family,\n0 HEAD\n", 1},
      {"record first", "\n0 @I1@ INDI\n0 HEAD\n", 2},
      {"binary",
       std::string("\x7F"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       1},
      {"PNG", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 1},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.label);
    Reading r = readText(c.bytes);
    ASSERT_TRUE(r.doc.refused());
    EXPECT_EQ(r.doc.refusal().line, c.line);
    EXPECT_FALSE(r.doc.refusal().message.empty());
    EXPECT_TRUE(r.doc.records().empty());
  }
}

TEST(DocumentTest, FileCutAnywhereIsReadAsFarAsItGoes) {
  const std::string whole =
      "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jos\xC3\xA9 /M\xC3\xBCller/\n"
      "1 NOTE a\n2 CONT b\n0 TRLR\n";
  // The first cut, 6, keeps just "0 HEAD", the least that is not refused. The last leaves "0 TRL";
  // one byte more would complete the trailer, and nothing would count as cut. Cuts in between also
  // fall inside the two-byte characters of the name.
  for (std::size_t cut = 6; cut + 1 < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    Reading r = readText(whole.substr(0, cut));
    ASSERT_FALSE(r.doc.refused());
    ASSERT_EQ(r.reports.count(ReportKind::kCutFile), 1u);
    // The missing trailer is known only once the text has ended, so its report comes after those
    // for single lines.
    EXPECT_EQ(r.reports.reports().back().kind, ReportKind::kCutFile);
    EXPECT_GT(r.reports.reports().back().line, 0u);
    EXPECT_EQ(r.doc.tag(r.doc.records()[0]), "HEAD");
  }
}

TEST(DocumentTest, TenMegabyteLine) {
  std::string note(10 * 1024 * 1024, 'x');
  std::string text =
      "0 HEAD\n0 @I1@ INDI\n1 NOTE " + note + "\n2 CONC " + note + "\n0 TRLR\n";
  Reading r = readText(std::move(text));
  ASSERT_FALSE(r.doc.refused());
  // CONC puts nothing between the two halves, so the size is exactly double.
  EXPECT_EQ(r.doc.childValue(r.doc.find("@I1@"), "NOTE").size(),
            2 * note.size());
}

TEST(DocumentTest, ManyContinuationsBetweenOtherChildrenStayLinear) {
  // A note whose continuations are interleaved with other children would
  // copy the growing value again and again if joined line by line.
  std::string text = "0 HEAD\n0 @I1@ INDI\n1 NOTE a\n";
  // Each round adds only "\nb" to the note. "3 CONT c" continues the X line above it, so the note
  // ends at 1 + 200000 * 2 = 400001 bytes.
  for (int i = 0; i < 200000; ++i) text += "2 CONT b\n2 X\n3 CONT c\n";
  text += "0 TRLR\n";
  Reading r = readText(std::move(text));
  std::string_view note = r.doc.childValue(r.doc.find("@I1@"), "NOTE");
  EXPECT_EQ(note.size(), 1 + 200000 * 2u);
  EXPECT_EQ(note.substr(0, 5), "a\nb\nb");
}

}  // namespace
}  // namespace gedcom
