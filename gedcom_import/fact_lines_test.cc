/*
 * Checks the fact lines end to end: GEDCOM text is read, turned into a database and compared as
 * the finished notes of each person. The helper file wraps the persons of a test in a header and
 * shared records, and import runs the whole chain and returns notes and losses. The cases cover
 * labels and details, indents and wrapping, family events, denied divorces, broken pointers and
 * the dropping of lines when the note records are full.
 */
#include "gedcom_import/fact_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gedcom/test_reading.h"
#include "gedcom_import/database.h"
#include "gedcom_import/links.h"

namespace gedcom_import {
namespace {

// The notes text of every RIN, and the losses, of a GEDCOM text.
struct Imported {
  // Indexed from 0, so notes[0] belongs to the first person.
  std::vector<std::string> notes;
  gedcom::Reporter losses;
};

// Links and database report into the same Reporter, so the losses hold the messages of both steps
// in the order they arose.
Imported import(std::string text, const NoteChoices& choices = {}) {
  const gedcom::Reading r = gedcom::readText(std::move(text));
  const gedcom::Lineage lineage(r.doc);
  Imported out;
  const Links links = readLinks(lineage, out.losses);
  Database db = buildDatabase(lineage, links, out.losses, "t.ged", choices);
  // Copied before addNotes gets the database, so the tests compare the text as buildDatabase left
  // it.
  out.notes = db.notes;
  addNotes(db, "t.ged");  // the chains fit: no refusal
  return out;
}

// `persons` must end with a newline, since the next record is appended directly. @S1@, @S2@ and
// @N1@ exist in every test; @S2@ cites itself, so a reader that followed sources of sources
// without end would hang.
std::string file(std::string_view persons) {
  return "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n" + std::string(persons) +
         "0 @S1@ SOUR\n1 TITL Parish register\n1 AUTH J. Smith\n"
         "0 @S2@ SOUR\n1 SOUR @S2@\n1 ABBR Loop\n"
         "0 @N1@ NOTE A shared note\n0 TRLR\n";
}

// Expected notes begin with "\n" because the line for the name comes first and is empty here. A
// birth or death with only a date gives no line, as the box shows it; the burial beside a death
// does give one, as the box shows the death.
TEST(FactLines, EachFactIsALineOfTheNotes) {
  const struct {
    const char* lines;  // of @I1@, after its name
    const char* notes;  // what follows the name line
  } kCases[] = {
      {"1 BIRT\n2 DATE 1850\n1 OCCU Carpenter\n", "\nOccupation: Carpenter"},
      {"1 BURI\n2 DATE 12 MAR 1900\n2 PLAC Salem, Essex, Massachusetts\n"
       "1 DEAT\n2 DATE 1900\n",
       "\nBuried: 12 MAR 1900, Salem, Essex, Massachusetts"},
      {"1 TITL King of England\n2 DATE FROM 1509 TO 1547\n",
       "\nTitle: King of England, FROM 1509 TO 1547"},
      {"1 EVEN\n2 TYPE Military service\n2 DATE 1776\n2 AGE 23\n",
       "\nMilitary service: 1776, age 23"},
      {"1 _MILT Private\n", "\n_MILT: Private"},
      {"1 RESI\n2 ADDR 12 High Street\n3 CONT Bristol\n",
       "\nResidence: 12 High Street, Bristol"},
      {"1 BAPL\n2 TEMP SLAKE\n2 DATE 1890\n", "\nBaptism (LDS): 1890"},
      {"1 DEAT\n2 DATE 1920\n2 CAUS Fever\n2 AGNC Coroner\n",
       "\nDeath: cause Fever, agency Coroner"},
      {"1 CHR\n", "\nChristened"},
      {"1 IDNO 123\n2 TYPE Passport\n", "\nID number (Passport): 123"},
      {"1 NAME Jack /Smith/\n2 TYPE aka\n",
       "\nAlso known as (aka): Jack Smith"},
      {"1 ALIA Jacky\n", "\nAlso known as: Jacky"},
      // Notes and sources of the name the box shows.
      {"2 NOTE Called Jack\n2 SOUR @S1@\n",
       "\nName note: Called Jack\nName, source: Parish register (J. Smith)"},
      // Nicknames of the name the box shows, and of another name.
      {"2 NICK Jack\n2 _AKA The Elder\n",
       "\nAlso known as: Jack\nAlso known as: The Elder"},
      {"1 NAME John /Smyth/\n2 NICK Jacky\n",
       "\nAlso known as: John Smyth\n  Also known as: Jacky"},
      // Record keeping is no fact.
      {"1 CHAN\n2 DATE 1 JAN 2000\n1 RIN 5\n1 _UID 12AB\n1 REFN 9\n"
       "1 OBJE @O1@\n1 RESN locked\n",
       ""},
  };
  for (const auto& c : kCases) {
    // The case's lines come straight after the NAME, so those that begin at level 2 belong to that
    // name.
    const Imported got = import(
        file(std::string("0 @I1@ INDI\n1 NAME John /Smith/\n") + c.lines));
    EXPECT_EQ(c.notes, got.notes[0]) << c.lines;
  }
}

TEST(FactLines, NotesAndSourcesFollowTheirFactIndented) {
  const std::string text = file(
      "0 @I1@ INDI\n1 NAME John /Smith/\n1 NOTE His own note\n"
      "1 OCCU Carpenter\n2 NOTE Worked at\n3 CONT the mill\n2 NOTE @N1@\n"
      "2 SOUR @S1@\n3 PAGE p. 12\n3 DATA\n4 TEXT John Smith, carpenter\n"
      "1 BIRT\n2 DATE 1850\n2 SOUR @S2@\n1 SOUR Family bible\n");
  // The birth stands without its date, which the box shows, and is there only for its citation.
  // The person's own citation comes last although the file puts it after the birth's.
  EXPECT_EQ(
      "\nHis own note\nOccupation: Carpenter\n  Worked at\n  the mill\n"
      "  A shared note\n  Source: Parish register (J. Smith), p. 12\n"
      "    John Smith, carpenter\nBirth\n  Source: Loop\nSource: Family bible",
      import(text).notes[0]);
  // Without sources the birth line goes too, since its citation was all it held beyond the box.
  EXPECT_EQ(
      "\nHis own note\nOccupation: Carpenter\n  Worked at\n  the mill\n"
      "  A shared note",
      import(text, {.sources = false}).notes[0]);
  EXPECT_EQ("\nHis own note", import(text, {.facts = false}).notes[0]);
}

TEST(FactLines, ALongNoteOfAFactKeepsItsIndentWhenWrapped) {
  // "word" and the 74 letters would make 79 characters on one line, and the letters with "end" 78.
  // Neither fits beside the indent, so the note breaks at both blanks and all three lines begin
  // with two blanks.
  const std::string note = "word " + std::string(74, 'a') + " end";
  const Imported got = import(
      file("0 @I1@ INDI\n1 NAME John /Smith/\n1 CENS\n2 NOTE " + note + "\n"));
  EXPECT_EQ("\nCensus\n  word\n  " + std::string(74, 'a') + "\n  end",
            got.notes[0]);
}

TEST(FactLines, FamilyEventsGoToBothPartnersNamingTheOther) {
  const Imported got =
      import(file("0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 FAMS @F1@\n"
                  "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F1@\n"
                  "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1875\n"
                  "2 NOTE In the rain\n1 DIV\n2 DATE 1880\n2 PLAC Reno\n"
                  "1 NOTE Lived apart\n1 SOUR @S1@\n"));
  // The marriage lacks its year 1875 because the box shows it, and has a line only for its note.
  // The divorce is not in the box and keeps date and place.
  EXPECT_EQ(
      "\nMarriage with Mary Jones\n  In the rain\n"
      "Divorce with Mary Jones: 1880, Reno\n"
      "Family with Mary Jones note: Lived apart\n"
      "Family with Mary Jones, source: Parish register (J. Smith)",
      got.notes[0]);
  EXPECT_EQ(
      "\nMarriage with John Smith\n  In the rain\n"
      "Divorce with John Smith: 1880, Reno\n"
      "Family with John Smith note: Lived apart\n"
      "Family with John Smith, source: Parish register (J. Smith)",
      got.notes[1]);
}

// Empty lines of a note (CONT with no text) stay in the notes, in the
// person's own notes, a shared note and the note of a fact alike.
TEST(FactLines, TheEmptyLinesOfANoteAreKept) {
  // The first note starts with an empty line, so two newlines stand before "first": one ends the
  // name line and one is the note's own. In the note of the occupation the empty line carries the
  // indent of two blanks.
  const Imported got = import(file(
      "0 @I1@ INDI\n1 NAME John /Smith/\n1 NOTE\n2 CONT first\n2 CONT\n"
      "2 CONT\n2 CONT second\n1 NOTE @N2@\n1 OCCU Baker\n2 NOTE a\n3 CONT\n"
      "3 CONT b\n0 @N2@ NOTE one\n1 CONT\n1 CONT two\n"));
  EXPECT_EQ(
      "\n\nfirst\n\n\nsecond\none\n\ntwo\nOccupation: Baker\n  a\n  \n  b",
      got.notes[0]);
}

// "DIV N" is how several programs write "not divorced".
TEST(FactLines, ADivorceDeniedIsNoDivorce) {
  // Ends inside the family record, so the DIV lines of a case attach to it.
  const std::string family =
      "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 FAMS @F1@\n"
      "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F1@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n";
  const struct {
    const char* div;
    const char* notes;  // of John
  } cases[] = {
      {"1 DIV N\n", ""},
      {"1 DIV no\n", ""},
      {"1 DIV Y\n", "\nDivorce with Mary Jones"},
      {"1 DIV\n2 DATE 1880\n", "\nDivorce with Mary Jones: 1880"},
      {"1 DIV N\n2 PLAC Reno\n", "\nDivorce with Mary Jones: Reno"},
      {"1 DIV N\n2 NOTE Reconciled\n",
       "\nNot divorced with Mary Jones\n  Reconciled"},
  };
  // A bare "N" writes nothing, a note below turns it into "Not divorced", and a date or place
  // makes it an ordinary divorce line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.div);
    EXPECT_EQ(c.notes, import(file(family + c.div)).notes[0]);
  }
}

TEST(FactLines, BrokenPointersAreReportedAndNothingBreaks) {
  // @N9@ and @S9@ do not exist, and @N1@ is a note, so citing it as a source fails as well. @VOID@
  // points nowhere on purpose and must give neither a line nor a report.
  const Imported got = import(file(
      "0 @I1@ INDI\n1 NAME John /Smith/\n1 OCCU\n1 RESI\n2 NOTE @N9@\n"
      "2 SOUR @S9@\n1 SOUR @N1@\n1 SOUR @VOID@\n1 ASSO @I2@\n2 RELA Godfather\n"
      "0 @I2@ INDI\n1 NAME Tom /Brown/\n"));
  // The person's own citations follow the facts.
  EXPECT_EQ(
      "\nOccupation\nResidence\n  Source: @S9@\n"
      "Associate: Tom Brown, relation Godfather\nSource: @N1@",
      got.notes[0]);
  // The reports come in the order of writing: the note below the residence, then its citation,
  // then the person's own citation.
  std::vector<std::string> texts;
  for (const gedcom::Report& report : got.losses.reports()) {
    EXPECT_EQ(gedcom::ReportKind::kDanglingPointer, report.kind);
    texts.push_back(report.text);
  }
  EXPECT_EQ((std::vector<std::string>{"NOTE @N9@: no such note",
                                      "SOUR @S9@: no such source",
                                      "SOUR @N1@: no such source"}),
            texts);
}

// A text of `n` words of `word`.
std::string words(size_t n, std::string_view word) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    // No blank before the first word, so n words of four letters take 5n - 1 bytes: 299 for 60 of
    // them.
    if (i) out += ' ';
    out += word;
  }
  return out;
}

TEST(FactLines, WhatOverflowsTheNoteRecordsIsDroppedSourcesFirst) {
  // 40,000 facts with a citation each, on one person: the citations go
  // first, then the facts from the end; the database is still written.
  std::string many = "0 @I1@ INDI\n1 NAME John /Smith/\n1 NOTE Kept\n";
  // Each occupation takes about 312 bytes with its label and newline, so 40,000 need some 49,000
  // records even without citations.
  for (int i = 0; i < 40000; ++i) {
    many += "1 OCCU " + words(60, "work") + "\n2 SOUR @S1@\n";
  }
  // The note alone needs over 39,000 records, so some of the occupations must go as well. This
  // person has only two lines, the residence and its note, and a common cap on the number of lines
  // cuts the other person long before it reaches them.
  many += "0 @I2@ INDI\n1 NAME Tom /Brown/\n1 RESI\n2 NOTE " +
          words(2000000, "text") + "\n";  // a 10 MB note under an event
  const Imported got = import(file(many));
  size_t records = 0;
  for (const std::string& text : got.notes) records += noteRecords(text);
  EXPECT_LE(records, 65535u);
  // Guards against dropping far more than needed, which the upper bound alone would let pass.
  EXPECT_GT(records, 60000u);  // what fits is kept
  // A match at 0 means the text starts this way: the person's own note stays, and the first facts
  // of the file are the ones kept.
  EXPECT_EQ(0u, got.notes[0].rfind("\nKept\nOccupation: work", 0));
  EXPECT_EQ(std::string::npos, got.notes[0].find("Source:"));
  // One report covers all the citations dropped from this person, and the number stands in its
  // text.
  EXPECT_EQ(1u, got.losses.count(gedcom::ReportKind::kSourceDropped));
  // The big note has the person with the most lines give way.
  EXPECT_EQ(1u, got.losses.count(gedcom::ReportKind::kFactDropped));
  EXPECT_NE(std::string::npos, got.notes[1].find("text text"));
  // The report on citations comes before the one on facts.
  EXPECT_EQ(
      "40000 citations left out of the notes: the file's note records "
      "are full",
      got.losses.reports()[0].text);
}

}  // namespace
}  // namespace gedcom_import
