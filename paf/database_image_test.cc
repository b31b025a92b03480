#include "paf/database_image.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "paf/paf_writer.h"
#include "paf/test_database.h"
#include "tests/support/temp_dir.h"

namespace paf {
namespace {

using Kind = ReadWarning::Kind;

class Collected : public ReadWarnings {
 public:
  void warn(const ReadWarning& warning) override {
    texts.push_back(warning.text());
    warnings.push_back(warning);
  }
  std::vector<ReadWarning> warnings;
  std::vector<std::string> texts;
};

// Four persons, two marriages, a note chain; the files are then damaged by
// the tests.
PafBuilder smallFamily() {
  PafBuilder b;
  for (const char* name : {"Adam", "Eve", "Cain", "Abel"}) {
    PersonSpec p;
    p.given = {name, "", ""};
    p.surname = "First";
    p.sex = name[0] == 'E' ? 'F' : 'M';
    p.notes = std::string(name) + "\n" + std::string(300, 'n');
    b.addPerson(p);
  }
  b.setParents(3, b.marry(1, 2));
  b.setParents(4, b.marry(1, 2));
  return b;
}

std::string cut(const std::string& bytes, int file, double records) {
  return bytes.substr(
      0, static_cast<size_t>(records * kPafFiles[file].recordLength));
}

// What a reader sees of every record a chart walk can ask for, in words:
// the persons 0 to rinMax + 1 and the marriages, notes and pieces they
// name, each past the end of a damaged file.
std::string readEverything(const DatabaseImage& image, ReadWarnings& sink) {
  std::string seen;
  for (uint32_t rin = 0; rin <= image.rinMax() + 1u; ++rin) {
    const IndividualRecord p =
        image.individual(static_cast<uint16_t>(rin), sink);
    seen += std::to_string(p.rin) + ":" + p.sex + ":";
    for (uint16_t n : {p.givenNames[0], p.surname}) {
      if (n) seen += image.pieceText(n, sink) + " ";
    }
    if (p.firstMarriage) {
      const MarriageRecord m = image.marriage(p.firstMarriage, sink);
      seen += std::to_string(m.husband) + "+" + std::to_string(m.wife) + " ";
    }
    for (uint16_t n = p.firstNote, steps = 0; n != 0 && steps < 4; ++steps) {
      const NoteRecord note = image.note(n, sink);
      seen += std::to_string(note.text[0]) + ",";
      n = note.nextNote;
    }
    seen += "\n";
  }
  return seen;
}

// The image reads what the chart run's reader reads from the files, record
// for record, and warns of exactly the reads that reader calls errors.
TEST(DatabaseImage, ReadsWhatTheFilesHold) {
  const PafBuilder family = smallFamily();
  const struct {
    const char* what;
    int file;
    double records;  // kept of the file, header included
  } damages[] = {
      {"whole", kIndividualFile, 99},
      {"last person cut short", kIndividualFile, 4.5},
      {"two persons missing", kIndividualFile, 3},
      {"a marriage missing", kMarriageFile, 2},
      {"notes cut", kNoteFile, 3},
      {"pieces missing", kNameFile, 3},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.what);
    paf_testing::OpenDatabase files(family);
    files.dir().write(kPafFiles[d.file].name,
                      cut(family.fileBytes(d.file), d.file, d.records));
    PafFileSet& set = files.open();
    Collected warnings;
    const DatabaseImage image(files.dir().path(), warnings);
    ASSERT_EQ(set.rin_max, image.rinMax());
    for (uint32_t rin = 0; rin <= image.rinMax() + 1u; ++rin) {
      IndividualRecord fromFile;
      readIndividual(set, static_cast<uint16_t>(rin), fromFile);
      const IndividualRecord fromImage =
          image.individual(static_cast<uint16_t>(rin), warnings);
      EXPECT_EQ(fromFile.rin, fromImage.rin);
      EXPECT_EQ(fromFile.surname, fromImage.surname);
      EXPECT_EQ(fromFile.firstMarriage, fromImage.firstMarriage);
      EXPECT_EQ(fromFile.firstNote, fromImage.firstNote);
      if (fromFile.surname) {
        NamePiece piece;
        readNamePiece(set, fromFile.surname, piece);
        EXPECT_EQ(std::string(piece.pieceText, strnlen(piece.pieceText, 17)),
                  image.pieceText(fromFile.surname, warnings));
      }
      if (fromFile.firstMarriage) {
        MarriageRecord m;
        readMarriage(set, fromFile.firstMarriage, m);
        EXPECT_EQ(m.wife, image.marriage(m.mrin, warnings).wife);
      }
      if (fromFile.firstNote) {
        NoteRecord note;
        readNote(set, fromFile.firstNote, note);
        EXPECT_EQ(note.nextNote,
                  image.note(fromFile.firstNote, warnings).nextNote);
      }
    }
    std::string warned;
    for (const ReadWarning& w : warnings.warnings) {
      EXPECT_EQ(Kind::kPastEnd, w.kind);
      warned += "Error in read " + std::to_string(w.record) + "\n";
    }
    EXPECT_EQ(files.out(), warned);
  }
}

TEST(DatabaseImage, WarningsSayWhatAndWhere) {
  const PafBuilder family = smallFamily();
  testing_support::TempDir dir;
  family.write(dir.path());
  dir.write("marr2.dat",
            cut(family.fileBytes(kMarriageFile), kMarriageFile, 2));
  std::filesystem::remove(dir.file("notes2.dat"));
  Collected warnings;
  const DatabaseImage image(dir.path(), warnings);
  ASSERT_EQ(1u, warnings.warnings.size());  // the file, once
  EXPECT_EQ(Kind::kUnreadableFile, warnings.warnings[0].kind);
  EXPECT_EQ(kNoteFile, warnings.warnings[0].file);
  EXPECT_EQ(ENOENT, warnings.warnings[0].error);
  EXPECT_EQ(
      "cannot read " + dir.file("notes2.dat") + ": No such file or directory",
      warnings.texts[0]);

  // A missing file reads as zeros without a warning for every read.
  EXPECT_EQ(0, image.note(1, warnings).nextNote);
  EXPECT_EQ(1u, warnings.warnings.size());
  EXPECT_EQ(1, image.marriage(1, warnings).husband);
  EXPECT_EQ(0, image.marriage(2, warnings).husband);
  ASSERT_EQ(2u, warnings.warnings.size());
  EXPECT_EQ(kMarriageFile, warnings.warnings[1].file);
  EXPECT_EQ(2, warnings.warnings[1].record);
  EXPECT_EQ("marr2.dat: record 2 lies past the end of the file; read as zeros",
            warnings.texts[1]);
  // Beyond rinMax a person is no one, and nothing is read.
  EXPECT_EQ(0, image.individual(5, warnings).rin);
  EXPECT_EQ(2u, warnings.warnings.size());
}

// One damaged database read by many threads at once: each sees what a
// single reader sees and hears only its own warnings (run it under
// ThreadSanitizer too).
TEST(DatabaseImage, ManyThreadsReadOneDamagedDatabase) {
  const PafBuilder family = smallFamily();
  testing_support::TempDir dir;
  family.write(dir.path());
  dir.write("indiv2.dat",
            cut(family.fileBytes(kIndividualFile), kIndividualFile, 3.5));
  dir.write("name2.dat", cut(family.fileBytes(kNameFile), kNameFile, 2));
  const DatabaseImage image(dir.path(), ignoredWarnings());
  Collected alone;
  const std::string expected = readEverything(image, alone);
  ASSERT_FALSE(alone.warnings.empty());

  constexpr int kThreads = 8;
  std::vector<std::string> seen(kThreads);
  std::vector<Collected> heard(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round) {
        Collected warnings;
        seen[t] = readEverything(image, warnings);
        heard[t] = std::move(warnings);
        readEverything(image, ignoredWarnings());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(expected, seen[t]) << t;
    EXPECT_EQ(alone.texts, heard[t].texts) << t;
  }
}

}  // namespace
}  // namespace paf
