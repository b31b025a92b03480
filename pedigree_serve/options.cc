/*
 * Turns the command line of the server into an Options value, and words the help and the warning
 * about listening. parseOptions has the platform's reader call setOption for each option given,
 * then checks the single operand and settles the privacy mode, which depends on several options
 * together. A failure comes back as an empty result with its reason in `error`. listeningWarning
 * works later from the finished Options, relying on the flags that tell a value the user gave from
 * a default.
 */
#include "pedigree_serve/options.h"

#include <arpa/inet.h>

#include <charconv>

#include "platform/command_line.h"

namespace pedigree_serve {

const char kUsage[] =
    "usage: pedigree-serve [--listen ADDR] [--port N] [--cache MB]\n"
    "                      [--member NAME] [--living full|names|private]\n"
    "                      [--living-years N] [--show-restricted] [--quiet]\n"
    "                      INPUT\n";

namespace {

const char kHelp[] =
    "\n"
    "Serves the charts of a family file as pages for a web browser on this\n"
    "machine: search the persons by name, open a person, read the charts of\n"
    "their cascade as they print, follow the continuation numbers, download\n"
    "the PDF. INPUT is a GEDCOM file (gzipped, or in a zip or .gdz archive,\n"
    "as well) or a folder holding a PAF database; it is read once at start.\n"
    "Stop the server with Ctrl-C.\n"
    "\n"
    "  --listen ADDR  the address to listen on (127.0.0.1); any other lets\n"
    "                 everyone who can reach it read the family file. Given\n"
    "                 --listen, living persons are private unless --living\n"
    "                 says otherwise (--living full shows everything)\n"
    "  --port N       the port (8357); 0 takes a free one\n"
    "  --cache MB     memory kept for cascades already made (256)\n"
    "  --member NAME  the GEDCOM file NAME of an archive that holds several\n"
    "  --quiet        no line but the address to open\n";

}  // namespace

// The privacy options' help comes from the living library, so it goes between this program's own
// options and the closing line. The usage text is left to the caller.
std::string helpText() {
  return std::string(kHelp) + living::kOptionsHelp + "  --help, --version\n";
}

namespace {

// True only if the whole text is a number in the range: "80x", "+80" and an empty text all fail.
// `value` may have been written even on false, so use it only after true.
bool number(const std::string& text, long low, long high, long& value) {
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() &&
         value >= low && value <= high;
}

// Takes numeric addresses only, so "localhost" is refused. The 16 bytes hold the larger, IPv6
// form.
bool isAddress(const std::string& text) {
  unsigned char buffer[16];
  return ::inet_pton(AF_INET, text.c_str(), buffer) == 1 ||
         ::inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

// These are positions in kOptions, so both must keep the same order. The living options have no
// name here because setOption passes them on by their text; keep them after the others.
enum OptionIndex { kListen, kPort, kCache, kQuiet, kMember };
constexpr platform::OptionSpec kOptions[] = {
    {.name = "listen", .takesValue = true},
    {.name = "port", .takesValue = true},
    {.name = "cache", .takesValue = true},
    {.name = "quiet", .letter = 'q'},
    {.name = "member", .takesValue = true},
    living::kLivingOption,
    living::kLivingYearsOption,
    living::kShowRestrictedOption,
};

bool setOption(const platform::GivenOption& given, Options& o,
               std::string& error) {
  const std::string& value = given.value;
  long n = 0;
  // The living library is asked first, by name; only an option it does not know goes on to the
  // comparisons below.
  switch (
      living::takeOption(kOptions[given.index].name, value, o.privacy, error)) {
    case living::OptionTaken::kTaken:
      return true;
    case living::OptionTaken::kRefused:
      return false;
    case living::OptionTaken::kNotOurs:
      break;
  }
  if (given.index == kQuiet) {
    o.quiet = true;
  } else if (given.index == kMember) {
    o.member = value;
  } else if (given.index == kListen) {
    if (!isAddress(value)) {
      error = "--listen takes an IP address, not '" + value + "'";
      return false;
    }
    o.listen = value;
    o.listenGiven = true;
  } else if (given.index == kPort) {
    if (!number(value, 0, 65535, n)) {
      error = "--port takes a number from 0 to 65535, not '" + value + "'";
      return false;
    }
    o.port = static_cast<int>(n);
  } else if (given.index == kCache) {
    if (!number(value, 1, 1 << 20, n)) {
      error = "--cache takes a number of megabytes from 1, not '" + value + "'";
      return false;
    }
    // Megabytes to bytes: 256 becomes 268435456.
    o.cacheBytes = static_cast<std::size_t>(n) << 20;
  }
  return true;
}

// How living persons are shown, for the warning of a server listening on an
// address given.
std::string livingClause(const living::Privacy& privacy) {
  switch (privacy.mode) {
    case living::Mode::kFull:
      return "living persons are shown in full";
    case living::Mode::kNames:
      return "living persons are shown by name only (--living full shows "
             "everything)";
    // Leaves the switch for the wording below, which adds "by default" when no --living was given.
    case living::Mode::kPrivate:
      break;
  }
  return std::string("living persons are private") +
         (privacy.modeGiven ? "" : " by default") +
         " (--living full shows everything)";
}

}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& args,
                                    std::string& error) {
  Options o;
  const auto line = platform::readCommandLine(
      args, {.options = kOptions},
      [&](const platform::GivenOption& given) {
        return setOption(given, o, error);
      },
      error);
  if (!line) return std::nullopt;
  o.help = line->help;
  o.version = line->version;
  // Returns before the operands are counted, so --help works without an INPUT.
  if (o.help || o.version) return o;
  if (line->operands.size() != 1) {
    error =
        line->operands.empty() ? "no INPUT given" : "only one INPUT, please";
    return std::nullopt;
  }
  o.input = line->operands.front();
  // Done after all options are read, so --living may stand before or after --listen. modeGiven
  // stays false, which lets the warning say "by default".
  if (o.listenGiven && !o.privacy.modeGiven) {
    if (o.privacy.showRestricted) {
      error =
          "--show-restricted goes with --living full: given --listen, living "
          "persons are private unless --living says otherwise";
      return std::nullopt;
    }
    o.privacy.mode = living::Mode::kPrivate;
  }
  // Comes last, to judge the mode finally in force.
  if (!living::checkOptions(o.privacy, error)) return std::nullopt;
  return o;
}

bool isLoopback(const std::string& address) {
  unsigned char v4[4];
  // inet_pton writes the first octet first, so all of 127.x.x.x counts, such as 127.0.0.2.
  if (::inet_pton(AF_INET, address.c_str(), v4) == 1) return v4[0] == 127;
  return address == "::1";
}

std::string listeningWarning(const Options& options,
                             const std::string& program) {
  const bool loopback = isLoopback(options.listen);
  if (!options.listenGiven || (loopback && options.privacy.modeGiven)) {
    return {};
  }
  std::string line =
      program + ": warning: listening on " + options.listen + ": ";
  if (!loopback) {
    line += "anyone who can reach that address can read the family file; ";
  }
  return line + livingClause(options.privacy) + "\n";
}

}  // namespace pedigree_serve
