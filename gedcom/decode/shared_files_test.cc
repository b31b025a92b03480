// The reader on real GEDCOM files written by other programs, read where they
// lie beside the checkout.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "gedcom/decode/encoding.h"
#include "gedcom/decode/test_bytes.h"
#include "gedcom/document.h"

namespace gedcom {
namespace {

namespace fs = std::filesystem;

const fs::path kFolder = PEDIGREE_SHARED_GEDCOM_DIR;

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::map<std::string, int> countRecords(const Document& doc) {
  std::map<std::string, int> counts;
  for (NodeId rec : doc.records()) ++counts[std::string(doc.tag(rec))];
  return counts;
}

bool hasName(const Document& doc, std::string_view name) {
  for (NodeId rec : doc.records()) {
    for (NodeId n : doc.children(rec, "NAME")) {
      if (doc.value(n) == name) return true;
    }
  }
  return false;
}

#define SKIP_WITHOUT_FOLDER()                                     \
  if (!fs::is_directory(kFolder)) {                               \
    GTEST_SKIP() << "the folder of real GEDCOM files " << kFolder \
                 << " is absent";                                 \
  }

TEST(SharedFilesTest, EveryFileIsReadWithoutRefusalOrProblems) {
  SKIP_WITHOUT_FOLDER();
  int files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(kFolder)) {
    std::string ext = entry.path().extension().string();
    if (ext != ".ged" && ext != ".GED") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    Reading r = readBytes(slurp(entry.path()));
    ASSERT_FALSE(r.doc.refused()) << r.doc.refusal().message;
    EXPECT_TRUE(r.reports.empty());
    EXPECT_EQ(r.doc.tag(r.doc.records().front()), "HEAD");
    EXPECT_EQ(r.doc.tag(r.doc.records().back()), "TRLR");
  }
  EXPECT_GT(files, 0);
}

struct FileFacts {
  const char* file;
  Encoding encoding;
  const char* version;
  int persons;
  int families;
  const char* name;  // a NAME value in UTF-8
};

TEST(SharedFilesTest, KnownFactsPerFile) {
  SKIP_WITHOUT_FOLDER();
  const FileFacts facts[] = {
      {"555SAMPLE.GED", Encoding::kUtf8, "5.5.5", 3, 2,
       "Robert Eugene /Williams/"},
      {"555SAMPLE16BE.GED", Encoding::kUtf16Be, "5.5.5", 3, 2,
       "Robert Eugene /Williams/"},
      {"555SAMPLE16LE.GED", Encoding::kUtf16Le, "5.5.5", 3, 2,
       "Robert Eugene /Williams/"},
      {"MINIMAL555.GED", Encoding::kUtf8, "5.5.5", 0, 0, nullptr},
      {"washington.ged", Encoding::kWindows1252, "5.5", 529, 114, nullptr},
      {"hawaiian-kings.ged", Encoding::kCp437, "", 110, 58, "/Kekaulike/"},
      {"kennedy.ged", Encoding::kUtf8, "5.5.1", 208, 75, nullptr},
      {"EnglishTudorRoyalFamily.ged", Encoding::kUtf8, "5.5.1", 347, 200,
       "Catarina /De Arag\xC3\xA3o/"},
      {"fs70-minimal70.ged", Encoding::kUtf8, "7.0", 0, 0, nullptr},
  };
  for (const FileFacts& f : facts) {
    SCOPED_TRACE(f.file);
    const std::string bytes = slurp(kFolder / f.file);
    Reading r = readBytes(bytes);
    ASSERT_FALSE(r.doc.refused());
    EXPECT_EQ(detectEncoding(bytes).encoding, f.encoding);
    EXPECT_EQ(r.doc.header().version, f.version);
    std::map<std::string, int> counts = countRecords(r.doc);
    EXPECT_EQ(counts["INDI"], f.persons);
    EXPECT_EQ(counts["FAM"], f.families);
    if (f.name) {
      EXPECT_TRUE(hasName(r.doc, f.name)) << f.name;
    }
  }
}

TEST(SharedFilesTest, SevenEscapesAndSharedNotes) {
  SKIP_WITHOUT_FOLDER();
  Reading escapes = readBytes(slurp(kFolder / "fs70-escapes.ged"));
  const Document& doc = escapes.doc;
  EXPECT_EQ(doc.value(doc.find("@N01@")), "@ one leading");
  EXPECT_EQ(doc.value(doc.find("@N05@")),
            "doubled @@ internal has two @ characters, not escaped");
  EXPECT_EQ(doc.value(doc.find("@N19@")),
            "@ at at front and @ inside line and \n@ at after CONT and @ "
            "inside CONT's line too.");
  EXPECT_EQ(doc.childValue(doc.find("@I1@"), "NOTE"),
            "me@example.com is an example email address.\n@me and @I are "
            "example social media handles.\n@@@@ has four @ characters where "
            "only the first is escaped.");

  Reading voids = readBytes(slurp(kFolder / "fs70-voidptr.ged"));
  NodeId famc = voids.doc.child(voids.doc.find("@I1@"), "FAMC");
  EXPECT_TRUE(voids.doc.isPointer(famc));
  EXPECT_EQ(voids.doc.value(famc), "@VOID@");
  EXPECT_EQ(voids.doc.find("@VOID@"), kNoNode);
  EXPECT_EQ(voids.doc.childValue(famc, "PEDI"), "ADOPTED");

  Reading notes = readBytes(slurp(kFolder / "fs70-notes-1.ged"));
  EXPECT_EQ(countRecords(notes.doc)["SNOTE"], 3);
  EXPECT_EQ(notes.doc.value(notes.doc.find("@3@")), "A single-use note record");
}

}  // namespace
}  // namespace gedcom
