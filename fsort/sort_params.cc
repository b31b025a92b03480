#include "fsort/sort_params.h"

#include <cstring>
#include <string_view>

namespace fsort {

void initSortParams(SortParams& params) {
  params.inName[0] = '\0';
  params.outName[0] = '\0';
  params.compare = nullptr;
  params.readRec = nullptr;
  params.writeRec = nullptr;
  params.dupCompare = nullptr;
  params.binary = 0;
  params.fixedLen = 0;
  params.maxRecLen = 0;
  params.quiet = 0;
  params.unique = 0;
}

int16_t defCompare(const void* first, const void* second) {
  const char* a = *static_cast<const char* const*>(first);
  const char* b = *static_cast<const char* const*>(second);
  int r = std::strcmp(a, b);  // compares the bytes as unsigned char
  return static_cast<int16_t>((r > 0) - (r < 0));
}

uint16_t defReadLine(platform::FileReader& stream, char* dest,
                     uint16_t maxRecLen) {
  size_t len = stream.getLine(dest, maxRecLen);
  if (len == 0) return 0;
  if (dest[len - 1] == '\n') {
    dest[len - 1] = '\0';
    return static_cast<uint16_t>(len);
  }
  // A piece that fills the limit takes the line end right behind it, so a
  // line of exactly maxRecLen - 1 characters is one record, not two.
  if (len + 1 == maxRecLen && stream.peek() == '\n') stream.get();
  return static_cast<uint16_t>(len + 1);
}

int defWriteLine(platform::FileWriter& stream, const char* record) {
  stream.write(std::string_view(record, std::strlen(record)));
  stream.put('\n');
  return 1;
}

}  // namespace fsort
