#include "pedigree_serve/serve_command.h"

#include <malloc.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "family_file/family.h"
#include "family_file/large_family.h"
#include "pedigree_serve/http_server.h"
#include "pedigree_serve/indexed_family.h"
#include "pedigree_serve/site.h"
#include "platform/counted.h"
#include "platform/fatal.h"
#include "platform/private_dir.h"
#include "platform/stop_signals.h"

namespace pedigree_serve {
namespace {

constexpr const char* kProgram = "pedigree-serve";

// The path that a GEDCOM INPUT is read from, unpacked into `work` when it
// is compressed (openFamily then finds it there); a folder as it stands.
std::string readPath(const Options& options, const std::string& work) {
  return family_file::readablePath(options.input, work, options.member,
                                   kProgram);
}

std::string urlHost(const std::string& address) {
  return address.find(':') != std::string::npos ? "[" + address + "]" : address;
}

}  // namespace

int runServeCommand(const Options& options, platform::Console& console) {
  // Many worker threads would each keep an allocation arena of their own,
  // holding memory that the cache has given up; a few shared ones keep the
  // process near the cache's bound.
  ::mallopt(M_ARENA_MAX, 4);
  // What the stop handler uses once the server serves; made before the stop
  // handling, so that they outlive it.
  HttpServer* running = nullptr;
  std::mutex mutex;
  bool stopped = false;
  // Until the server serves, a stop ends the start as it ends pedigree-pdf:
  // nothing is said, the work folder goes, and the status is the stop's.
  platform::StopSignals stops;
  const platform::PrivateDir work(kProgram, stops);
  // A file that one PAF database holds is opened whole, so that a person's
  // RIN is the same on every cascade; a larger one is served from its
  // index, one person's ancestry at a time.
  std::optional<family_file::Family> family;
  std::unique_ptr<FamilySource> source;
  const std::string readable = readPath(options, work.path());
  // The GEDCOM file whose own texts the typeset charts show: none for a PAF
  // folder, or for a file served one ancestry at a time.
  std::string gedcom;
  if (auto index = platform::namingProgram(kProgram, [&] {
        return family_file::indexIfLarge(readable, work.path(),
                                         options.largeAbove);
      })) {
    stops.flag().throwIfRaised();
    index->prepareSearch();  // the first search is as quick as the others
    source = indexedFamily(std::move(index), options.input, work.path(),
                           kProgram, options.privacy);
  } else {
    family = family_file::openFamily(options.input, work.path(), kProgram,
                                     options.member, options.privacy);
    stops.flag().throwIfRaised();
    family->people.prepare();  // the first search is as quick as the others
    for (const std::string& warning : family->warnings) {
      console.err(std::string(kProgram) + ": warning: " + warning + "\n");
    }
    source = wholeFamily(*family);
    if (family->imported) gedcom = readable;
  }
  stops.flag().throwIfRaised();
  const std::size_t persons = source->persons();
  const bool byAncestry = source->byAncestry();
  const std::string livingSummary = source->livingSummary();
  // The import's buffers are freed: their memory goes back to the system
  // rather than stay in the heap for the whole life of the server.
  ::malloc_trim(0);
  Site site(std::move(source), work.path(), options.cacheBytes, kProgram,
            &stops.flag(), gedcom);
  site.warmUp();
  HttpServer server(site, options.listen);
  const int port = server.bind(options.port);
  if (port < 0) {
    platform::fail(1, std::string(kProgram) + ": cannot listen on " +
                          urlHost(options.listen) + ":" +
                          std::to_string(options.port) + ": " +
                          std::strerror(errno ? errno : EADDRINUSE) + "\n");
  }
  // From here on a stop ends the serving, and the server ends its own way.
  stops.uninterrupted([&] {
    stops.flag().throwIfRaised();
    stops.handleStops([&](int) {
      std::lock_guard<std::mutex> lock(mutex);
      stopped = true;
      if (running) running->stop();
    });
  });
  if (const std::string warning = listeningWarning(options, kProgram);
      !warning.empty()) {
    console.err(warning);
  }
  if (!options.quiet) {
    console.err(std::string(kProgram) + ": " + options.input + ": " +
                platform::counted(persons, "person", "persons") + "\n");
    console.err(std::string(kProgram) + ": " + livingSummary + "\n");
    if (byAncestry) {
      console.err(std::string(kProgram) +
                  ": more than one PAF database holds: each person's charts "
                  "are made from the database of their ancestry (RINs of its "
                  "own database)\n");
    }
  }
  // A server on every address is opened through the loopback one.
  const std::string shown = options.listen == "0.0.0.0" ? "127.0.0.1"
                            : options.listen == "::"    ? "::1"
                                                        : options.listen;
  console.out("Open http://" + urlHost(shown) + ":" + std::to_string(port) +
              "/ in your browser\n");
  console.flush();
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (stopped) return 0;
    running = &server;
  }
  const bool served = server.serve();
  {
    std::lock_guard<std::mutex> lock(mutex);
    running = nullptr;
    if (!served && !stopped) {
      platform::fail(1, std::string(kProgram) + ": the server stopped: " +
                            std::strerror(errno) + "\n");
    }
  }
  return 0;
}

}  // namespace pedigree_serve
