#pragma once

#include <string>

namespace platform {

// True when something exists at `path` (any kind of file: only existence is
// asked).
bool pathExists(const std::string& path);

// True when `path` names an ordinary file (or a link to one).
bool isRegularFile(const std::string& path);

// True when there is an entry at `path`, a link that leads nowhere included
// (the link itself is asked about, not its target).
bool entryExists(const std::string& path);

// True when the entry at `path` is a folder itself (not a link to one).
bool isFolderEntry(const std::string& path);

// True when both paths name one existing file (links followed): writing one
// would destroy the other.
bool sameFile(const std::string& a, const std::string& b);

// Deletes a file by name; returns 0, or -1 with errno set.
int removeFile(const std::string& path);

// The path of `name` inside `dir`, joined with "/"; an empty `dir` is the
// current directory.
std::string joinPath(const std::string& dir, const std::string& name);

}  // namespace platform
