#include "pedigree_serve/options.h"

#include <arpa/inet.h>

#include <charconv>

namespace pedigree_serve {

const char kUsage[] =
    "usage: pedigree-serve [--listen ADDR] [--port N] [--cache MB] [--quiet] "
    "INPUT\n";

const char kHelp[] =
    "\n"
    "Serves the charts of a family file as pages for a web browser on this\n"
    "machine: search the persons by name, open a person, read the charts of\n"
    "their cascade as they print, follow the continuation numbers, download\n"
    "the PDF. INPUT is a GEDCOM file or a folder holding a PAF database; it is\n"
    "read once at start. Stop the server with Ctrl-C.\n"
    "\n"
    "  --listen ADDR  the address to listen on (127.0.0.1); any other lets\n"
    "                 everyone who can reach it read the family file\n"
    "  --port N       the port (8357); 0 takes a free one\n"
    "  --cache MB     memory kept for cascades already made (256)\n"
    "  --quiet        no line but the address to open\n"
    "  --help, --version\n";

namespace {

bool number(const std::string& text, long low, long high, long& value) {
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() &&
         value >= low && value <= high;
}

bool isAddress(const std::string& text) {
  unsigned char buffer[16];
  return ::inet_pton(AF_INET, text.c_str(), buffer) == 1 ||
         ::inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

// The word after option `name`, or nothing with `error` set.
const std::string* valueOf(const std::vector<std::string>& args, size_t& i,
                           std::string& error) {
  if (i + 1 >= args.size()) {
    error = args[i] + " needs a value";
    return nullptr;
  }
  return &args[++i];
}

bool setValue(const std::string& name, const std::string& value, Options& o,
              std::string& error) {
  long n = 0;
  if (name == "--listen") {
    if (!isAddress(value)) {
      error = "--listen takes an IP address, not '" + value + "'";
      return false;
    }
    o.listen = value;
    o.listenGiven = true;
  } else if (name == "--port") {
    if (!number(value, 0, 65535, n)) {
      error = "--port takes a number from 0 to 65535, not '" + value + "'";
      return false;
    }
    o.port = static_cast<int>(n);
  } else if (name == "--cache") {
    if (!number(value, 1, 1 << 20, n)) {
      error = "--cache takes a number of megabytes from 1, not '" + value +
              "'";
      return false;
    }
    o.cacheBytes = static_cast<std::size_t>(n) << 20;
  }
  return true;
}

}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& args,
                                    std::string& error) {
  Options o;
  std::vector<std::string> inputs;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--help") {
      o.help = true;
    } else if (word == "--version") {
      o.version = true;
    } else if (word == "--quiet") {
      o.quiet = true;
    } else if (word == "--listen" || word == "--port" || word == "--cache") {
      const std::string* value = valueOf(args, i, error);
      if (!value || !setValue(word, *value, o, error)) return std::nullopt;
    } else if (word.size() > 1 && word[0] == '-' && word != "--") {
      error = "unknown option '" + word + "'";
      return std::nullopt;
    } else {
      if (word == "--" && i + 1 < args.size()) {
        inputs.insert(inputs.end(), args.begin() + i + 1, args.end());
        break;
      }
      inputs.push_back(word);
    }
  }
  if (o.help || o.version) return o;
  if (inputs.size() != 1) {
    error = inputs.empty() ? "no INPUT given" : "only one INPUT, please";
    return std::nullopt;
  }
  o.input = inputs.front();
  return o;
}

bool isLoopback(const std::string& address) {
  unsigned char v4[4];
  if (::inet_pton(AF_INET, address.c_str(), v4) == 1) return v4[0] == 127;
  return address == "::1";
}

}  // namespace pedigree_serve
