#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "living/privacy.h"

// The command line of pedigree-serve:
//   pedigree-serve [--listen ADDR] [--port N] [--cache MB] [--member NAME]
//                  [--living full|names|private] [--living-years N]
//                  [--show-restricted] [--quiet] INPUT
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
  // Who is shown how. Without --living: everything on this machine's own
  // address, living persons private once --listen is given (whatever the
  // address: one of this machine's others may be reached from elsewhere).
  living::Privacy privacy;
  // Not on the command line: a GEDCOM file of more persons than this is
  // served from its index, one ancestry at a time. Tests lower it.
  std::uint32_t largeAbove = 65535;
  bool help = false;
  bool version = false;
};

extern const char kUsage[];
// The text of --help after the usage.
std::string helpText();

// The options of `args` (the words after the program name), or nothing with
// a message line in `error` naming the word that is wrong.
std::optional<Options> parseOptions(const std::vector<std::string>& args,
                                    std::string& error);

// True when `address` is one of this machine's loopback addresses.
bool isLoopback(const std::string& address);

// The warning line of a server listening on an address given: who can read
// it, and what they see of the living (private by default, and how to show
// everything). Empty without --listen, and on a loopback address when
// --living was given.
std::string listeningWarning(const Options& options,
                             const std::string& program);

}  // namespace pedigree_serve
