// paf-import: a GEDCOM file into a PAF database.
#include <cstdio>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "gedcom_import/import_command.h"
#include "gedcom_import/options.h"

namespace {

// The import holds buffers of many MB in turn: the file and its tree, then,
// once those are freed, the notes and the bytes of each output file. By
// default glibc maps every large buffer afresh and unmaps it when freed, so
// the kernel maps and zeroes new pages for each; kept in the heap instead,
// freed memory is reused by the buffers that follow. The peak stays the same.
void keepFreedMemoryForReuse() {
#ifdef __GLIBC__
  constexpr int kLarge = 32 << 20;  // the most glibc takes for the first
  mallopt(M_MMAP_THRESHOLD, kLarge);
  mallopt(M_TRIM_THRESHOLD, kLarge);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  using namespace gedcom_import;
  keepFreedMemoryForReuse();
  Options options;
  std::string error;
  if (!parseOptions(std::vector<std::string>(argv + 1, argv + argc), options,
                    error)) {
    std::fprintf(stderr, "paf-import: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("paf-import %s\n", PEDIGREE_VERSION);
    return 0;
  }
  try {
    std::fputs(runImport(options).c_str(), stderr);
    return 0;
  } catch (const platform::FatalError& refused) {
    std::fputs(refused.message.c_str(), stderr);
    return platform::exitStatus(refused.status);
  }
}
