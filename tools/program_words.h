#pragma once

#include <cstdio>
#include <cstring>

// The words every command of the project answers as its whole first word:
// --help prints the usage and options on standard output, --version the
// program's name and the project's version.
namespace tools {

inline constexpr int kNotAProgramWord = -1;

// The exit status after answering argv[1] when it is --help or --version: 0,
// or 1 when standard output cannot be written. kNotAProgramWord for any
// other first word, which is left to the caller's own parsing.
inline int answerProgramWord(int argc, char** argv, const char* name,
                             const char* help) {
  if (argc < 2) return kNotAProgramWord;
  if (std::strcmp(argv[1], "--help") == 0) {
    std::fputs(help, stdout);
  } else if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s\n", name, PEDIGREE_VERSION);
  } else {
    return kNotAProgramWord;
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace tools
