#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Reading a file from its start to its end, whole or in pieces.
namespace platform {

// What a read accepts at the path: anything that can be read to its end (an
// ordinary file, a device, a pipe), or ordinary files only.
enum class FileKinds { kAny, kOrdinaryOnly };

// Reads the file at `path` whole into `bytes`. False, with errno set, when
// it cannot be opened, when a read fails (a directory fails with EISDIR),
// and with kOrdinaryOnly when it is not an ordinary file (errno EISDIR).
// A large file is read into memory that prefers huge pages.
bool readWholeFile(const std::string& path, std::string& bytes,
                   FileKinds accept = FileKinds::kAny);

// Reads the file at `path` from start to end, handing each piece to `take`:
// pieces of `pieceSize` bytes, the last one shorter (a file without bytes
// gives none). Fails as readWholeFile does; pieces handed on before a read
// failed stay handed on.
bool readFileInPieces(const std::string& path, size_t pieceSize,
                      const std::function<void(std::string_view)>& take,
                      FileKinds accept = FileKinds::kAny);

}  // namespace platform
