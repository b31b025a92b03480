#include "gedcom_import/import_report.h"

#include <algorithm>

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

}  // namespace

ImportReport::ImportReport(const gedcom::Reporter& reading,
                           const gedcom::Reporter& import) {
  for (ReportKind kind : reading.kinds()) {
    std::size_t kept = 0;
    for (const Report& report : reading.reports()) {
      if (report.kind != kind) continue;
      entries_.push_back({kind, &report, 0});
      ++kept;
    }
    if (reading.count(kind) > kept) {
      entries_.push_back({kind, nullptr, reading.count(kind) - kept});
    }
  }
  for (const Report& report : import.reports()) {
    entries_.push_back({report.kind, &report, 0});
  }
  // By line; entries tied to no line (0) come last.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [this](const Entry& a, const Entry& b) {
                     return lineOf(a) - 1u < lineOf(b) - 1u;
                   });
}

std::uint32_t ImportReport::lineOf(const Entry& entry) const {
  return entry.report ? entry.report->line : 0;
}

std::string ImportReport::textOf(const Entry& entry) const {
  if (!entry.report) return std::to_string(entry.more) + " more of this kind";
  return oneLine(entry.report->text);
}

std::string ImportReport::fileText() const {
  std::string out = "# kind\tline\txref\twhat was lost\n";
  for (const Entry& entry : entries_) {
    out += gedcom::kindName(entry.kind);
    out += '\t' + std::to_string(lineOf(entry)) + '\t';
    if (entry.report) out += entry.report->xref;
    out += '\t' + textOf(entry) + '\n';
  }
  return out;
}

std::string ImportReport::summary(std::size_t examples) const {
  // Kinds in the order they first arose in the file.
  std::vector<ReportKind> kinds;
  for (const Entry& entry : entries_) {
    if (std::find(kinds.begin(), kinds.end(), entry.kind) == kinds.end()) {
      kinds.push_back(entry.kind);
    }
  }
  std::string out;
  for (ReportKind kind : kinds) {
    std::size_t total = 0;
    std::string shown;
    std::size_t listed = 0;
    for (const Entry& entry : entries_) {
      if (entry.kind != kind) continue;
      total += entry.report ? 1 : entry.more;
      if (listed++ >= examples) continue;
      shown += "    line " + std::to_string(lineOf(entry));
      if (entry.report && !entry.report->xref.empty()) {
        shown += " " + entry.report->xref;
      }
      shown += ": " + textOf(entry) + "\n";
    }
    out += "  " + std::string(gedcom::kindName(kind)) + ": " +
           std::to_string(total) + "\n" + shown;
  }
  return out;
}

}  // namespace gedcom_import
