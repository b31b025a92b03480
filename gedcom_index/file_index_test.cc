// The index of a GEDCOM file: one ancestry's database made from the index
// is the database the import makes of the whole file for that person.
#include "gedcom_index/file_index.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "gedcom_index/ancestry_import.h"
#include "paf/file_table.h"
#include "person_search/folding.h"
#include "platform/fatal.h"
#include "tests/support/temp_dir.h"

namespace gedcom_index {
namespace {

using testing_support::TempDir;

// What an import gives, or its refusal, as one text to compare.
std::string outcome(const std::function<gedcom_import::Import()>& import) {
  try {
    const gedcom_import::Import made = import();
    std::string out = made.xrefsText();
    for (int n = 0; n < paf::kPafFileCount; ++n) {
      out += "\n--" + std::string(paf::kPafFiles[n].name) + "\n" +
             made.fileBytes(n);
    }
    return out;
  } catch (const platform::FatalError& refused) {
    return "refused: " + refused.message;
  }
}

// The ancestry of `xref` from the index against the import of the whole
// file; gives the number of persons compared.
void expectSameAncestry(const FileIndex& index, const std::string& path,
                        const std::string& xref) {
  SCOPED_TRACE(xref);
  const std::uint32_t person = index.personByXref(xref);
  ASSERT_NE(kNoPerson, person);
  const std::string whole = outcome(
      [&] { return gedcom_import::importGedcom(path, {.ancestorsOf = xref}); });
  const std::string part =
      outcome([&] { return importAncestry(index, person, path); });
  EXPECT_EQ(whole, part);
}

std::unique_ptr<const FileIndex> indexOf(
    const std::string& path, std::uint64_t partBytes = FileIndex::kPartBytes) {
  std::string why;
  auto index = FileIndex::open(path, testing::TempDir(), why, partBytes);
  EXPECT_NE(nullptr, index) << path << ": " << why;
  return index;
}

// A family with the links the import reads in its own ways: a birth FAMC
// after an adoptive one, a child listed by CHIL alone, a wife listed by a
// family without FAMS, a second marriage, cousins who marry, notes and
// sources by pointer, an associate, a duplicate xref, xrefs without
// numbers, CR LF line ends and a "@@" to unescape.
constexpr char kFamily[] =
    "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5.1\r\n1 CHAR UTF-8\r\n"
    "0 @I1@ INDI\r\n1 NAME Jürgen /Müller/\r\n1 SEX M\r\n"
    "1 BIRT\r\n2 DATE 5 MAR 1850\r\n2 PLAC Köln, Rheinland\r\n"
    "1 FAMC @F9@\r\n2 PEDI adopted\r\n1 FAMC @F2@\r\n2 PEDI birth\r\n"
    "1 FAMS @F1@\r\n1 FAMS @F5@\r\n1 ASSO @I7@\r\n2 RELA Godfather\r\n"
    "1 NOTE @N1@\r\n1 SOUR @S1@\r\n2 PAGE p. 4\r\n"
    "0 @I2@ INDI\r\n1 NAME Anna /Berg/\r\n1 SEX F\r\n1 FAMS @F1@\r\n"
    "0 @I3@ INDI\r\n1 NAME Karl /Müller/\r\n1 SEX M\r\n1 FAMS @F2@\r\n"
    "1 OCCU Smith\r\n1 FAMC @F3@\r\n"
    "0 @I4@ INDI\r\n1 NAME Eva /Roth/\r\n1 SEX F\r\n1 DEAT\r\n2 DATE 1901\r\n"
    "0 @I5@ INDI\r\n1 NAME Old /Müller/\r\n1 SEX M\r\n1 FAMS @F3@\r\n"
    "1 NOTE Mail to old@@example.org\r\n"
    "0 @I6@ INDI\r\n1 NAME Adoptive /Vater/\r\n1 SEX M\r\n1 FAMS @F9@\r\n"
    "0 @I7@ INDI\r\n1 NAME Tom /Pate/\r\n"
    "0 @Ixy@ INDI\r\n1 NAME Second /Wife/\r\n1 SEX F\r\n1 FAMS @F5@\r\n"
    "0 @I8@ INDI\r\n1 NAME Old /Roth/\r\n1 SEX M\r\n"
    "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 MARR\r\n2 DATE 1875\r\n"
    "0 @F2@ FAM\r\n1 HUSB @I3@\r\n1 WIFE @I4@\r\n1 CHIL @I1@\r\n"
    "0 @F3@ FAM\r\n1 HUSB @I5@\r\n1 CHIL @I3@\r\n"
    "0 @F9@ FAM\r\n1 HUSB @I6@\r\n1 CHIL @I1@\r\n"
    "0 @F5@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @Ixy@\r\n"
    "0 @F7@ FAM\r\n1 HUSB @I8@\r\n1 CHIL @I4@\r\n"
    "0 @N1@ NOTE A shared note\r\n1 CONT on two lines\r\n"
    "0 @S1@ SOUR\r\n1 TITL Parish register\r\n1 AUTH J. Smith\r\n"
    "0 @I2@ INDI\r\n1 NAME Duplicate /Record/\r\n"
    "0 TRLR\r\n";

// Read whole, and in parts of a few records each, joined.
// The same with each kind of line end (CR alone: a file without any LF).
TEST(FileIndex, AnAncestryIsTheImportOfTheWholeFileForThatPerson) {
  for (const std::string end : {"\r\n", "\n", "\r"}) {
    std::string family = kFamily;
    for (std::size_t at = 0;
         (at = family.find("\r\n", at)) != std::string::npos;
         at += end.size()) {
      family.replace(at, 2, end);
    }
    TempDir dir;
    dir.write("family.ged", family);
    for (const std::uint64_t part :
         {FileIndex::kPartBytes, std::uint64_t{64}, std::uint64_t{300}}) {
      SCOPED_TRACE(testing::PrintToString(end) + " " + std::to_string(part));
      const auto index = indexOf(dir.file("family.ged"), part);
      ASSERT_NE(nullptr, index);
      EXPECT_EQ(10u, index->personCount());
      EXPECT_EQ(6u, index->familyCount());
      for (const char* xref :
           {"@I1@", "@I2@", "@I3@", "@I4@", "@Ixy@", "@I7@", "@I8@"}) {
        expectSameAncestry(*index, dir.file("family.ged"), xref);
      }
      // Karl's wife Eva comes in by the CHIL of @F7@ alone, and her father.
      const std::string text = index->ancestryText(index->personByXref("@I1@"));
      EXPECT_NE(std::string::npos, text.find("0 @I8@ INDI"));
      EXPECT_NE(std::string::npos, text.find("0 @I7@ INDI"));  // the associate
      EXPECT_EQ(std::string::npos, text.find("Duplicate"));
    }
  }
}

// A line longer than the index reads ahead at a time (8 MB), in a file of
// CR line ends, is one line all the same: what stands past 8 MB of it is
// not a record of its own.
TEST(FileIndex, ALineLongerThanAWindowIsOneLine) {
  TempDir dir;
  dir.write("long.ged",
            "0 HEAD\r1 CHAR UTF-8\r0 @I1@ INDI\r1 NAME Long /Note/\r1 NOTE x" +
                std::string(9 << 20, ' ') +
                "0 @I9@ INDI\r1 FAMC @F1@\r0 @I2@ INDI\r"
                "1 NAME Father /Note/\r1 FAMS @F1@\r0 @F1@ FAM\r1 HUSB @I2@\r"
                "1 CHIL @I1@\r0 TRLR\r");
  const auto index = indexOf(dir.file("long.ged"));
  ASSERT_NE(nullptr, index);
  EXPECT_EQ(2u, index->personCount());
  EXPECT_EQ(kNoPerson, index->personByXref("@I9@"));
  expectSameAncestry(*index, dir.file("long.ged"), "@I1@");
}

// Person k's xref, spelled in one of three ways by k: letters and digits
// mixed, numbers so far apart that they pass the spellings a pool holds,
// plain numbers.
std::string spelledXref(unsigned k, char kind) {
  switch (k % 3) {
    case 0:
      return "@" + std::string(1, kind) + "_a" + std::to_string(k) + "x@";
    case 1:
      return "@" + std::string(1, kind) +
             std::to_string((std::uint64_t{k} << 24) + 5) + "@";
    default:
      return "@" + std::string(1, kind) + std::to_string(k) + "@";
  }
}

constexpr unsigned kTreePersons = 255;  // a full tree of eight generations

// The tree of person 1's ancestors by those xrefs, with a pointer to no
// record and an xref defined twice.
std::string spelledTree() {
  const auto xref = spelledXref;
  std::string text = "0 HEAD\n1 CHAR UTF-8\n";
  for (unsigned p = 1; p <= kTreePersons; ++p) {
    text += "0 " + xref(p, 'I') + " INDI\n1 NAME Name" + std::to_string(p) +
            " /Tree/\n";
    if (2 * p + 1 <= kTreePersons) text += "1 FAMC " + xref(p, 'F') + "\n";
    if (p == 9) text += "1 FAMC @nowhere@\n1 FAMS @F_none1@\n";
  }
  for (unsigned f = 1; 2 * f + 1 <= kTreePersons; ++f) {
    text += "0 " + xref(f, 'F') + " FAM\n1 HUSB " + xref(2 * f, 'I') +
            "\n1 WIFE " + xref(2 * f + 1, 'I') + "\n1 CHIL " + xref(f, 'I') +
            "\n";
  }
  text += "0 " + xref(3, 'I') + " INDI\n1 NAME Second /Definition/\n";
  return text + "0 TRLR\n";
}

// Xrefs spelled in every way at once. Read whole and in parts, each
// ancestry is the import's.
TEST(FileIndex, XrefsOfEverySpellingGiveTheSameAncestries) {
  const auto xref = spelledXref;
  constexpr unsigned kPersons = kTreePersons;
  const std::string text = spelledTree();
  TempDir dir;
  dir.write("tree.ged", text);
  for (const std::uint64_t part :
       {FileIndex::kPartBytes, std::uint64_t{64}, std::uint64_t{700}}) {
    SCOPED_TRACE(part);
    const auto index = indexOf(dir.file("tree.ged"), part);
    ASSERT_NE(nullptr, index);
    EXPECT_EQ(kPersons + 1, index->personCount());
    for (unsigned p : {1u, 2u, 3u, 9u, 40u, 127u, 200u}) {
      expectSameAncestry(*index, dir.file("tree.ged"), xref(p, 'I'));
    }
    EXPECT_EQ(kPersons, importAncestry(*index, 0, "tree.ged").counts().persons);
    EXPECT_EQ(kNoPerson, index->personByXref("@nowhere@"));
    EXPECT_EQ(2u, index->personByXref(xref(3, 'I')));
  }
}

// One index searched and read from many threads at once, its search made
// by the first of them.
TEST(FileIndex, ManyThreadsUseOneIndex) {
  TempDir dir;
  dir.write("family.ged", kFamily);
  const auto expected = indexOf(dir.file("family.ged"));
  const auto index = indexOf(dir.file("family.ged"), 64);
  ASSERT_NE(nullptr, expected);
  ASSERT_NE(nullptr, index);
  const std::uint32_t person = expected->personByXref("@I1@");
  const std::string text = expected->ancestryText(person);
  const std::vector<std::uint32_t> found = expected->find("muller");
  std::vector<std::thread> threads;
  std::atomic<int> same{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      const bool ok =
          index->find("muller") == found &&
          index->resolve("@I1@") == std::vector<std::uint32_t>{person} &&
          index->ancestryText(person) == text &&
          importAncestry(*index, person, "f").counts().persons > 0;
      if (ok) ++same;
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(8, same.load());
}

// Every file beside the checkout, in whatever encoding it is, for the
// first persons of each.
TEST(FileIndex, SharedFilesGiveTheSameAncestries) {
  const std::filesystem::path folder = PEDIGREE_SHARED_GEDCOM_DIR;
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << folder;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string path = entry.path().string();
    const std::string ext = entry.path().extension().string();
    if (ext != ".ged" && ext != ".GED") continue;
    SCOPED_TRACE(path);
    std::string why;
    const auto index = FileIndex::open(path, testing::TempDir(), why);
    const auto inParts = FileIndex::open(path, testing::TempDir(), why, 512);
    if (!index) {
      EXPECT_EQ(nullptr, inParts);
      // A file the import refuses as a whole is refused here too.
      EXPECT_NE(std::string::npos, outcome([&] {
                                     return gedcom_import::importGedcom(path,
                                                                        {});
                                   }).find("refused"));
      continue;
    }
    ASSERT_NE(nullptr, inParts);
    for (std::uint32_t p = 0; p < index->personCount() && p < 40; ++p) {
      if (index->xrefOf(p).empty()) continue;
      expectSameAncestry(*index, path, index->xrefOf(p));
      EXPECT_EQ(index->ancestryText(p), inParts->ancestryText(p));
    }
    // Every person's listing is the one the import of the file gives.
    try {
      const gedcom_import::Import whole = gedcom_import::importGedcom(path, {});
      for (const gedcom_import::PersonXref& person : whole.xrefs()) {
        const std::uint32_t p = index->personByXref(person.xref);
        if (p == kNoPerson) continue;
        EXPECT_EQ(person.listing, index->listing(p)) << person.xref;
      }
    } catch (const platform::FatalError&) {
      // A file too large for one database has its ancestries alone.
    }
  }
}

TEST(FileIndex, FindsPersonsByNameWordsAndYears) {
  TempDir dir;
  dir.write("family.ged", kFamily);
  const auto index = indexOf(dir.file("family.ged"));
  ASSERT_NE(nullptr, index);
  auto xrefs = [&](std::string_view who) {
    std::string out;
    for (std::uint32_t p : index->resolve(who)) out += index->xrefOf(p) + " ";
    return out;
  };
  const struct {
    const char* who;
    const char* found;
  } kCases[] = {
      {"muller", "@I1@ @I3@ @I5@ "},
      {"MÜLL", "@I1@ @I3@ @I5@ "},  // prefixes, accents and case ignored
      {"jurgen 1850", "@I1@ "},
      {"jurgen 1851", ""},
      {"roth 1901", "@I4@ "},  // a year of death
      {"old", "@I5@ @I8@ "},
      {"@I5@", "@I5@ "},
      {"@I2@", "@I2@ "},  // the first record of a duplicate xref
      {"@I99@", ""},
      {"", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.who);
    EXPECT_EQ(c.found, xrefs(c.who));
  }
  EXPECT_EQ("Jürgen Müller  b. 5 MAR 1850 Köln, Rheinland",
            index->listing(index->personByXref("@I1@")));
}

// Titles, nicknames, other names and a surname prefix find a person; a
// given name ranks before a middle name, a surname and a title; a
// misspelling is answered by the nearest names.
TEST(FileIndex, FindsByEveryNameRanksAndOffersNearMisses) {
  TempDir dir;
  dir.write("royal.ged",
            "0 HEAD\n1 CHAR UTF-8\n"
            "0 @V@ INDI\n1 NAME Victoria /Hanover/\n2 NICK Drina\n"
            "1 TITL Queen of England\n1 BIRT\n2 DATE 1819\n"
            "0 @G1@ INDI\n1 NAME Georgette /Brun/\n"
            "0 @G2@ INDI\n1 NAME Leopold George /Saxe-Coburg/\n"
            "0 @G3@ INDI\n1 NAME Mary /George/\n"
            "0 @G4@ INDI\n1 NAME George /Windsor/\n"
            "0 @M@ INDI\n1 NAME Maria /de Medicis/\n"
            "0 @E@ INDI\n1 NAME Albert Edward /Hanover/\n"
            "1 NAME Bertie\n"
            "0 @T@ INDI\n1 NAME Henry /Tudor/ King George\n0 TRLR\n");
  const auto index = indexOf(dir.file("royal.ged"));
  ASSERT_NE(nullptr, index);
  auto xrefs = [&](const std::vector<std::uint32_t>& found) {
    std::string out;
    for (std::uint32_t p : found) out += index->xrefOf(p) + " ";
    return out;
  };
  const struct {
    const char* words;
    const char* found;
    const char* nearest;
  } kCases[] = {
      {"queen victoria", "@V@ ", ""},
      {"drina 1819", "@V@ ", ""},
      {"bertie hanover", "@E@ ", ""},
      {"de medicis", "@M@ ", ""},
      {"george", "@G4@ @G2@ @G3@ @T@ @G1@ ", ""},
      {"victria hanover", "", "@V@ "},
      {"hannover", "", "@V@ @E@ "},
      {"victria 1820", "", ""},
      {"geroge", "", "@G4@ @G2@ @G3@ @T@ "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.words);
    EXPECT_EQ(c.found, xrefs(index->find(c.words)));
    EXPECT_EQ(c.nearest, xrefs(index->nearest(c.words)));
  }
}

// The search against a straightforward ranking of the same persons: each
// person's folded words with their parts, the rules of person_search
// applied to every person, all of them sorted; in the order found, and the
// first few with the count of all.
TEST(FileIndex, SearchRanksAsEveryPersonRankedInTurn) {
  const char* kGiven[] = {"Anna",  "Annabel", "Ånna", "Jean-Pierre",
                          "Marie", "Mariet",  "Zoë",  "Pierre"};
  const char* kSurnames[] = {"Müller",     "Muller",   "Anna",
                             "de la Cruz", "Ó Briain", "Marie"};
  const int kYears[] = {0, 1850, 1851, 1900};
  struct Person {
    std::vector<person_search::NameWord> words;
    std::vector<int> years;
    std::vector<std::string> texts;  // what the words view
  };
  std::vector<Person> persons(700);
  std::string text = "0 HEAD\n1 CHAR UTF-8\n";
  std::uint32_t seed = 7;
  auto next = [&seed](std::size_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (std::size_t p = 0; p < persons.size(); ++p) {
    Person& person = persons[p];
    std::vector<std::pair<std::string, person_search::NamePart>> pieces;
    const std::string first = kGiven[next(8)];
    const std::string second = next(3) == 0 ? kGiven[next(8)] : "";
    const std::string surname = kSurnames[next(6)];
    const std::string nick = next(4) == 0 ? kGiven[next(8)] : "";
    pieces.emplace_back(first, person_search::NamePart::kFirstGiven);
    if (!second.empty()) {
      pieces.emplace_back(second, person_search::NamePart::kOtherGiven);
    }
    pieces.emplace_back(surname, person_search::NamePart::kSurname);
    if (!nick.empty())
      pieces.emplace_back(nick, person_search::NamePart::kOther);
    text += "0 @I" + std::to_string(p) + "@ INDI\n1 NAME " + first +
            (second.empty() ? "" : " " + second) + " /" + surname + "/\n";
    if (!nick.empty()) text += "2 NICK " + nick + "\n";
    for (const char* event : {"BIRT", "DEAT"}) {
      const int year = kYears[next(4)];
      if (year == 0) continue;
      text += "1 " + std::string(event) + "\n2 DATE 5 MAR " +
              std::to_string(year) + "\n";
      person.years.push_back(year);
    }
    // The folded words first, then their views with the parts: a first
    // given name that folds to several words is first by its first.
    for (const auto& [piece, part] : pieces) {
      for (std::string& word : person_search::foldedWords(piece)) {
        person.texts.push_back(std::move(word));
      }
    }
    std::size_t t = 0;
    for (const auto& [piece, part] : pieces) {
      auto kind = part;
      for (std::size_t n = person_search::foldedWords(piece).size(); n > 0;
           --n) {
        person.words.push_back({person.texts[t++], kind});
        if (kind == person_search::NamePart::kFirstGiven) {
          kind = person_search::NamePart::kOtherGiven;
        }
      }
    }
  }
  text += "0 TRLR\n";
  TempDir dir;
  dir.write("many.ged", text);
  const auto index = indexOf(dir.file("many.ged"));
  ASSERT_NE(nullptr, index);
  for (const char* words :
       {"anna", "an", "muller", "marie", "mari", "anna 1850", "1851",
        "1850 1900", "jean pierre", "pierre", "zoe muller", "cruz de",
        "o briain 1900", "annab anna", "xyz", "anna 1700", "000"}) {
    SCOPED_TRACE(words);
    const person_search::Query query = person_search::parseQuery(words);
    std::vector<std::pair<person_search::Standing, std::uint32_t>> ranked;
    for (std::uint32_t p = 0; p < persons.size(); ++p) {
      if (!person_search::yearsMatch(query, persons[p].years)) continue;
      const auto standing =
          person_search::standingOf(query.words, persons[p].words);
      if (standing) ranked.emplace_back(*standing, p);
    }
    std::sort(ranked.begin(), ranked.end());
    std::vector<std::uint32_t> expected;
    for (const auto& [standing, p] : ranked) expected.push_back(p);
    EXPECT_EQ(expected, index->find(words));
    std::size_t count = 0;
    const auto first = index->find(words, 5, count);
    EXPECT_EQ(expected.size(), count);
    expected.resize(std::min<std::size_t>(5, expected.size()));
    EXPECT_EQ(expected, first);
  }
}

TEST(FileIndex, RefusesWhatIsNoGedcomFile) {
  TempDir dir;
  dir.write("empty.ged", "");
  dir.write("text.ged", "hello\n0 HEAD\n");
  std::filesystem::create_directory(dir.file("folder.ged"));
  const struct {
    const char* name;
    const char* why;
  } kCases[] = {
      {"empty.ged", "the file is empty: no GEDCOM lines"},
      {"text.ged", "not a GEDCOM file: the first line is not \"0 HEAD\""},
      {"folder.ged", "Is a directory"},
      {"missing.ged", "No such file or directory"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_EQ(nullptr, FileIndex::open(dir.file(c.name), dir.path(), why));
    EXPECT_EQ(c.why, why);
  }
}

// An ancestry of 65,536 persons: fifteen full generations above person 1
// and their wife; refused as an ancestry, while the ancestry of person 2
// is made.
TEST(FileIndex, AnAncestryOverTheBoundIsRefused) {
  std::string text = "0 HEAD\n";
  const unsigned count = 65536;
  for (unsigned p = 1; p <= count; ++p) {
    text += "0 @I" + std::to_string(p) + "@ INDI\n1 NAME P /S/\n";
    if (2 * p + 1 <= count) text += "1 FAMC @F" + std::to_string(p) + "@\n";
  }
  for (unsigned f = 1; 2 * f + 1 <= count; ++f) {
    text += "0 @F" + std::to_string(f) + "@ FAM\n1 HUSB @I" +
            std::to_string(2 * f) + "@\n1 WIFE @I" + std::to_string(2 * f + 1) +
            "@\n";
  }
  text += "0 @F99999@ FAM\n1 HUSB @I1@\n1 WIFE @I65536@\n0 TRLR\n";
  TempDir dir;
  dir.write("tree.ged", text);
  const auto index = indexOf(dir.file("tree.ged"));
  ASSERT_NE(nullptr, index);
  EXPECT_EQ(
      "refused: tree.ged: the ancestry of @I1@ holds 65536 persons, "
      "more than the 65535 a PAF database holds; nothing written\n",
      outcome([&] { return importAncestry(*index, 0, "tree.ged"); }));
  EXPECT_EQ(32768u, importAncestry(*index, 1, "tree.ged").counts().persons);
}

// A file cut short or written again after it was indexed: each reading of
// its records says so, not a crash, and nothing is read from a changed file.
TEST(FileIndex, AFileChangedAfterItWasIndexedIsNotRead) {
  const struct {
    const char* what;
    std::function<void(const std::string&)> change;
  } kCases[] = {
      {"cut in two",
       [](const std::string& path) {
         std::filesystem::resize_file(path,
                                      std::filesystem::file_size(path) / 2);
       }},
      {"emptied",
       [](const std::string& path) { std::filesystem::resize_file(path, 0); }},
      {"written again, as long",
       [](const std::string& path) {
         std::string text(kFamily);
         text.replace(text.find("Jürgen"), 6, "Jorgen");
         testing_support::writeFile(path, text);
         // A time of its own, whatever the clock's steps.
         const struct timespec times[2] = {{0, UTIME_OMIT}, {1000000, 0}};
         ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0));
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("family.ged", kFamily);
    const auto index = indexOf(dir.file("family.ged"));
    ASSERT_NE(nullptr, index);
    const std::uint32_t person = index->personByXref("@I8@");
    c.change(dir.file("family.ged"));
    const std::string changed =
        "refused: " + dir.file("family.ged") + " changed while it was read\n";
    EXPECT_EQ(changed, outcome([&] {
                return importAncestry(*index, person, "family.ged");
              }));
    try {
      index->listing(person);
      ADD_FAILURE() << "listed";
    } catch (const platform::FatalError& e) {
      EXPECT_EQ(1, e.status);
      EXPECT_EQ(changed.substr(9), e.message);
    }
    // The index itself still answers.
    EXPECT_EQ(std::vector<std::uint32_t>{person}, index->find("@I8@"));
  }
}

// An index kept between runs: read instead of the file while the file is
// as it was, its answers those of an index made of the file.
TEST(FileIndex, AKeptIndexAnswersAsTheFileDoes) {
  TempDir dir;
  dir.write("tree.ged", spelledTree());
  const std::string kept = dir.file("kept");
  std::string why;
  // Kept once the index that keeps it is gone.
  EXPECT_FALSE(FileIndex::open(dir.file("tree.ged"), dir.path(), why, 64, kept)
                   ->wasKept());
  const auto made = FileIndex::open(dir.file("tree.ged"), dir.path(), why, 64);
  ASSERT_NE(nullptr, made);
  const auto again =
      FileIndex::open(dir.file("tree.ged"), dir.path(), why, 64, kept);
  ASSERT_NE(nullptr, again);
  EXPECT_TRUE(again->wasKept());
  EXPECT_EQ(made->personCount(), again->personCount());
  EXPECT_EQ(made->familyCount(), again->familyCount());
  EXPECT_EQ(made->find("name1"), again->find("name1"));
  EXPECT_EQ(made->nearest("nane12"), again->nearest("nane12"));
  for (std::uint32_t p = 0; p < made->personCount(); p += 7) {
    SCOPED_TRACE(p);
    EXPECT_EQ(made->xrefOf(p), again->xrefOf(p));
    EXPECT_EQ(p, again->personByXref(made->xrefOf(p)));
    EXPECT_EQ(made->listing(p), again->listing(p));
    EXPECT_EQ(made->ancestryText(p), again->ancestryText(p));
  }
  EXPECT_EQ(kNoPerson, again->personByXref("@nowhere@"));
}

// A kept index is not used for a file changed since, nor when it is
// damaged: the file is read again and its index kept anew.
TEST(FileIndex, AKeptIndexOfAChangedFileOrDamagedIsNotUsed) {
  auto timeOf = [](const std::string& path) {
    struct stat info;
    EXPECT_EQ(0, ::stat(path.c_str(), &info));
    return info.st_mtim;
  };
  auto setTime = [](const std::string& path, struct timespec time) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, time};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0));
  };
  auto keptFile = [](const std::string& kept) {
    for (const auto& entry : std::filesystem::directory_iterator(kept)) {
      return entry.path().string();
    }
    return std::string();
  };
  auto damageAt = [&](std::size_t part, std::size_t of) {
    return [=](const std::string&, const std::string& kept) {
      const std::string path = keptFile(kept);
      std::string bytes = testing_support::readFile(path);
      bytes[bytes.size() * part / of] ^= 0x10;
      testing_support::writeFile(path, bytes);
    };
  };
  const struct {
    const char* what;
    // Changes the GEDCOM file `ged` or its kept index `kept`.
    std::function<void(const std::string& ged, const std::string& kept)> change;
  } kCases[] = {
      {"longer",
       [](const std::string& ged, const std::string&) {
         testing_support::writeFile(ged, testing_support::readFile(ged) + "\n");
       }},
      {"same size, another time",
       [&](const std::string& ged, const std::string&) {
         setTime(ged, {12345, 0});
       }},
      {"same size and time, another last line",
       [&](const std::string& ged, const std::string&) {
         const struct timespec time = timeOf(ged);
         std::string text = testing_support::readFile(ged);
         text.replace(text.rfind("Second"), 6, "Latter");
         testing_support::writeFile(ged, text);
         setTime(ged, time);
       }},
      // A byte changed where it leaves every array its size.
      {"kept index damaged at a third", damageAt(1, 3)},
      {"kept index damaged in the middle", damageAt(1, 2)},
      {"kept index damaged at nine tenths", damageAt(9, 10)},
      {"kept index cut short",
       [&](const std::string&, const std::string& kept) {
         const std::string path = keptFile(kept);
         std::filesystem::resize_file(path,
                                      std::filesystem::file_size(path) - 9);
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("tree.ged", spelledTree());
    const std::string ged = dir.file("tree.ged"), kept = dir.file("kept");
    std::string why;
    ASSERT_NE(nullptr, FileIndex::open(ged, dir.path(), why, 64, kept));
    c.change(ged, kept);
    {
      const auto read = FileIndex::open(ged, dir.path(), why, 64, kept);
      ASSERT_NE(nullptr, read);
      EXPECT_FALSE(read->wasKept());
      const auto fresh = FileIndex::open(ged, dir.path(), why);
      EXPECT_EQ(fresh->find("latter"), read->find("latter"));
      EXPECT_EQ(fresh->listing(2), read->listing(2));
      EXPECT_EQ(fresh->ancestryText(0), read->ancestryText(0));
    }  // the index read again is kept by the time it goes
    EXPECT_TRUE(FileIndex::open(ged, dir.path(), why, 64, kept)->wasKept());
  }
}

// A folder keeps the indexes of the last few files used.
TEST(FileIndex, AFolderKeepsTheLastIndexesUsed) {
  TempDir dir;
  const std::string kept = dir.file("kept");
  std::string why;
  std::set<std::string> seen;
  for (int k = 0; k < 6; ++k) {
    const std::string name = "f" + std::to_string(k) + ".ged";
    dir.write(name, kFamily);
    ASSERT_NE(nullptr, FileIndex::open(dir.file(name), dir.path(), why,
                                       FileIndex::kPartBytes, kept));
    // Each kept index a second after the one before, whatever the clock's
    // steps.
    for (const auto& entry : std::filesystem::directory_iterator(kept)) {
      if (!seen.insert(entry.path().string()).second) continue;
      const struct timespec times[2] = {{0, UTIME_OMIT}, {1000 + k, 0}};
      ASSERT_EQ(0, ::utimensat(AT_FDCWD, entry.path().c_str(), times, 0));
    }
  }
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kept)) {
    EXPECT_EQ(".index", entry.path().extension());
    ++files;
  }
  EXPECT_EQ(4, files);
  EXPECT_TRUE(FileIndex::open(dir.file("f5.ged"), dir.path(), why,
                              FileIndex::kPartBytes, kept)
                  ->wasKept());
  EXPECT_FALSE(FileIndex::open(dir.file("f0.ged"), dir.path(), why,
                               FileIndex::kPartBytes, kept)
                   ->wasKept());
}

// ASCII text in UTF-16LE.
std::string utf16(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    out += '\0';
  }
  return out;
}

// The quick count before an index is made never counts fewer persons than
// the index does.
TEST(FileIndex, AQuickCountTellsWhetherAFileMayHoldMorePersons) {
  const struct {
    const char* what;
    std::string text;
    bool more;  // than one person
  } kCases[] = {
      {"two", "0 HEAD\n0 @I1@ INDI\n0 @I2@ INDI\n0 TRLR\n", true},
      {"one, and INDI elsewhere",
       "0 HEAD\n0 @I1@ INDI\n1 NOTE INDI\n1 NOTE 0 INDI\n0 @N1@ NOTE INDI\n"
       "0 @I3@ INDIVIDUAL\n",
       false},
      {"blanks, CR line ends, no xref, level 00",
       "0 HEAD\r  0\t@I1@  INDI\r00 INDI\r", true},
      {"UTF-16 of one", utf16("0 HEAD\n0 @I1@ INDI\n1 NOTE IND\n"), false},
      {"UTF-16 of two", utf16("0 HEAD\n0 @I1@ INDI\n1 NOTE INDI\n"), true},
  };
  TempDir dir;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    dir.write("f.ged", c.text);
    EXPECT_EQ(c.more, mayHoldMorePersons(dir.file("f.ged"), 1));
    std::string why;
    const auto index = FileIndex::open(dir.file("f.ged"), dir.path(), why);
    if (index) {
      EXPECT_TRUE(c.more || index->personCount() <= 1);
    }
  }
}

}  // namespace
}  // namespace gedcom_index
