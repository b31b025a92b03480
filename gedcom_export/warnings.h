#pragma once

#include <cstddef>
#include <string>

#include "gedcom/reporter.h"
#include "paf/read_warnings.h"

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

// The warnings of the database's reads as reports of the export: a file
// that cannot be read, a record past the end of name2.dat, indiv2.dat,
// marr2.dat or notes2.dat (each counted apart).
class ReadReports : public paf::ReadWarnings {
 public:
  explicit ReadReports(gedcom::Reporter& warnings) : warnings_(warnings) {}
  void warn(const paf::ReadWarning& warning) override;

 private:
  gedcom::Reporter& warnings_;
};

// Each kept report as "paf-export: TEXT\n" in the order they arose, then,
// for every kind of which more arose than were kept, one line
// "paf-export: N <what the kind counts> in all\n".
std::string warningText(const gedcom::Reporter& warnings);

}  // namespace gedcom_export
