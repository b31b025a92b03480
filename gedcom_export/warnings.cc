#include "gedcom_export/warnings.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace gedcom_export {
namespace {

// What the closing line of each kind counts.
constexpr const char* kKindTotals[] = {
    "records past the end of name2.dat",
    "records past the end of indiv2.dat",
    "records past the end of marr2.dat",
    "records past the end of notes2.dat",
    "marriages on chains of persons they do not name",
    "partners left out who are no person of the file",
    "chains that loop",
};

std::string formatted(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::vector<char> text(static_cast<size_t>(size > 0 ? size : 0) + 1);
  std::vsnprintf(text.data(), text.size(), format, args);
  return std::string(text.data(), text.size() - 1);
}

}  // namespace

void Warnings::warn(std::string_view text) {
  std::string line = "paf-export: ";
  line.append(text);
  line.push_back('\n');
  console_.err(line);
}

void Warnings::warnf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formatted(format, args);
  va_end(args);
  warn(text);
}

void Warnings::limitedf(WarningKind kind, const char* format, ...) {
  if (++counts_[static_cast<int>(kind)] > kShownPerKind) return;
  va_list args;
  va_start(args, format);
  const std::string text = formatted(format, args);
  va_end(args);
  warn(text);
}

void Warnings::finish() {
  for (int kind = 0; kind < static_cast<int>(WarningKind::kCount); ++kind) {
    if (counts_[kind] > kShownPerKind) {
      warnf("%u %s in all", counts_[kind], kKindTotals[kind]);
    }
    counts_[kind] = 0;
  }
}

}  // namespace gedcom_export
