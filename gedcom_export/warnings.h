#pragma once

#include <cstddef>
#include <string>

#include "gedcom/reporter.h"

// The warnings of one export. The reader of the database and the exporter
// report what they leave out to a gedcom::Reporter made by exportWarnings();
// the command prints them with warningText. A damaged file can give a
// warning for every record, so only the first few of a kind are kept and
// printed, the rest counted in one closing line per kind.
namespace gedcom_export {

inline constexpr std::size_t kShownPerKind = 5;

inline gedcom::Reporter exportWarnings() {
  return gedcom::Reporter(kShownPerKind);
}

// Each kept report as "paf-export: TEXT\n" in the order they arose, then,
// for every kind of which more arose than were kept, one line
// "paf-export: N <what the kind counts> in all\n".
std::string warningText(const gedcom::Reporter& warnings);

}  // namespace gedcom_export
