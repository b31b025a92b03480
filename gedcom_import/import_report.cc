/*
 * Merges the reports of two reporters, the reader's and the import's, into one list of entries
 * sorted by line, and renders that list in two forms. The constructor does the collecting and
 * sorting; the other methods work from the same entries, so a text replaced by withholdText is
 * gone from both outputs made afterwards. Line ends and tabs are blanked while entries are built,
 * which keeps a report's text within its own row and column.
 */
#include "gedcom_import/import_report.h"

#include <algorithm>

#include "platform/visible_text.h"

namespace gedcom_import {
namespace {

using gedcom::Report;
using gedcom::ReportKind;

// One entry is one line of the report, whatever the text held.
std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\t' || c == '\r') c = ' ';
  }
  return text;
}

Loss lossOf(const Report& report) {
  return {report.kind, report.line, report.xref, oneLine(report.text), 1};
}

}  // namespace

ImportReport::ImportReport(const gedcom::Reporter& reading,
                           const gedcom::Reporter& import) {
  for (ReportKind kind : reading.kinds()) {
    std::size_t kept = 0;
    for (const Report& report : reading.reports()) {
      if (report.kind != kind) continue;
      entries_.push_back(lossOf(report));
      ++kept;
    }
    if (reading.count(kind) > kept) {
      const std::size_t more = reading.count(kind) - kept;
      entries_.push_back(
          {kind, 0, "", std::to_string(more) + " more of this kind", more});
    }
  }
  for (const Report& report : import.reports()) {
    entries_.push_back(lossOf(report));
  }
  // By line; entries tied to no line (0) come last.
  std::stable_sort(
      entries_.begin(), entries_.end(),
      [](const Loss& a, const Loss& b) { return a.line - 1u < b.line - 1u; });
}

std::vector<KindCount> ImportReport::byKind() const {
  std::vector<KindCount> kinds;
  for (const Loss& entry : entries_) {
    auto it = std::find_if(
        kinds.begin(), kinds.end(),
        [&entry](const KindCount& k) { return k.kind == entry.kind; });
    if (it == kinds.end()) {
      kinds.push_back({entry.kind, entry.count});
    } else {
      // Adds the entry's own count, not 1, because an "N more" entry stands for N reports.
      it->count += entry.count;
    }
  }
  return kinds;
}

// Kind, line, xref and count stay, so the totals do not change. The new text does not pass through
// oneLine: it must hold no tab or line end itself.
void ImportReport::withholdText(
    const std::function<bool(const Loss&)>& concerns, const std::string& why) {
  for (Loss& entry : entries_) {
    if (concerns(entry)) entry.text = why;
  }
}

std::string ImportReport::fileText() const {
  std::string out = "# kind\tline\txref\twhat was lost\n";
  for (const Loss& entry : entries_) {
    out += gedcom::kindName(entry.kind);
    out += '\t' + std::to_string(entry.line) + '\t' + entry.xref + '\t' +
           entry.text + '\n';
  }
  return out;
}

std::string ImportReport::summary(std::size_t examples) const {
  std::string out;
  for (const KindCount& kind : byKind()) {
    std::string shown;
    std::size_t listed = 0;
    for (const Loss& entry : entries_) {
      // The order of the two tests matters: listed goes up only for entries of this kind.
      if (entry.kind != kind.kind || listed++ >= examples) continue;
      shown += "    line " + std::to_string(entry.line);
      if (!entry.xref.empty()) shown += " " + entry.xref;
      shown += ": " + platform::visibleText(entry.text) + "\n";
    }
    out += "  " + std::string(gedcom::kindName(kind.kind)) + ": " +
           std::to_string(kind.count) + "\n" + shown;
  }
  return out;
}

}  // namespace gedcom_import
