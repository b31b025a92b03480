#pragma once
// Helpers of the import tests: the built program, and a database read back
// field by field from the bytes of its files.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace gedcom_import {

inline std::string importProgram() {
  const char* dir = std::getenv("PEDIGREE_BIN_DIR");
  return std::string(dir && *dir ? dir : ".") + "/gedcom_import/paf-import";
}

// The PAF files of a directory, read the way the record layouts lie.
class DatabaseView {
 public:
  explicit DatabaseView(const std::string& dir)
      : names_(testing_support::readFile(dir + "/name2.dat")),
        persons_(testing_support::readFile(dir + "/indiv2.dat")),
        marriages_(testing_support::readFile(dir + "/marr2.dat")),
        notes_(testing_support::readFile(dir + "/notes2.dat")) {}

  size_t personCount() const { return persons_.size() / 92 - 1; }
  size_t marriageCount() const { return marriages_.size() / 28 - 1; }

  std::string piece(uint16_t n) const {
    if (n == 0) return "";
    std::string text = names_.substr(n * 21u + 2, 17);
    return text.substr(0, text.find('\0'));
  }
  uint16_t word(const std::string& file, size_t at) const {
    return static_cast<uint16_t>(static_cast<uint8_t>(file[at]) |
                                 static_cast<uint8_t>(file[at + 1]) << 8);
  }
  uint16_t personWord(uint16_t rin, size_t offset) const {
    return word(persons_, rin * 92u + offset);
  }
  uint16_t marriageWord(uint16_t mrin, size_t offset) const {
    return word(marriages_, mrin * 28u + offset);
  }
  // "Given1 Given2 Given3 /Surname/ Title", absent pieces left out.
  std::string name(uint16_t rin) const {
    std::string out;
    for (size_t offset : {2, 4, 6}) {
      const std::string given = piece(personWord(rin, offset));
      if (!given.empty()) out += given + " ";
    }
    out += "/" + piece(personWord(rin, 0)) + "/";
    const std::string title = piece(personWord(rin, 8));
    if (!title.empty()) out += " " + title;
    return out;
  }
  char sex(uint16_t rin) const { return persons_[rin * 92u + 10]; }
  std::string date(uint16_t rin, size_t offset) const {  // 11 birth, 35 death
    return hex(persons_.substr(rin * 92u + offset, 4));
  }
  std::string place(uint16_t rin, size_t offset) const {  // 15 birth, 39 death
    std::string out;
    for (int i = 0; i < 4; ++i) {
      if (i) out += ",";
      out += piece(personWord(rin, offset + 2 * i));
    }
    return out.substr(0, out.find_last_not_of(',') + 1);
  }
  uint16_t firstMarriage(uint16_t rin) const { return personWord(rin, 76); }
  uint16_t parents(uint16_t rin) const { return personWord(rin, 78); }
  uint16_t husband(uint16_t mrin) const { return marriageWord(mrin, 0); }
  uint16_t wife(uint16_t mrin) const { return marriageWord(mrin, 2); }
  std::string marriageDate(uint16_t mrin) const {
    return hex(marriages_.substr(mrin * 28u + 6, 4));
  }
  uint16_t nextMarriage(uint16_t mrin, bool man) const {
    return marriageWord(mrin, man ? 25 : 23);
  }
  // The raw note bytes of a person's chain.
  std::string noteBytes(uint16_t rin) const {
    std::string out;
    for (uint16_t n = personWord(rin, 90); n != 0 && out.size() < 1000000;
         n = word(notes_, n * 256u)) {
      out += notes_.substr(n * 256u + 2, 254);
    }
    return out.substr(0, out.find_last_not_of('\0') + 1);
  }

 private:
  static std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
      out += digits[c >> 4];
      out += digits[c & 15];
    }
    return out;
  }

  std::string names_, persons_, marriages_, notes_;
};

}  // namespace gedcom_import
