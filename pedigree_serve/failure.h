#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Why something failed, in words that a user reads without knowing the
// system's names for its errors: "the disk is full", "name2.dat cannot be
// read: it is not there". What the stages say is put in those words; where
// a stage ends without saying why, the server looks at what it can see of
// its own surroundings (the disk, its open files, the family's database)
// and says what it finds there.
namespace pedigree_serve {

// The plain words for a system error number.
std::string plainReason(int error);

// A stage's message as a user reads it: the program's name taken off the
// front of its lines, the system's texts for the errors that plainReason
// words put in those words, a line that ends in a colon joined to the one
// after it, a last one with nothing after it left out, and no blank lines.
std::string plainMessage(std::string_view message, std::string_view program);

// What the server sees of its surroundings after a failure.
struct Surroundings {
  std::uint64_t freeBytes = UINT64_MAX;  // on the disk of the work folder
  std::uint64_t freeFileEntries = UINT64_MAX;
  std::size_t openFiles = 0;  // descriptors the server holds
  std::size_t fileLimit = SIZE_MAX;
  // Files of the family's database that cannot be read, with the error
  // number (0: it is there but is no ordinary file).
  std::vector<std::pair<std::string, int>> unreadable;
};

// Looks at the disk of `work`, the server's descriptors, and the PAF files
// in `database` (none when it is empty).
Surroundings lookAround(const std::string& work, const std::string& database);

// The sentences that explain a failure from what was seen; none when
// nothing there does.
std::vector<std::string> reasonsIn(const Surroundings& seen);

// What a failure page says of a stage that ended with `message`: the
// reasons seen around it, then the stage's own words in plain words; when
// neither says anything, `silent`.
std::string failureText(std::string_view message, std::string_view program,
                        const Surroundings& seen, std::string_view silent);

}  // namespace pedigree_serve
