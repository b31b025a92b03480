#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The command line of pedigree-serve:
//   pedigree-serve [--listen ADDR] [--port N] [--cache MB] [--member NAME]
//                  [--quiet] INPUT
//   pedigree-serve --help | --version
namespace pedigree_serve {

inline constexpr int kDefaultPort = 8357;

struct Options {
  std::string input;
  std::string listen = "127.0.0.1";
  bool listenGiven = false;
  int port = kDefaultPort;  // 0: a free port
  std::size_t cacheBytes = std::size_t{256} << 20;
  std::string member;  // the GEDCOM file of an archive; empty: its only one
  bool quiet = false;
  bool help = false;
  bool version = false;
};

extern const char kUsage[];
extern const char kHelp[];

// The options of `args` (the words after the program name), or nothing with
// a message line in `error` naming the word that is wrong.
std::optional<Options> parseOptions(const std::vector<std::string>& args,
                                    std::string& error);

// True when `address` is one of this machine's loopback addresses.
bool isLoopback(const std::string& address);

}  // namespace pedigree_serve
