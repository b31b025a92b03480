#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"

// The warnings of one export, on standard error, each line starting with
// "paf-export: ". A damaged file can give a warning for every record, so the
// warnings of one kind are printed for the first few cases and then only
// counted, with one closing line per kind.
namespace gedcom_export {

enum class WarningKind {
  kNameRecordMissing,  // a record past the end of name2.dat, ...
  kIndividualRecordMissing,
  kMarriageRecordMissing,
  kNoteRecordMissing,
  kForeignMarriage,  // a marriage of a person's chain that does not name them
  kAbsentPartner,    // a partner who is not a person of the file
  kLoop,             // a chain of marriages or notes that loops
  kCount
};

class Warnings {
 public:
  explicit Warnings(platform::Console& console) : console_(console) {}

  // A warning printed as it stands.
  void warn(std::string_view text);
  void warnf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // A warning of a kind that is printed a few times and then counted.
  void limitedf(WarningKind kind, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
  // The closing lines of the counted warnings.
  void finish();

 private:
  static constexpr int kShownPerKind = 5;

  platform::Console& console_;
  unsigned counts_[static_cast<int>(WarningKind::kCount)] = {};
};

}  // namespace gedcom_export
