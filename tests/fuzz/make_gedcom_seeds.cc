// Writes a few small GEDCOM files as seeds for the GEDCOM fuzz target: the
// encodings, line ends and continuation forms the reader knows.
// Usage: make-gedcom-seeds DIR
#include <fstream>
#include <iostream>
#include <string>

namespace {

// Family F1 names a child @I3@ that has no record, so a dangling pointer is covered too, beside
// the doubled @ and the CONC value that starts with a space.
const char* const kUtf8 =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Jos\xC3\xA9 /M\xC3\xBCller/\n2 GIVN Jos\xC3\xA9\n"
    "1 SEX M\n1 BIRT\n2 DATE ABT 1 JAN 1900\n2 PLAC Boston, , MA\n"
    "1 FAMS @F1@\n1 NOTE a note@@home\n2 CONC  joined\n2 CONT next line\n"
    "0 @I2@ INDI\n1 NAME Mary //\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 1920\n"
    "0 @N1@ NOTE shared\n1 CONT text\n0 TRLR\n";

const char* const kSeven =
    "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NAME A /B/\n"
    "1 FAMC @VOID@\n1 SNOTE @N1@\n0 @N1@ SNOTE @@ lead @@ inside\n"
    "1 CONT @@ second\n0 TRLR\n";

// The literal is split after \xE2 because the "e" that follows would otherwise be read as another
// hex digit of the escape. The DATE line is indented and jumps from level 1 to 3.
const char* const kAnsel =
    "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Ren\xE2"
    "e /\xA1ukasz/\r\n"
    "   3 DATE jump\r\n0 TRLR\r\n";

// Lines end in a bare CR, and @I1@ occurs twice.
const char* const kOdd =
    "0 HEAD\r1 CHAR IBMPC\r0 @I1@ INDI\r1 NAME Jos\x82\r"
    "0 @I1@ INDI\rjunk\r1 CONT orphan\r0 TRLR\r0 after\r\x1A";

// A zero high byte after each char is right only for ASCII, which kSeven is: "A" becomes 41 00
// after the byte order mark.
std::string utf16le(const std::string& s) {
  std::string out = "\xFF\xFE";
  for (char c : s) {
    out += c;
    out += '\0';
  }
  return out;
}

bool write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-gedcom-seeds DIR\n";
    return 2;
  }
  std::string dir = argv[1];
  // The chain stops at the first write that fails, leaving the later seeds unwritten. The
  // directory must exist, since opening a stream does not create it.
  bool ok = write(dir + "/utf8.ged", kUtf8) &&
            write(dir + "/bom.ged", "\xEF\xBB\xBF" + std::string(kSeven)) &&
            write(dir + "/ansel.ged", kAnsel) &&
            write(dir + "/odd.ged", kOdd) &&
            write(dir + "/utf16.ged", utf16le(kSeven));
  if (!ok) {
    std::cerr << "make-gedcom-seeds: cannot write into " << dir << "\n";
    return 1;
  }
  return 0;
}
