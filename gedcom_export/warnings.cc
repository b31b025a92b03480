#include "gedcom_export/warnings.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace gedcom_export {

void Warnings::warn(std::string_view text) {
  ++count_;
  std::string line = "paf-export: ";
  line.append(text);
  line.push_back('\n');
  console_.err(line);
}

void Warnings::warnf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::vector<char> text(static_cast<size_t>(size > 0 ? size : 0) + 1);
  std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  warn(std::string_view(text.data(), text.size() - 1));
}

void Warnings::missingRecord(int file, const char* fileName, unsigned record) {
  if (file < 0 || file >= kFiles) return;
  missingNames_[file] = fileName;
  if (++missing_[file] <= kShownPerFile) {
    warnf("%s: record %u lies past the end of the file; read as zeros",
          fileName, record);
  }
}

void Warnings::finish() {
  for (int file = 0; file < kFiles; ++file) {
    if (missing_[file] <= kShownPerFile) continue;
    warnf("%s: %u records past the end of the file in all", missingNames_[file],
          missing_[file]);
    missing_[file] = 0;
  }
}

}  // namespace gedcom_export
