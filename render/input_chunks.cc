/*
 * Reads a file through one reused buffer of 1 MiB, so a piece handed to the callback is valid only
 * during that call.
 */
#include "render/input_chunks.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/files.h"

namespace render {
namespace {

constexpr size_t kChunk = 1 << 20;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool readChunks(const std::string& path,
                const std::function<void(std::string_view)>& take) {
  if (!platform::isRegularFile(path)) return false;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  std::vector<char> buffer(kChunk);
  while (true) {
    size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
    if (got > 0) take(std::string_view(buffer.data(), got));
    // A short count means end or error, and ferror tells which. A file of exactly 1 MiB takes a
    // second read, which gets 0 bytes and hands on nothing.
    if (got < buffer.size()) return std::ferror(file.get()) == 0;
  }
}

}  // namespace render
