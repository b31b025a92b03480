#include "pedigree_pdf/pdf_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "family_file/chart_making.h"
#include "family_file/drawing.h"
#include "family_file/family.h"
#include "family_file/keeping.h"
#include "family_file/kinship.h"
#include "family_file/large_family.h"
#include "family_input/file_look.h"
#include "gedcom_index/judgement.h"
#include "living/tally.h"
#include "pedigree_pdf/progress.h"
#include "platform/counted.h"
#include "platform/fatal.h"
#include "platform/file_replacement.h"
#include "platform/files.h"
#include "platform/private_dir.h"
#include "platform/stop_signals.h"
#include "platform/visible_text.h"
#include "render/monospace_font.h"
#ifdef PEDIGREE_TYPESET
#include "typeset/typeset_document.h"
#endif

namespace pedigree_pdf {
namespace {

namespace stdfs = std::filesystem;

constexpr const char* kProgram = "pedigree-pdf";
constexpr std::size_t kListed = 20;

[[noreturn]] void refuse(const std::string& message) {
  platform::fail(1, std::string(kProgram) + ": " + message + "\n");
}

std::string cannotWrite(const std::string& path, int error) {
  return "cannot write " + path + ": " + std::strerror(error);
}

// OUTPUT must be a file that can be written beside: not a folder, not the
// input, in a folder that exists and takes new files.
void checkOutput(const Options& options) {
  struct stat info;
  if (::stat(options.output.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    refuse(options.output + " is a folder");
  }
  if (platform::sameFile(options.input, options.output)) {
    refuse(options.output + " is the input file");
  }
  // A swapped INPUT and OUTPUT must not turn a family file into a PDF.
  std::string start;
  if (!options.force && ::stat(options.output.c_str(), &info) == 0 &&
      info.st_size > 0 && family_input::readStart(options.output, start) &&
      family_input::lookOf(start) != family_input::Look::kPdf) {
    const family_input::Look look = family_input::lookOf(start);
    refuse(options.output + " exists and is not a PDF (it looks like " +
           (look == family_input::Look::kText
                ? std::string(family_input::startsLikeGedcom(start)
                                  ? "a GEDCOM file"
                                  : "text")
                : family_input::describe(look, start)) +
           "); give --force to replace it");
  }
  const stdfs::path folder = stdfs::path(options.output).parent_path();
  const std::string where = folder.empty() ? "." : folder.string();
  if (::stat(where.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    refuse("cannot write " + options.output + ": no folder " + where);
  }
  if (::access(where.c_str(), W_OK | X_OK) != 0) {
    refuse("cannot write " + options.output + ": " + std::strerror(errno));
  }
}

std::string describe(const person_search::PersonEntry& person) {
  return platform::visibleText(person.xref + "  RIN " +
                               std::to_string(person.rin) + "  " +
                               person.listing);
}

// "No person matches WHO", and the names that come nearest to it.
std::string noMatch(const std::string& who,
                    const std::vector<std::string>& nearest) {
  std::string message = "No person matches \"" + who + "\"";
  if (!nearest.empty()) message += ". " + person_search::didYouMean(nearest);
  return message;
}

// The persons nearest to WORDS, each as "Name (@I1@)", made safe for a
// terminal.
std::vector<std::string> nearestOf(const person_search::Directory& people,
                                   const std::string& words) {
  std::vector<std::string> named;
  for (const person_search::PersonEntry* person : people.nearest(words)) {
    named.push_back(
        platform::visibleText(person->name + " (" + person->xref + ")"));
  }
  return named;
}

std::vector<std::string> nearestOf(const gedcom_index::FileIndex& index,
                                   const gedcom_index::Judgement& judged,
                                   const std::string& words) {
  std::vector<std::string> named;
  for (const std::uint32_t person : index.nearest(words, &judged)) {
    // A listing's name ends where its events begin, at two blanks.
    const std::string listing = judged.listing(person);
    named.push_back(
        platform::visibleText(listing.substr(0, listing.find("  ")) + " (" +
                              index.xrefOf(person) + ")"));
  }
  return named;
}

// Ends the command for WHO that `count` persons match, listing the first
// kListed of them (the line of each from `line`).
[[noreturn]] void refuseSeveral(
    const std::string& who, std::size_t count,
    const std::function<std::string(std::size_t)>& line) {
  std::string message =
      std::to_string(count) + " persons match \"" + who + "\":\n";
  for (std::size_t i = 0; i < count && i < kListed; ++i) {
    message += "  " + line(i) + "\n";
  }
  if (count > kListed) {
    message += "  and " + std::to_string(count - kListed) + " more\n";
  }
  message +=
      "Give the cross-reference (--person @I58@) or add a year of birth or "
      "death (--person \"" +
      who + " 1850\").";
  refuse(message);
}

// The one person WHO names; ends the command when none or several do.
const person_search::PersonEntry& onePerson(
    const person_search::Directory& people, const std::string& who) {
  const auto found = people.resolve(who);
  if (found.empty()) refuse(noMatch(who, nearestOf(people, who)));
  if (found.size() == 1) return *found.front();
  refuseSeveral(who, found.size(),
                [&](std::size_t i) { return describe(*found[i]); });
}

void warn(const family_file::Family& family, platform::Console& console) {
  for (const std::string& warning : family.warnings) {
    console.err(std::string(kProgram) + ": warning: " + warning + "\n");
  }
}

// The one person of a large file's index that WHO names; ends the command
// when none or several do, as onePerson does. Only what is shown of a
// person finds and lists them.
std::uint32_t onePersonOf(const gedcom_index::FileIndex& index,
                          const gedcom_index::Judgement& judged,
                          const std::string& who) {
  const auto found = index.resolve(who, &judged);
  if (found.empty()) refuse(noMatch(who, nearestOf(index, judged, who)));
  if (found.size() == 1) return found.front();
  refuseSeveral(who, found.size(), [&](std::size_t i) {
    return index.xrefOf(found[i]) + "  " + judged.listing(found[i]);
  });
}

// The path that a GEDCOM INPUT is read from, unpacked into `work` when it
// is compressed (openFamily then finds it there); a folder as it stands.
std::string readPath(const Options& options, const std::string& work) {
  return family_file::readablePath(options.input, work, options.member,
                                   kProgram);
}

// The family that the charts are made from, and in `who` the person of
// chart 1 in it: the whole file, or for a GEDCOM file of more persons than
// a PAF database holds the ancestry of the one person --person names. The
// persons of the file go to `filePersons`.
family_file::Family openForCharts(const Options& options,
                                  const std::string& work, std::string& who,
                                  std::size_t& filePersons) {
  who = options.person.empty() ? "1" : options.person;
  auto index = platform::namingProgram(kProgram, [&] {
    return family_file::indexIfLarge(readPath(options, work), work);
  });
  if (!index) {
    family_file::Family family = family_file::openFamily(
        options.input, work, kProgram, options.member, options.privacy);
    filePersons = family.people.persons().size();
    return family;
  }
  filePersons = index->personCount();
  if (options.person.empty()) {
    refuse(options.input + " holds " + std::to_string(filePersons) +
           " persons, more than one PAF database holds: give --person WHO "
           "(--find WORDS lists them)");
  }
  // Who is living is judged on the whole file, not on the ancestry alone:
  // for a search, everyone, as it finds persons only by what is shown of
  // them; for a cross-reference, which names its person whoever they are,
  // the ancestry's persons alone.
  if (const std::uint32_t person =
          index->personOfCrossReference(options.person);
      person != gedcom_index::kNoPerson) {
    who = index->xrefOf(person);
    return family_file::openAncestry(*index, person, options.input, work,
                                     kProgram, options.privacy);
  }
  const gedcom_index::Judgement judged(*index, options.privacy);
  // The listings of a refusal are read from the file again.
  const std::uint32_t person = platform::namingProgram(
      kProgram, [&] { return onePersonOf(*index, judged, options.person); });
  who = index->xrefOf(person);
  return family_file::openAncestry(*index, person, options.input, work,
                                   kProgram, &judged);
}

// When a search finds nobody, the names nearest to it, if any are.
void offerNearest(const std::string& words,
                  const std::vector<std::string>& nearest,
                  platform::Console& console) {
  if (nearest.empty()) return;
  console.err(std::string(kProgram) + ": " + noMatch(words, nearest) + "\n");
}

int find(const Options& options, platform::Console& console) {
  platform::StopSignals stops;
  const platform::PrivateDir work(kProgram, stops);
  const std::string gedcom = readPath(options, work.path());
  if (const auto index = platform::namingProgram(kProgram, [&] {
        return family_file::indexIfLarge(gedcom, work.path());
      })) {
    // No RINs: a large file's persons have none until one ancestry is made.
    // The listings are read from the file again, which may have changed.
    return platform::namingProgram(kProgram, [&] {
      const gedcom_index::Judgement judged(*index, options.privacy);
      const auto found = index->find(options.find, &judged);
      stops.flag().throwIfRaised();
      for (const std::uint32_t person : found) {
        console.out(platform::visibleText(index->xrefOf(person)) + "\t" +
                    platform::visibleText(judged.listing(person)) + "\n");
      }
      if (found.empty()) {
        offerNearest(options.find, nearestOf(*index, judged, options.find),
                     console);
      }
      return found.empty() ? 1 : 0;
    });
  }
  const family_file::Family family = family_file::openFamily(
      options.input, work.path(), kProgram, options.member, options.privacy);
  warn(family, console);
  const auto found = family.people.find(options.find);
  // A stop during the import answers nothing.
  stops.flag().throwIfRaised();
  for (const person_search::PersonEntry* person : found) {
    // The line of xrefs.txt, its fields made safe for a terminal.
    console.out(std::to_string(person->rin) + "\t" +
                platform::visibleText(person->xref) + "\t" +
                platform::visibleText(person->listing) + "\n");
  }
  if (found.empty()) {
    offerNearest(options.find, nearestOf(family.people, options.find), console);
  }
  return found.empty() ? 1 : 0;
}

void render(const Options& options, const family_file::Charts& charts,
            const std::string& target, platform::StopSignals& stops,
            platform::Console& console) {
  family_file::DrawRequest request;
  request.report = charts.report;
  if (options.index) request.index = charts.index;
  request.output = target;
  request.pngDir = options.pngDir;
  request.a4 = options.paper == "a4";
  request.stops = &stops;
  const render::MonospaceFont font;
  family_file::drawCharts(
      request, font, kProgram,
      [&console](const std::string& warning) { console.err(warning); });
}

std::string personText(const person_search::PersonEntry& person) {
  return platform::visibleText(person.name + " (" + person.xref + ")");
}

// A --spouse who was never the person's partner still stands beside them,
// but the user hears what the two are to each other.
void warnUnlessPartners(const family_file::Family& family,
                        const person_search::PersonEntry& person,
                        const person_search::PersonEntry& spouse,
                        platform::Console& console) {
  const family_file::Kinship kinship =
      family_file::kinshipOf(family, person.rin, spouse.rin);
  if (kinship == family_file::Kinship::kPartner) return;
  const std::string what =
      kinship == family_file::Kinship::kNone
          ? " is not a partner of " + personText(person)
          : " is " + std::string(family_file::kinshipWords(kinship)) + " of " +
                personText(person) + ", not a partner";
  console.err(std::string(kProgram) + ": warning: --spouse " +
              personText(spouse) + what +
              "; the charts are drawn with that spouse all the same\n");
}

#ifdef PEDIGREE_TYPESET
using Typesetting = typeset::TypesetSession;
#else
struct Typesetting {
  void add(const family_file::ChartRecord&) {}
  void finish() {}
};
#endif

// The typeset charts, begun before the run so that each chart is laid out
// as soon as the run has made it; none for the printer's pages.
// A GEDCOM file's own text is read again from `gedcom` (none for a PAF
// folder, or for the ancestry taken out of a file too large to read whole).
std::unique_ptr<Typesetting> startTypesetting(const Options& options,
                                              const family_file::Family& family,
                                              const std::string& gedcom,
                                              const std::string& target,
                                              platform::StopSignals& stops) {
  if (options.style == "printer") return nullptr;
#ifdef PEDIGREE_TYPESET
  typeset::TypesetRequest request;
  request.output = target;
  request.a4 = options.paper == "a4";
  request.index = options.index;
  request.rins = options.chart.rins;
  request.notes = options.chart.notes;
  request.pngDir = options.pngDir;
  request.gedcom = gedcom;
  request.stop = &stops.flag();
  return std::make_unique<Typesetting>(family, request, kProgram);
#else
  (void)family, (void)gedcom, (void)target, (void)stops;
  refuse("this pedigree-pdf was built without Pango: give --style printer");
#endif
}

int makePdf(const Options& options, platform::Console& console) {
  checkOutput(options);
  // Every work file below is registered with the stop handling as it is
  // made; the stages look at its flag between charts and pages.
  platform::StopSignals stops;
  const platform::PrivateDir work(kProgram, stops);
  Progress progress(console, !options.quiet && Progress::onTerminal());
  progress.show("reading " + options.input, true);
  std::string who;
  std::size_t filePersons = 0;
  const family_file::Family family =
      openForCharts(options, work.path(), who, filePersons);
  stops.flag().throwIfRaised();
  warn(family, console);

  const person_search::PersonEntry& person = onePerson(family.people, who);
  family_file::ChartRequest request = options.chart;
  request.rin = person.rin;
  const person_search::PersonEntry* spouse = nullptr;
  if (options.spouse == "none") {
    request.spouse = 0;
  } else if (!options.spouse.empty()) {
    spouse = &onePerson(family.people, options.spouse);
    warnUnlessPartners(family, person, *spouse, console);
  } else if (const uint16_t partner =
                 family_file::firstPartner(family, person.rin)) {
    spouse = family.people.byRin(partner);
  }
  if (spouse) request.spouse = spouse->rin;
  request.stop = &stops.flag();

  // The PDF goes under a work name beside OUTPUT until it is whole.
  platform::FileReplacement output(options.output);
  output.registerWith(stops);
  if (!output.open()) refuse(cannotWrite(options.output, output.error()));
  const std::string target =
      output.direct() ? options.output : output.workPath();
  const bool whole = filePersons == family.people.persons().size();
  const std::unique_ptr<Typesetting> typesetting = startTypesetting(
      options, family,
      family.imported && whole ? readPath(options, work.path()) : "", target,
      stops);

  progress.show("making charts", true);
  const family_file::Charts charts = family_file::makeCharts(
      family, request, family.database, kProgram,
      [&, made = 0](const family_file::ChartRecord& chart) mutable {
        progress.show("charts made: " + std::to_string(++made));
        if (typesetting) typesetting->add(chart);
      });
  stops.flag().throwIfRaised();
  progress.show(
      "drawing " + platform::counted(charts.charts, "chart", "charts"), true);
  if (typesetting) {
    typesetting->finish();
  } else {
    render(options, charts, target, stops, console);
  }
  progress.clear();
  if (!options.keepDir.empty()) {
    family_file::keepRun(family, charts, options.keepDir, kProgram, &stops);
  }
  stops.complete([&] {
    if (!output.commit()) refuse(cannotWrite(options.output, output.error()));
  });

  if (!options.quiet) {
    std::string summary = std::string(kProgram) + ": " + options.input + ": " +
                          platform::counted(filePersons, "person", "persons") +
                          "\n";
    summary += std::string(kProgram) + ": " +
               living::summaryLine(family.tally, family.privacy) + "\n";
    if (filePersons != family.people.persons().size()) {
      summary += std::string(kProgram) + ": the charts are made from the " +
                 std::to_string(family.people.persons().size()) +
                 " persons of the ancestry of " + person.xref +
                 " (RINs of its own database)\n";
    }
    if (!family.losses.empty()) {
      summary +=
          std::string(kProgram) + ": " +
          platform::counted(family.losses.size(),
                            "thing did not fit or was mended",
                            "things did not fit or were mended") +
          (options.keepDir.empty() ? " (give --keep DIR for the list)\n"
                                   : " (all of them in " + options.keepDir +
                                         "/import-report.txt)\n");
    }
    summary += std::string(kProgram) + ": the charts of " + personText(person) +
               (spouse ? " with " + personText(*spouse) : "") + "\n";
    summary += std::string(kProgram) + ": " +
               platform::counted(charts.charts, "chart", "charts") +
               " written to " + options.output + "\n";
    console.err(summary);
  }
  return 0;
}

}  // namespace

int runPdfCommand(const Options& options, platform::Console& console) {
  return options.finding ? find(options, console) : makePdf(options, console);
}

}  // namespace pedigree_pdf
