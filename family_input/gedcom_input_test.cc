/*
 * Writes input files into a temporary folder, with zlib and minizip for the archives, opens them
 * through openGedcomInput and compares the text, the names and the messages. The fixture makes the
 * work folder before each test, because unpacking expects it to exist. The `open` helper makes the
 * call and reads the resulting file back at once, so that a test judges one `Opened` value. The
 * last test hands byte strings directly to the functions that tell a file's kind, without files.
 */
#include "family_input/gedcom_input.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <string>
#include <utility>
#include <vector>

#include "family_input/file_look.h"
#include "tests/support/temp_dir.h"

namespace family_input {
namespace {

using testing_support::TempDir;

// Begins with "0 HEAD", which is what lets a member without a telling name be found by its
// content.
const std::string kGedcom = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n0 TRLR\n";

// The ASSERT macros need a function returning void, and they leave only this helper: a test goes
// on after a failure here. gzclose is checked too, since it writes the remaining bytes.
void writeGzip(const std::string& path, const std::string& bytes) {
  gzFile out = gzopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, out);
  ASSERT_EQ(static_cast<int>(bytes.size()),
            gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size())));
  ASSERT_EQ(Z_OK, gzclose(out));
}

using Members = std::vector<std::pair<std::string, std::string>>;

// Stores the members deflated and in the order given, which is the order that listings and
// messages follow.
void writeZip(const std::string& path, const Members& members) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(nullptr, zip);
  for (const auto& [name, bytes] : members) {
    // The last argument turns on the zip64 form, needed only for a member whose size does not fit
    // in 32 bits.
    ASSERT_EQ(ZIP_OK, zipOpenNewFileInZip64(zip, name.c_str(), nullptr, nullptr,
                                            0, nullptr, 0, nullptr, Z_DEFLATED,
                                            Z_DEFAULT_COMPRESSION,
                                            bytes.size() > 0xFFFFFFFFu));
    ASSERT_EQ(ZIP_OK, zipWriteInFileInZip(zip, bytes.data(),
                                          static_cast<unsigned>(bytes.size())));
    ASSERT_EQ(ZIP_OK, zipCloseFileInZip(zip));
  }
  ASSERT_EQ(ZIP_OK, zipClose(zip, nullptr));
}

struct Opened {
  bool ok = false;
  GedcomInput input;
  std::string why;
  // Stays empty when the opening failed.
  std::string text;  // of input.path
};

// All calls of one test share the folder "work", so an archive whose chosen member has the base
// name of an earlier one would be given the earlier file.
Opened open(const TempDir& dir, const std::string& name,
            const std::string& member = "") {
  Opened o;
  o.ok = openGedcomInput(
      dir.file(name), member, [&dir] { return dir.file("work"); }, o.input,
      o.why);
  if (o.ok) o.text = testing_support::readFile(o.input.path);
  return o;
}

class GedcomInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, ::mkdir(dir_.file("work").c_str(), 0700));
  }
  TempDir dir_;
};

// Every form a family file comes in gives the same GEDCOM text, told by its
// bytes: the names here say nothing of what the files are.
TEST_F(GedcomInputTest, EveryFormGivesTheGedcomText) {
  // 3 << 16 is 196608, three pieces of 65536 bytes. With the GEDCOM lines around it the text needs
  // at least a fourth read.
  const std::string big(3 << 16, 'x');  // more than one piece of unpacking
  const std::string large = kGedcom + "0 @N1@ NOTE " + big + "\n";
  dir_.write("plain", kGedcom);
  writeGzip(dir_.file("gzipped"), large);
  // Three members, but only one candidate: the photo has neither the name nor the header, and the
  // "__MACOSX/" entry is left out although its name ends in ".ged".
  writeZip(dir_.file("one.zip"), {{"photo.jpg", "\xFF\xD8\xFF"},
                                  {"__MACOSX/._family.ged", "junk"},
                                  {"family.ged", large}});
  // Neither name ends in ".ged" or ".gedcom", so the choice rests on the first bytes of the
  // members.
  writeZip(dir_.file("by-content"),
           {{"readme.txt", "hello"}, {"export/FAMILY.TXT", kGedcom}});
  // Both members count as GEDCOM files; the one at the root wins although it is listed second.
  writeZip(dir_.file("seven.gdz"),
           {{"media/a.ged", "0 HEAD\n"}, {"gedcom.ged", kGedcom}});
  const struct {
    const char* file;
    const char* name;  // how messages name it
    // Refers to kGedcom or `large`, which outlive the table, so the long text is not copied.
    const std::string& text;
  } cases[] = {
      {"plain", "plain", kGedcom},
      {"gzipped", "gzipped", large},
      {"one.zip", "one.zip (family.ged)", large},
      {"by-content", "by-content (export/FAMILY.TXT)", kGedcom},
      {"seven.gdz", "seven.gdz (gedcom.ged)", kGedcom},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Opened o = open(dir_, c.file);
    ASSERT_TRUE(o.ok) << o.why;
    EXPECT_EQ(dir_.file(c.name), o.input.name);
    EXPECT_EQ(c.text, o.text);
    // Compares two truths, so it checks both ways: the plain file is read where it lies, and the
    // others are read from some other path.
    EXPECT_EQ(std::string(c.file) == "plain",
              o.input.path == dir_.file("plain"));
  }
}

TEST_F(GedcomInputTest, SeveralGedcomFilesAreNamedAndOneIsChosen) {
  // The two members differ in content, so the text read back shows which one was opened. Neither
  // is called gedcom.ged, which would settle the choice.
  writeZip(dir_.file("two.zip"), {{"a.ged", kGedcom}, {"b.ged", "0 HEAD\n"}});
  const Opened both = open(dir_, "two.zip");
  EXPECT_FALSE(both.ok);
  EXPECT_EQ(dir_.file("two.zip") +
                " holds 2 GEDCOM files: a.ged, b.ged; name one with "
                "--member NAME",
            both.why);
  const Opened b = open(dir_, "two.zip", "b.ged");
  ASSERT_TRUE(b.ok) << b.why;
  EXPECT_EQ("0 HEAD\n", b.text);
  const Opened none = open(dir_, "two.zip", "c.ged");
  EXPECT_FALSE(none.ok);
  EXPECT_NE(std::string::npos, none.why.find("holds no file c.ged"));
}

// A second opening of the same file takes what the first unpacked; one that
// failed leaves nothing behind for it.
TEST_F(GedcomInputTest, WhatWasUnpackedIsTakenAgain) {
  writeGzip(dir_.file("family.ged.gz"), kGedcom);
  const Opened first = open(dir_, "family.ged.gz");
  ASSERT_TRUE(first.ok) << first.why;
  EXPECT_EQ(dir_.file("work/unpacked-family.ged"), first.input.path);
  // Unpacking again would fail, since the target is opened only as a new file; success therefore
  // shows that the first file was taken.
  const Opened second = open(dir_, "family.ged.gz");
  ASSERT_TRUE(second.ok) << second.why;
  EXPECT_EQ(first.input.path, second.input.path);
  EXPECT_EQ(kGedcom, second.text);
  // A gzip header takes ten bytes here, so 20 bytes keep the signature but end inside the
  // compressed data. The target has been created by the time the cut is noticed, and must be gone
  // afterwards.
  dir_.write("cut.ged.gz", dir_.read("family.ged.gz").substr(0, 20));
  EXPECT_FALSE(open(dir_, "cut.ged.gz").ok);
  EXPECT_FALSE(dir_.exists("work/unpacked-cut.ged"));
}

// What is no GEDCOM file is refused in words, never with its bytes.
TEST_F(GedcomInputTest, RefusalsSayWhatTheFileIs) {
  writeGzip(dir_.file("whole.gz"), kGedcom + std::string(5000, 'y'));
  const std::string cut = dir_.read("whole.gz");
  dir_.write("cut.gz", cut.substr(0, cut.size() / 2));
  Members photos = {{"a.jpg", "1"}, {"b\x1B.png", "2"}};
  // Makes twelve members in all. The message names ten, a.jpg, b.png and 0 to 7, and counts 8 and
  // 9 as "2 more". The escape byte in the second name must come out as a visible sign.
  for (int i = 0; i < 10; ++i) photos.push_back({std::to_string(i), ""});
  writeZip(dir_.file("photos.zip"), photos);
  writeZip(dir_.file("damaged.zip"),
           {{"f.ged", kGedcom + std::string(500, 'z')}});
  std::string damaged = dir_.read("damaged.zip");
  damaged[60] = static_cast<char>(damaged[60] ^ 0x55);  // in the deflated data
  dir_.write("damaged.zip", damaged);
  dir_.write("charts.pdf", "%PDF-1.7\n\x01\x02\x03");
  // Record 0 of a PAF file: " %-9u" of its last record and of its free
  // chain, then zero bytes.
  dir_.write("indiv2.dat",
             std::string(" 12       ") + " 0        " + std::string(72, '\0'));
  dir_.write("blob", std::string("\x01\x02\x1B[31m\x07\x08", 8));
  // Ten letters and six zero bytes; the length 16 is given because the string would otherwise end
  // at the first zero. The zero bytes make the unpacked content binary.
  writeGzip(dir_.file("tar.gz"), std::string("family.ged\0\0\0\0\0\0", 16));
  // Asking for p.jpg passes over the GEDCOM file beside it, so the refusal comes from the look at
  // the unpacked bytes.
  writeZip(dir_.file("photo.zip"), {{"f.ged", kGedcom}, {"p.jpg", "\x89PNG"}});
  const struct {
    const char* file;
    const char* member;
    const char* why;  // after the file's path
  } cases[] = {
      {"tar.gz", "",
       ": not a GEDCOM file: the gzip file holds binary data, not text"},
      {"photo.zip", "p.jpg", ": not a GEDCOM file: p.jpg holds a PNG image"},
      {"cut.gz", "", ": the gzip file is cut short"},
      {"photos.zip", "",
       " is a zip archive that holds no GEDCOM file (it holds a.jpg, "
       "b\xE2\x90\x9B.png, 0, 1, 2, 3, 4, 5, 6, 7 and 2 more)"},
      {"damaged.zip", "", ": f.ged is damaged in the archive"},
      {"charts.pdf", "", ": not a GEDCOM file: it looks like a PDF"},
      {"indiv2.dat", "",
       ": not a GEDCOM file: it looks like a PAF database file (give the "
       "folder that holds the PAF database)"},
      {"blob", "", ": not a GEDCOM file: it looks like binary data, not text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Opened o = open(dir_, c.file, c.member);
    EXPECT_FALSE(o.ok);
    const std::string why = dir_.file(c.file) + c.why;
    // Compares only the beginning. Damage may show while reading or at the closing checksum, and
    // the second message goes on with a reason in brackets.
    EXPECT_EQ(why, o.why.substr(0, why.size()));
  }
  // The complaint about the option comes before the one about the PDF, and so it does not begin
  // with the file's path.
  const Opened member = open(dir_, "charts.pdf", "x.ged");
  EXPECT_EQ("--member NAME names a file of a zip archive; " +
                dir_.file("charts.pdf") + " is not one",
            member.why);
}

// The "s" suffix keeps the zero bytes inside the literals, where a plain string would end at the
// first.
TEST(FileLook, TellsUtf16GedcomFromBinary) {
  using namespace std::string_literals;
  // The literal is split because "\xFE" followed directly by "0" would be read as one longer hex
  // escape.
  EXPECT_EQ(Look::kText, lookOf("\xFF\xFE"
                                "0\0 \0H\0E\0A\0D\0"s));
  EXPECT_EQ(Look::kText, lookOf("0\0 \0H\0E\0A\0D\0"s));
  // Big endian without a mark: the zero byte comes first in each pair, and the second bytes give
  // "0 HEAD".
  EXPECT_EQ(Look::kText, lookOf("\0"
                                "0\0 \0H\0E\0A\0D"s));
  EXPECT_TRUE(
      startsLikeGedcom("\xEF\xBB\xBF"
                       "0 HEAD\r\n"));
  // The first pair is zero in both places, so neither byte order fits, and the raw bytes are
  // judged as they are.
  EXPECT_EQ(Look::kBinary, lookOf("\0\0\0\x05\x10xyz"s));
  EXPECT_EQ(Look::kText, lookOf("Name,Born\n"));
}

}  // namespace
}  // namespace family_input
