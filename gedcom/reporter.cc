/*
 * Gives report kinds their printed names and files reports under a limit per kind. The count of a
 * kind goes on rising after its limit is reached, which is what lets keeps() answer from the count
 * alone.
 */
#include "gedcom/reporter.h"

namespace gedcom {

// The switch has no default, so a compiler can warn when a new kind lacks a name; the return
// behind it serves values outside the enumeration. The words do not always follow the enumerator:
// kNameRecordPastEnd is "piece past the end".
std::string_view kindName(ReportKind kind) {
  switch (kind) {
    case ReportKind::kInvalidByte:
      return "invalid byte";
    case ReportKind::kNotAscii:
      return "not ASCII";
    case ReportKind::kBadLine:
      return "bad line";
    case ReportKind::kLevelJump:
      return "level jump";
    case ReportKind::kBadXref:
      return "bad xref";
    case ReportKind::kDuplicateXref:
      return "duplicate xref";
    case ReportKind::kAfterTrailer:
      return "after TRLR";
    case ReportKind::kCutFile:
      return "cut file";
    case ReportKind::kTransliterated:
      return "transliterated";
    case ReportKind::kControlCharacter:
      return "control character";
    case ReportKind::kUnknownCharacter:
      return "unknown character";
    case ReportKind::kNameCut:
      return "name cut";
    case ReportKind::kPlaceCut:
      return "place cut";
    case ReportKind::kPlaceLevels:
      return "place levels";
    case ReportKind::kDate:
      return "date";
    case ReportKind::kDanglingPointer:
      return "dangling pointer";
    case ReportKind::kPersonListedTwice:
      return "person listed twice";
    case ReportKind::kInconsistentLink:
      return "inconsistent link";
    case ReportKind::kOwnAncestor:
      return "own ancestor";
    case ReportKind::kSourceDropped:
      return "source dropped";
    case ReportKind::kFactDropped:
      return "fact dropped";
    case ReportKind::kUnreadableFile:
      return "unreadable file";
    case ReportKind::kPersonsMissing:
      return "persons missing";
    case ReportKind::kReplacedControls:
      return "replaced controls";
    case ReportKind::kNameRecordPastEnd:
      return "piece past the end";
    case ReportKind::kIndividualRecordPastEnd:
      return "person past the end";
    case ReportKind::kMarriageRecordPastEnd:
      return "marriage past the end";
    case ReportKind::kNoteRecordPastEnd:
      return "note past the end";
    case ReportKind::kForeignMarriage:
      return "foreign marriage";
    case ReportKind::kAbsentPartner:
      return "absent partner";
    case ReportKind::kLoop:
      return "loop";
  }
  return "unknown";
}

void Reporter::add(ReportKind kind, std::uint32_t line, std::string_view xref,
                   std::string text) {
  // The kind is the index into an array sized by kLoop, so kLoop has to stay the last enumerator.
  std::size_t& count = counts_[static_cast<std::size_t>(kind)];
  // Done before the limit is tested, so that a kind is listed even when the limit is 0.
  if (count == 0) kinds_.push_back(kind);
  // Compares the count before this report: with a limit of 2, the old counts 0 and 1 are kept, and
  // the third report only raises the count to 3.
  if (count++ >= keptPerKind_) return;
  reports_.push_back({line, std::string(xref), kind, std::move(text)});
}

}  // namespace gedcom
