#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The names of hidden persons taken out of the notes of others. The notes
// of a person shown in full may name a person who is hidden ("Associate:
// Robin Quennell", "Marriage with Mary Jones"); in a database those are
// plain text. Each such name, as a whole word run, becomes the person's
// stand-in name.
namespace living {

struct NameChange {
  std::string name;     // as the notes write it: "Robin Quennell"
  std::string standIn;  // "Living Quennell"
};

// Rewrites the note chains that start at `firstNotes` in the bytes of
// notes2.dat (`notes`); a chain that grows takes new records at the end
// of the file. Gives true when anything changed.
bool renameInNotes(std::string& notes,
                   const std::vector<std::uint16_t>& firstNotes,
                   std::vector<NameChange> changes);

}  // namespace living
