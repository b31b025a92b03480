#pragma once

#include <cstddef>
#include <vector>

// How many fact lines of each person the note records take when not all of
// them fit: the rule behind the import's dropping of facts, as a function
// of the lines' sizes alone.
namespace gedcom_import {

// The notes of one person with facts, in bytes of the note stream.
struct FactCosts {
  // The notes without any fact line; 0 when the person has none, and then
  // the first fact line kept also costs the stream's leading byte.
  size_t base = 0;
  std::vector<size_t> sources;  // each citation line, in order
  std::vector<size_t> others;   // each other fact line, in order
};

// How many of each person's lines are kept: the first sources[i] citations
// and the first others[i] other lines of costs[i].
struct FactCaps {
  std::vector<size_t> sources;
  std::vector<size_t> others;
};

// The note records that one person's notes take when the first `sources`
// citations and the first `others` other lines are kept; 0 for no text.
size_t factRecords(const FactCosts& costs, size_t sources, size_t others);

// The caps under which the notes of all persons, with the `fixed` records
// of the persons without facts, take at most `limit` records, dropping the
// fewest lines in this order: citations before other lines, each person's
// from the end; a person with more lines of the kind that gives way loses
// them first. When even no fact line at all fits, every cap is 0.
FactCaps fitFactCaps(const std::vector<FactCosts>& costs, size_t fixed,
                     size_t limit);

}  // namespace gedcom_import
