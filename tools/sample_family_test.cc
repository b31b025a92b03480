/*
 * Checks the made-up families by opening the built database and reading it back through the paf
 * readers, as a program using the files would. Family loads the persons once and offers walks over
 * marriage chains, ancestors and notes, on which the tests rest. They cover notes, repeatable
 * bytes, marriages, shared ancestors, and kinds of dates, names and places, then the complete
 * ancestries of ten and sixteen generations. The last test runs paf-sample itself and compares its
 * files with a fresh build.
 */
#include "tools/sample_family.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "paf/dates.h"
#include "paf/names.h"
#include "paf/test_database.h"
#include "tests/support/program_runner.h"

namespace tools {
namespace {

using paf_testing::OpenDatabase;

// The persons of an open database, read back through the readers.
class Family {
 public:
  explicit Family(const paf::PafBuilder& builder) : db_(builder) {
    db_.open();
    // The counter is wider than a RIN on purpose: with rin_max at 65535 a uint16_t would wrap to 0
    // and the loop would never end.
    for (unsigned rin = 1; rin <= files().rin_max; ++rin) {
      paf::readIndividual(files(), static_cast<uint16_t>(rin), persons_[rin]);
    }
  }

  paf::PafFileSet& files() { return db_.files(); }
  // Indexing the map adds an empty record for an unknown RIN, which loops over persons() would
  // then meet. Callers therefore leave out RIN 0.
  const paf::IndividualRecord& person(uint16_t rin) { return persons_[rin]; }
  const std::map<uint16_t, paf::IndividualRecord>& persons() {
    return persons_;
  }

  paf::MarriageRecord marriage(uint16_t mrin) {
    paf::MarriageRecord m;
    paf::readMarriage(files(), mrin, m);
    return m;
  }
  // Follows the chain from the first marriage to the link that is 0. Each marriage record has one
  // link for the husband and one for the wife, so the person's sex decides which link and which
  // partner to take.
  std::vector<uint16_t> partners(uint16_t rin) {
    const bool man = person(rin).sex == 'M';
    std::vector<uint16_t> result;
    for (uint16_t mrin = person(rin).firstMarriage; mrin != 0;) {
      const paf::MarriageRecord m = marriage(mrin);
      result.push_back(man ? m.wife : m.husband);
      mrin = man ? m.husbandNextMarriage : m.wifeNextMarriage;
    }
    return result;
  }
  // Every ancestor reached, by the number of lines that reach it, and the
  // deepest generation (1 for the root).
  int walkAncestors(uint16_t root, std::map<uint16_t, int>& reached) {
    // The counts are added to whatever the map holds, so callers pass an empty one.
    return walk(root, 1, reached);
  }
  unsigned noteLines(uint16_t rin);
  std::string noteText(uint16_t rin);
  std::string out() const { return db_.out(); }

 private:
  // An ancestor met before is walked again, with all of their own ancestors. That is what makes
  // the counts the number of lines, and their sum the size of the full tree.
  int walk(uint16_t rin, int generation, std::map<uint16_t, int>& reached) {
    ++reached[rin];
    const uint16_t parents = person(rin).parentsMarriage;
    if (parents == 0) return generation;
    const paf::MarriageRecord m = marriage(parents);
    int deepest = generation;
    // Either parent may be missing, shown by a 0 in the marriage.
    for (uint16_t parent : {m.husband, m.wife}) {
      if (parent != 0)
        deepest = std::max(deepest, walk(parent, generation + 1, reached));
    }
    return deepest;
  }

  OpenDatabase db_;
  std::map<uint16_t, paf::IndividualRecord> persons_;
};

// Line ends the notes of one person make, by the rules of the notes pages.
unsigned Family::noteLines(uint16_t rin) {
  unsigned lines = 1;
  unsigned c = 0;
  for (uint16_t n = person(rin).firstNote; n != 0;) {
    paf::NoteRecord note;
    paf::readNote(files(), n, note);
    for (uint8_t byte : note.text) {
      if (byte == 1 && c == 0) {
        ++lines, c = 1;
      } else if (byte != 0) {
        ++c;
      } else if (c == 0) {
        c = 1;
      } else if (c == 1) {
        c = 0;
        // Leaves only the loop over this record; the chain is still followed to its end.
        break;
      } else {
        ++lines, c = 0;
      }
    }
    n = note.nextNote;
  }
  return lines;
}

// The text of a person's notes as it was given to the builder: the records
// of the chain joined, a leading byte 1 read back as a first line end, lines
// ended by zero bytes up to the zero byte that ends the text.
std::string Family::noteText(uint16_t rin) {
  std::string stream;
  size_t records = 0;
  // The limit ends the loop even if the records of a chain led back to one another.
  for (uint16_t n = person(rin).firstNote; n != 0 && records < 65535;
       ++records) {
    paf::NoteRecord note;
    paf::readNote(files(), n, note);
    stream.append(reinterpret_cast<const char*>(note.text), sizeof note.text);
    n = note.nextNote;
  }
  std::string text;
  size_t at = 0;
  // A zero byte at the very start would mean an empty text, so a first line end is stored as byte
  // 1 instead.
  if (!stream.empty() && stream[0] == '\x01') text = "\n", at = 1;
  // A zero byte where a line should begin ends the text. The bytes 1, A, B, 0, C, D, 0, 0 give
  // "\nAB" at first, then "\nAB\nCD", and the last zero stops the loop.
  for (size_t end; at < stream.size() && stream[at] != '\0'; at = end + 1) {
    end = std::min(stream.find('\0', at), stream.size());
    // at is 0 or 1 only for the first line, which needs no line end put before it.
    if (at > 1) text += '\n';
    text += stream.substr(at, end - at);
  }
  return text;
}

// Gives one part more than there are marks: "\nAB" becomes an empty part and "AB".
std::vector<std::string> splitAt(const std::string& text, char mark) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t end; (end = text.find(mark, start)) != std::string::npos;
       start = end + 1) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Notes start on the line below the name, and a line that holds a blank
// fits in 78 characters (the line below the indent of the notes page).
void expectNotesLaidOut(const std::string& text, uint16_t rin) {
  // A failed ASSERT leaves only this helper; the calling test goes on with the next person.
  ASSERT_FALSE(text.empty()) << rin;
  EXPECT_EQ('\n', text[0]) << rin;
  for (const std::string& line : splitAt(text, '\n')) {
    // A line without any blank may be longer, which lets the wide rule of "=" through.
    if (line.find(' ') != std::string::npos) {
      EXPECT_LE(line.size(), 78u) << rin << ": " << line;
    }
  }
}

// The sentences of a text, lines joined: the pieces that end in ". ".
std::vector<std::string> sentences(std::string text) {
  // The text is taken by value because its line ends are replaced in place. Whatever follows the
  // last ". " is left out, so a closing sentence is not compared.
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::vector<std::string> result;
  size_t start = 0;
  for (size_t end; (end = text.find(". ", start)) != std::string::npos;
       start = end + 2) {
    result.push_back(text.substr(start, end - start));
  }
  return result;
}

TEST(SampleFamily, EveryPersonMadeByHandHasNotesOfTheirOwn) {
  Family family(buildSampleFamily());
  std::map<std::string, uint16_t> seen;
  unsigned withNotes = 0, longest = 0, longLines = 0;
  for (const auto& [rin, p] : family.persons()) {
    if (p.firstNote == 0) continue;
    ++withNotes;
    const std::string text = family.noteText(rin);
    expectNotesLaidOut(text, rin);
    // When the text is already known, emplace keeps the first entry, and other->second names the
    // person who had it first.
    const auto [other, fresh] = seen.emplace(text, rin);
    EXPECT_TRUE(fresh) << rin << " has the notes of " << other->second;
    std::set<std::string> lines, said;
    for (const std::string& line : splitAt(text, '\n')) {
      if (line.size() > 78) ++longLines;
      // Blank lines may repeat, so they are left out of the check for doubles.
      if (line.find_first_not_of(' ') == std::string::npos) continue;
      EXPECT_TRUE(lines.insert(line).second) << rin << " repeats: " << line;
    }
    for (const std::string& sentence : sentences(text)) {
      EXPECT_TRUE(said.insert(sentence).second) << rin << ": " << sentence;
    }
    longest = std::max(longest, family.noteLines(rin));
  }
  // The persons of the first chart and the others made by hand, the first
  // 17 RINs and the last five, all have notes.
  const uint16_t last = static_cast<uint16_t>(family.files().rin_max);
  // The 16-bit counter is enough for this small family; it would never pass a last RIN of 65535.
  for (uint16_t rin = 1; rin <= last; ++rin) {
    if (rin <= 17 || rin > last - 5) {
      EXPECT_NE(0, family.person(rin).firstNote) << rin;
    }
  }
  EXPECT_GT(withNotes, 40u);
  EXPECT_GT(longest, 54u);   // one person's notes fill more than a notes page
  EXPECT_EQ(1u, longLines);  // the rule of '=' wider than the page
}

TEST(SampleFamily, SameBytesEveryTime) {
  // Two builds in one process also show up any state that one build would leave for the next.
  const paf::PafBuilder a = buildSampleFamily();
  const paf::PafBuilder b = buildSampleFamily();
  for (int n = 0; n < paf::kPafFileCount; ++n) {
    EXPECT_EQ(a.fileBytes(n), b.fileBytes(n)) << n;
  }
}

TEST(SampleFamily, StartPersonSpouseAndTree) {
  Family family(buildSampleFamily());
  const paf::IndividualRecord& start = family.person(kSampleStartRin);
  // RIN 1 is the youngest person; RIN 2 is the last of the spouses.
  auto year = [](const paf::PafDate& d) {
    // The year is 12 bits: all of byte 0 and the upper half of byte 1. 1986 is 0x7C2, so byte 0 is
    // 0x7C and byte 1 starts with 2.
    return d.bytes[0] << 4 | d.bytes[1] >> 4;
  };
  for (const auto& [rin, person] : family.persons()) {
    if (rin != kSampleStartRin) {
      EXPECT_LT(year(person.birthDate), year(start.birthDate)) << rin;
    }
  }
  // The expected order is that of the marriages, not of the RINs.
  EXPECT_EQ((std::vector<uint16_t>{kSampleFirstWifeRin, kSampleSpouseRin}),
            family.partners(kSampleStartRin));
  std::map<uint16_t, int> reached;
  EXPECT_GE(family.walkAncestors(kSampleStartRin, reached), 8);
  int sharedAncestors = 0;
  // Adds 1 for each ancestor reached by more than one line.
  for (const auto& [rin, lines] : reached) sharedAncestors += lines > 1;
  EXPECT_GT(sharedAncestors, 0);
  int manyMarriagesMen = 0, manyMarriagesWomen = 0;
  for (const auto& [rin, person] : family.persons()) {
    if (family.partners(rin).size() < 2) continue;
    ++(person.sex == 'M' ? manyMarriagesMen : manyMarriagesWomen);
  }
  EXPECT_GT(manyMarriagesMen, 0);
  EXPECT_GT(manyMarriagesWomen, 0);
  EXPECT_EQ("", family.out());
}

TEST(SampleFamily, NotesFillMoreThanOneNotesPage) {
  Family family(buildSampleFamily());
  // The persons of the first chart: positions 1 to 15 by father and mother.
  std::vector<uint16_t> chart = {kSampleStartRin};
  // Entry i is position i + 1, and its parents land at the end, so seven rounds fill all 15. A
  // missing person stays in the list as 0, with two more zeros as parents, to keep later positions
  // in place.
  for (size_t i = 0; chart.size() < 15; ++i) {
    const uint16_t parents =
        chart[i] == 0 ? 0 : family.person(chart[i]).parentsMarriage;
    const paf::MarriageRecord m =
        parents ? family.marriage(parents) : paf::MarriageRecord{};
    chart.push_back(m.husband);
    chart.push_back(m.wife);
  }
  unsigned lines = 0;
  for (uint16_t rin : chart) {
    if (rin != 0 && family.person(rin).firstNote != 0)
      lines += family.noteLines(rin);
  }
  EXPECT_GT(lines, 54u);
  paf::NoteRecord first;
  paf::readNote(family.files(), family.person(kSampleStartRin).firstNote,
                first);
  EXPECT_NE(0, first.nextNote);  // the note runs over several records
}

TEST(SampleFamily, EveryKindOfDateNameAndPlace) {
  Family family(buildSampleFamily());
  std::set<std::string> dates, places, givenFirst;
  bool longPiece = false, highByte = false, noGiven = false;
  for (const auto& [rin, p] : family.persons()) {
    char text[paf::kTextBufferSize];
    for (const paf::PafDate& d : {p.birthDate, p.deathDate}) {
      dates.insert(paf::formatDate(text, d));
    }
    for (const paf::Place& place : {p.birthPlace, p.deathPlace}) {
      places.insert(paf::formatPlace(text, family.files(), place));
    }
    const std::string name = paf::formatNameGivenFirst(text, family.files(), p);
    givenFirst.insert(name);
    for (uint16_t piece : {p.surname, p.givenNames[0], p.title}) {
      if (piece == 0) continue;
      paf::NamePiece np;
      paf::readNamePiece(family.files(), piece, np);
      // No zero byte among the 17 means that the text fills the whole piece.
      longPiece |= std::memchr(np.pieceText, 0, 17) == nullptr;
    }
    // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative and
    // never pass the test.
    for (unsigned char c : name) highByte |= c >= 0x80;
    noGiven |= p.givenNames[0] == 0 && p.givenNames[1] == 0 && p.surname != 0;
  }
  // Without a position the part may stand anywhere. With one, the first match must be there, so
  // "," at 0 finds places whose first level is missing.
  auto any = [](const std::set<std::string>& texts, const std::string& part,
                size_t at = std::string::npos) {
    for (const std::string& t : texts) {
      const size_t found = t.find(part);
      if (found != std::string::npos &&
          (at == std::string::npos || found == at))
        return true;
    }
    return false;
  };
  for (const char* part : {"BEF ", "ABT ", "AFT ", "NOMONTH", "STILLBORN",
                           "INFANT", "SEENOTES", "/"}) {
    EXPECT_TRUE(any(dates, part)) << part;
  }
  EXPECT_TRUE(dates.count("AFT "));
  EXPECT_TRUE(any(places, ",,"));
  EXPECT_TRUE(any(places, ",", 0));
  EXPECT_TRUE(any(givenFirst, "????"));
  EXPECT_TRUE(any(givenFirst, " Jr."));
  EXPECT_TRUE(longPiece);
  EXPECT_TRUE(highByte);
  EXPECT_TRUE(noGiven);
}

// For 10 generations 1023 persons are expected, both as the highest RIN and as the sum of line
// counts 1 + 2 + 4 and so on up to 512. A shared ancestor counts once per line, so sharing lowers
// the number of different ancestors but not that sum.
void expectCompleteAncestry(int generations, size_t notesAtLeast) {
  Family family(buildLargeFamily(generations));
  const size_t persons = (size_t{1} << generations) - 1;
  ASSERT_EQ(persons, family.files().rin_max);
  std::map<uint16_t, int> reached;
  EXPECT_EQ(generations, family.walkAncestors(1, reached));
  size_t lines = 0, shared = 0, notes = 0;
  for (const auto& [rin, count] : reached) lines += count, shared += count > 1;
  EXPECT_EQ(persons, lines);  // every line of the tree is there, to the end
  EXPECT_GT(shared, 0u);
  std::set<std::string> texts;
  for (const auto& [rin, p] : family.persons()) {
    if (p.firstNote == 0) continue;
    ++notes;
    const std::string text = family.noteText(rin);
    expectNotesLaidOut(text, rin);
    texts.insert(text);
  }
  // Whole-number division rounds the bound down, so with few notes it asks for slightly less than
  // 99 percent.
  EXPECT_GT(texts.size(), notes * 99 / 100);  // few notes alike, if any
  EXPECT_GE(notes, notesAtLeast);
  EXPECT_LE(notes, persons / 2);
  EXPECT_FALSE(family.partners(1).empty());  // a RIN freed by a shared line
  EXPECT_EQ("", family.out());
}

TEST(LargeFamily, CompleteAncestryOfTenGenerations) {
  expectCompleteAncestry(10, 1023 / 4);
}

TEST(LargeFamily, SixteenGenerationsFillEveryRin) {
  // 65535 is the largest number a 16-bit RIN can hold, so this case leaves no number unused.
  expectCompleteAncestry(kLargeGenerations, 65535 / 4);
}

testing_support::RunSpec entry(std::vector<std::string> args) {
  testing_support::RunSpec result;
  result.args = std::move(args);
  return result;
}

TEST(PafSample, WritesTheSampleIntoTheDirectory) {
  const std::string program = testing_support::builtProgram("paf-sample");
  testing_support::RunResult result =
      testing_support::runProgram(program, entry({"."}));
  // "." already exists, so this also covers the case where mkdir reports EEXIST and the program
  // goes on.
  EXPECT_EQ(0, result.status);
  const paf::PafBuilder expected = buildSampleFamily();
  // The names must stand in the order in which fileBytes numbers the files.
  const char* names[] = {"name2.dat", "indiv2.dat", "marr2.dat", "notes2.dat",
                         "namadd2.dat"};
  for (int n = 0; n < paf::kPafFileCount; ++n) {
    EXPECT_EQ(expected.fileBytes(n), result.files[names[n]]) << names[n];
  }
  // An empty job gives no directory, and 17 is one past the highest number of generations; both
  // have to end in the usage text and status 2.
  EXPECT_EQ(2, testing_support::runProgram(program, {}).status);
  EXPECT_EQ(2, testing_support::runProgram(program,
                                           entry({"--generations", "17", "."}))
                   .status);
}

}  // namespace
}  // namespace tools
