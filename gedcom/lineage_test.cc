/*
 * The tests read short GEDCOM texts through readText and check the persons, families, events,
 * links, notes, facts and citations that Lineage gives for them. Three tests share kFile, and the
 * one for facts and citations brings its own text. Each test declares its Reading before the
 * Lineage made from r.doc, so the document is destroyed after the Lineage. Links are checked by
 * index: a target counts persons or families in file order, and kNoRecord stands for a pointer
 * that leads to no record of the right kind.
 */
#include "gedcom/lineage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gedcom/test_reading.h"

namespace gedcom {
namespace {

constexpr char kFile[] =
    "0 HEAD\n1 GEDC\n2 VERS 7.0\n"
    "0 @I1@ INDI\n1 NAME John /Smith/ Jr.\n2 GIVN John Henry\n2 NSFX Jr.\n"
    "1 SEX m\n1 BIRT\n2 DATE 5 MAR 1850\n3 PHRASE the fifth\n2 PLAC Boston\n"
    "1 OCCU smith\n1 DEAT\n1 BURI\n2 PLAC Salem\n"
    "1 FAMC @F1@\n1 FAMC @F2@\n2 PEDI BIRTH\n1 FAMS @I2@\n1 FAMS @VOID@\n"
    "1 NOTE inline\n2 CONT text\n1 NOTE @N1@\n1 SNOTE @N9@\n1 NOTE @I2@\n"
    "0 @N1@ NOTE shared\n"
    "0 @I2@ INDI\n1 SEX X\n"
    "0 @F1@ FAM\n1 WIFE @I2@\n1 CHIL @I1@\n1 HUSB @F2@\n1 MARR\n2 DATE 1875\n"
    "0 @F2@ FAM\n1 CHIL @I1@\n"
    "0 TRLR\n";

TEST(Lineage, PersonsWithNamesSexAndEvents) {
  const Reading r = readText(kFile);
  const Lineage lineage(r.doc);
  // Only INDI records count: @N1@ stands between @I1@ and @I2@, yet @I2@ is person 1.
  ASSERT_EQ(lineage.personCount(), 2u);
  const Person john = lineage.person(0);
  EXPECT_EQ(john.xref(), "@I1@");
  EXPECT_EQ(john.line(), 4u);
  // The file has a lower-case "m", which must still count as male.
  EXPECT_EQ(john.sex(), Sex::kMale);
  EXPECT_EQ(lineage.person(1).sex(), Sex::kUnknown);
  const std::optional<Name> name = john.name();
  ASSERT_TRUE(name);
  EXPECT_EQ(name->line, 5u);
  EXPECT_EQ(name->value, "John /Smith/ Jr.");
  EXPECT_EQ(name->given, "John Henry");
  EXPECT_EQ(name->suffix, "Jr.");
  // GIVN and NSFX are given but SURN is not, so the surname stays empty even though the value
  // holds /Smith/.
  EXPECT_FALSE(name->surname);
  EXPECT_FALSE(name->prefix);
  EXPECT_FALSE(lineage.person(1).name());

  // Begin and end come from two separate calls, so both must belong to one and the same range for
  // the copy to stop.
  std::vector<Event> events(john.events().begin(), john.events().end());
  ASSERT_EQ(events.size(), 3u);  // OCCU is no event of these
  EXPECT_EQ(events[0].kind, EventKind::kBirth);
  ASSERT_TRUE(events[0].date);
  EXPECT_EQ(events[0].date->value, "5 MAR 1850");
  EXPECT_EQ(events[0].date->phrase, "the fifth");
  EXPECT_EQ(events[0].date->line, 10u);
  ASSERT_TRUE(events[0].place);
  EXPECT_EQ(events[0].place->value, "Boston");
  EXPECT_EQ(events[1].kind, EventKind::kDeath);
  // DEAT has no lines below it, and still makes an event.
  EXPECT_FALSE(events[1].date);
  EXPECT_FALSE(events[1].place);
  EXPECT_EQ(events[2].kind, EventKind::kBurial);
  EXPECT_EQ(events[2].place->line, 16u);
}

TEST(Lineage, LinksAreResolvedAndCheckedByKind) {
  const Reading r = readText(kFile);
  const Lineage lineage(r.doc);
  const Person john = lineage.person(0);
  std::vector<ParentFamily> parents(john.parentFamilies().begin(),
                                    john.parentFamilies().end());
  ASSERT_EQ(parents.size(), 2u);
  EXPECT_EQ(parents[0].family.target, 0u);
  // The first FAMC has no PEDI line, which is kept apart from a stated BIRTH.
  EXPECT_EQ(parents[0].pedigree, Pedigree::kNone);
  EXPECT_EQ(parents[1].family.target, 1u);
  EXPECT_EQ(parents[1].pedigree, Pedigree::kBirth);
  std::vector<Link> spouse(john.spouseFamilies().begin(),
                           john.spouseFamilies().end());
  ASSERT_EQ(spouse.size(), 2u);
  EXPECT_EQ(spouse[0].xref, "@I2@");  // a person, not a family
  EXPECT_EQ(spouse[0].target, kNoRecord);
  EXPECT_FALSE(spouse[0].isVoid());
  // @VOID@ is told apart from a pointer such as @I2@ above, which names a record of the wrong
  // kind.
  EXPECT_TRUE(spouse[1].isVoid());

  ASSERT_EQ(lineage.familyCount(), 2u);
  const Family family = lineage.family(0);
  std::vector<Member> members(family.members().begin(), family.members().end());
  ASSERT_EQ(members.size(), 3u);
  // Members keep the order of the file (WIFE, CHIL, HUSB), not an order of roles.
  EXPECT_EQ(members[0].role, Role::kWife);
  EXPECT_EQ(members[0].person.target, 1u);
  EXPECT_EQ(members[1].role, Role::kChild);
  EXPECT_EQ(members[1].person.target, 0u);
  EXPECT_EQ(members[2].role, Role::kHusband);
  // HUSB points to the family @F2@. The member is still listed, with its line, but has no target.
  EXPECT_EQ(members[2].person.target, kNoRecord);
  EXPECT_EQ(members[2].person.line, 33u);
  ASSERT_TRUE(family.marriage());
  EXPECT_EQ(family.marriage()->date->value, "1875");
  EXPECT_FALSE(lineage.family(1).marriage());

  EXPECT_EQ(lineage.findPerson("@I2@"), 1u);
  // The record exists but is a family, so the search for a person must miss it.
  EXPECT_EQ(lineage.findPerson("@F1@"), kNoRecord);
  EXPECT_EQ(lineage.findFamily("@F2@"), 1u);
  EXPECT_EQ(lineage.findFamily("@N1@"), kNoRecord);
}

TEST(Lineage, NotesInlineOrByPointer) {
  const Reading r = readText(kFile);
  const Lineage lineage(r.doc);
  std::vector<Note> notes(lineage.person(0).notes().begin(),
                          lineage.person(0).notes().end());
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_FALSE(notes[0].pointer);
  // CONT joins its text to the value above with a line break.
  EXPECT_EQ(notes[0].text, "inline\ntext");
  EXPECT_TRUE(notes[1].pointer);
  EXPECT_TRUE(notes[1].found);
  EXPECT_EQ(notes[1].text, "shared");
  EXPECT_TRUE(notes[2].shared);
  // No record is named @N9@. The note is still given, with its xref and line, so that a caller can
  // report it.
  EXPECT_FALSE(notes[2].found);
  EXPECT_EQ(notes[2].xref, "@N9@");
  EXPECT_EQ(notes[2].line, 25u);
  EXPECT_TRUE(notes[3].found);  // any record: its own value, here none
  EXPECT_EQ(notes[3].text, "");
}

TEST(Lineage, FactsAndCitationsOfPersonsAndFamilies) {
  const Reading r = readText(
      "0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n1 SEX M\n1 RIN 4\n1 _UID X\n"
      "1 OCCU Smith\n2 DATE 1880\n2 PLAC Leeds\n2 AGE 30\n2 SOUR @S1@\n"
      "3 PAGE p. 2\n3 DATA\n4 TEXT the entry\n1 EVEN\n2 TYPE Voyage\n"
      "1 _MILT Private\n1 ASSO @I1@\n1 SOUR @N1@\n1 SOUR In the bible\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 DIV\n2 CAUS Quarrel\n"
      "0 @S1@ SOUR\n1 TITL Census\n1 AUTH Crown\n0 @N1@ NOTE x\n0 TRLR\n");
  const Lineage lineage(r.doc);
  const Person person = lineage.person(0);
  std::vector<Fact> facts(person.facts().begin(), person.facts().end());
  ASSERT_EQ(facts.size(), 5u);  // NAME, OCCU, EVEN, _MILT, ASSO
  EXPECT_EQ(facts[0].kind, FactKind::kName);
  EXPECT_EQ(facts[1].kind, FactKind::kOccupation);
  EXPECT_EQ(facts[1].value, "Smith");
  EXPECT_EQ(facts[1].date->value, "1880");
  EXPECT_EQ(facts[1].place->value, "Leeds");
  // The age stays text and is not turned into a number.
  EXPECT_EQ(facts[1].age, "30");
  EXPECT_EQ(facts[2].type, "Voyage");
  EXPECT_EQ(facts[3].kind, FactKind::kOther);
  EXPECT_EQ(facts[3].tag, "_MILT");
  // ASSO points back to @I1@ itself, which is person 0.
  EXPECT_EQ(facts[4].person, 0u);
  std::vector<Citation> cited(lineage.citationsBelow(facts[1].node).begin(),
                              lineage.citationsBelow(facts[1].node).end());
  ASSERT_EQ(cited.size(), 1u);
  EXPECT_TRUE(cited[0].found);
  // Title and author come from the record @S1@, while page and text come from the lines below the
  // SOUR line, TEXT being one level deeper under DATA.
  EXPECT_EQ(cited[0].title, "Census");
  EXPECT_EQ(cited[0].author, "Crown");
  EXPECT_EQ(cited[0].page, "p. 2");
  EXPECT_EQ(cited[0].text, "the entry");
  std::vector<Citation> own(person.citations().begin(),
                            person.citations().end());
  // Only the SOUR lines directly below the person count here; the one below OCCU belongs to that
  // fact.
  ASSERT_EQ(own.size(), 2u);
  EXPECT_FALSE(own[0].found);  // a note, not a source
  EXPECT_FALSE(own[1].pointer);
  // A SOUR without a pointer gives its own text as the title.
  EXPECT_EQ(own[1].title, "In the bible");
  std::vector<Fact> family(lineage.family(0).facts().begin(),
                           lineage.family(0).facts().end());
  // HUSB is a member and no fact, which leaves only DIV.
  ASSERT_EQ(family.size(), 1u);
  EXPECT_EQ(family[0].kind, FactKind::kDivorce);
  EXPECT_EQ(family[0].cause, "Quarrel");
}

}  // namespace
}  // namespace gedcom
