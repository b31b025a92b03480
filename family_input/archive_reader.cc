/*
 * Unpacks gzip files with zlib and zip members with minizip, a fixed buffer at a time, into a new
 * file on disk. Both unpackers keep one order: read and write pieces, close the input, whose
 * result can tell of damage the reads did not, and close the output last. An `ok` flag carries the
 * outcome through these steps so that the first reason stays in `why`. Listing a zip also opens
 * members whose names do not settle what they are and looks at their first bytes. A target left
 * half written by a failure stays on disk for the caller to remove.
 */
#include "family_input/archive_reader.h"

#include <unzip.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "family_input/file_look.h"

namespace family_input {
namespace {

// 65536 bytes: the size of the copy buffer in both unpackers and of zlib's own input buffer.
constexpr unsigned kPiece = 1 << 16;

// A new file written piece by piece; every write and the close checked.
class Target {
 public:
  // The "x" makes fopen fail when the path exists, so an existing file is not overwritten. A
  // failed open shows only through opened().
  explicit Target(const std::string& path)
      : path_(path), file_(std::fopen(path.c_str(), "wbx")) {}
  // Closes only what close() did not, and drops the result, so success has to come from close().
  ~Target() {
    if (file_) std::fclose(file_);
  }
  // A copy would hold the same FILE and close it a second time.
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  // Reads the errno left by the constructor's fopen, so it has to be called before anything else
  // can change errno.
  bool opened(std::string& why) const {
    if (!file_) why = "cannot write " + path_ + ": " + std::strerror(errno);
    return file_ != nullptr;
  }
  bool write(const char* bytes, std::size_t size, std::string& why) {
    if (std::fwrite(bytes, 1, size, file_) == size) return true;
    why = "cannot write " + path_ + ": " + std::strerror(errno);
    return false;
  }
  // Closes the file; gives `ok` when it closes, keeping the first reason.
  bool close(bool ok, std::string& why) {
    // Cleared before fclose, so that the destructor does not close it again, even when fclose
    // fails.
    std::FILE* file = std::exchange(file_, nullptr);
    // A target that never opened ends here with `why` untouched; opened() has filled it.
    if (!file) return false;
    // fwrite only fills a buffer, so a full disk may show first when the rest is written out here.
    if (std::fclose(file) == 0) return ok;
    if (ok) why = "cannot write " + path_ + ": " + std::strerror(errno);
    return false;
  }

 private:
  std::string path_;
  std::FILE* file_;
};

struct ZipCloser {
  // unique_ptr does not call this for a null handle, so a failed open is not closed.
  void operator()(void* zip) const { unzClose(zip); }
};
using Zip = std::unique_ptr<void, ZipCloser>;

Zip openZip(const std::string& path, std::string& why) {
  Zip zip(unzOpen64(path.c_str()));
  if (!zip) why = "it looks like a zip archive but cannot be read as one";
  return zip;
}

// Gives "" when the entry cannot be read; listZip then leaves it out through skipped() and does
// not look at `info`.
std::string currentName(void* zip, unz_file_info64& info) {
  char name[4096];
  if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0,
                              nullptr, 0) != UNZ_OK) {
    return {};
  }
  return name;
}

// `end` must be lower case, because only `text` is folded, and only its ASCII letters:
// "FAMILY.GED" ends with ".ged".
bool endsWithNoCase(const std::string& text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    const char c = text[text.size() - end.size() + i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != end[i]) return false;
  }
  return true;
}

// The first bytes of the current member, to tell a GEDCOM file by them.
std::string memberStart(void* zip) {
  if (unzOpenCurrentFile(zip) != UNZ_OK) return {};
  char buffer[kLookBytes];
  const int got = unzReadCurrentFile(zip, buffer, sizeof buffer);
  unzCloseCurrentFile(zip);
  return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : "";
}

// Tests the last path part for "._": in "a/._b" the slash is at 1 and the comparison starts at 2.
// The empty name goes first, since back() needs a character.
bool skipped(const std::string& name) {
  if (name.empty() || name.back() == '/') return true;  // a folder
  if (name.rfind("__MACOSX/", 0) == 0) return true;
  const std::size_t slash = name.rfind('/');
  return name.compare(slash == std::string::npos ? 0 : slash + 1, 2, "._") == 0;
}

}  // namespace

bool gunzipTo(const std::string& gzip, const std::string& target,
              std::string& why) {
  gzFile in = gzopen(gzip.c_str(), "rb");
  if (!in) {
    why = "cannot read " + gzip + ": " + std::strerror(errno);
    return false;
  }
  gzbuffer(in, kPiece);
  Target out(target);
  bool ok = out.opened(why);
  char buffer[kPiece];
  while (ok) {
    const int got = gzread(in, buffer, sizeof buffer);
    if (got < 0) {
      int code = 0;
      why =
          std::string("the gzip file is damaged (") + gzerror(in, &code) + ")";
      ok = false;
    } else if (got == 0) {
      break;
    } else {
      ok = out.write(buffer, static_cast<std::size_t>(got), why);
    }
  }
  // A file cut short reads to its end without an error; its close says so.
  const int closed = gzclose_r(in);
  if (ok && closed != Z_OK) {
    why = closed == Z_BUF_ERROR ? "the gzip file is cut short"
                                : "the gzip file cannot be read to its end";
    ok = false;
  }
  return out.close(ok, why);
}

bool listZip(const std::string& zip, std::vector<ZipMember>& members,
             std::string& why) {
  const Zip archive = openZip(zip, why);
  if (!archive) return false;
  members.clear();
  for (int at = unzGoToFirstFile(archive.get()); at == UNZ_OK;
       at = unzGoToNextFile(archive.get())) {
    unz_file_info64 info;
    ZipMember member;
    member.name = currentName(archive.get(), info);
    if (skipped(member.name)) continue;
    // The cheap name tests come first. Bit 0 of the flags marks an encrypted member, whose bytes
    // tell nothing, so it is not opened; one named *.ged still counts and is refused with a reason
    // by unzipTo.
    member.gedcom =
        endsWithNoCase(member.name, ".ged") ||
        endsWithNoCase(member.name, ".gedcom") ||
        ((info.flag & 1) == 0 && startsLikeGedcom(memberStart(archive.get())));
    members.push_back(std::move(member));
  }
  return true;
}

bool unzipTo(const std::string& zip, const std::string& name,
             const std::string& target, std::string& why) {
  const Zip archive = openZip(zip, why);
  if (!archive) return false;
  // The 1 asks for a case-sensitive match, so `name` must be spelled as listZip gave it.
  if (unzLocateFile(archive.get(), name.c_str(), 1) != UNZ_OK) {
    why = "the archive holds no " + name;
    return false;
  }
  unz_file_info64 info;
  currentName(archive.get(), info);
  if (info.flag & 1) {
    why = name + " is encrypted in the archive; unpack it first";
    return false;
  }
  // Method 0 is a member stored without compression.
  if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) {
    why = name + " is compressed by a method this program cannot read (" +
          std::to_string(info.compression_method) + "); unpack it first";
    return false;
  }
  if (unzOpenCurrentFile(archive.get()) != UNZ_OK) {
    why = name + " cannot be read from the archive";
    return false;
  }
  Target out(target);
  bool ok = out.opened(why);
  char buffer[kPiece];
  while (ok) {
    const int got = unzReadCurrentFile(archive.get(), buffer, sizeof buffer);
    if (got < 0) {
      why = name + " is damaged in the archive";
      ok = false;
    } else if (got == 0) {
      break;
    } else {
      ok = out.write(buffer, static_cast<std::size_t>(got), why);
    }
  }
  // minizip compares the checksum here, and only for a member read to its end, so a wrong one is
  // not known until all bytes are written.
  const int closed = unzCloseCurrentFile(archive.get());
  if (ok && closed != UNZ_OK) {
    why = name + " is damaged in the archive (" +
          (closed == UNZ_CRCERROR ? std::string("its checksum is wrong")
                                  : std::string("it cannot be read whole")) +
          ")";
    ok = false;
  }
  return out.close(ok, why);
}

}  // namespace family_input
