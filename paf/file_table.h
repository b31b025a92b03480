#pragma once

#include <cstdint>

// The five files of a PAF version-2 database, by file number: the name each
// has in the database's directory and the length of each of its records.
namespace paf {

inline constexpr int kNameFile = 0;        // name2.dat, 21-byte name pieces
inline constexpr int kIndividualFile = 1;  // indiv2.dat, 92-byte individuals
inline constexpr int kMarriageFile = 2;    // marr2.dat, 28-byte marriages
inline constexpr int kNoteFile = 3;        // notes2.dat, 256-byte note records
inline constexpr int kAddressFile = 4;     // namadd2.dat, 224 bytes, never read
inline constexpr int kPafFileCount = 5;

struct PafFileKind {
  const char* name;
  uint16_t recordLength;
};

inline constexpr PafFileKind kPafFiles[kPafFileCount] = {
    {"name2.dat", 21},   {"indiv2.dat", 92},   {"marr2.dat", 28},
    {"notes2.dat", 256}, {"namadd2.dat", 224},
};

}  // namespace paf
