// Living persons kept private by the site: on a family opened whole and on
// a large file served from its index, no page, search, list, printer file
// or PDF holds what the rule hides; and the server listening on an address
// given hides them unless told otherwise.
#include <arpa/inet.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "family_file/family.h"
#include "family_file/large_family.h"
#include "gedcom_import/import.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "http/client.h"
#include "living/marks.h"
#include "paf/file_table.h"
#include "pedigree_serve/indexed_family.h"
#include "pedigree_serve/options.h"
#include "pedigree_serve/site.h"
#include "render/library_caches.h"
#include "tests/support/living_family.h"
#include "tests/support/program_runner.h"
#include "tests/support/stopped_run.h"
#include "tests/support/temp_dir.h"

namespace pedigree_serve {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing_support::TempDir;

constexpr const char* kXrefs[] = {"@I1@", "@I2@", "@I3@", "@I4@",
                                  "@I5@", "@I6@", "@I7@", "@I8@"};

living::Privacy privacyOf(living::Mode mode) {
  living::Privacy privacy;
  privacy.mode = mode;
  privacy.modeGiven = true;
  return privacy;
}

// The text of a PDF, as pdftotext reads it.
std::string pdfText(const TempDir& dir, const std::string& bytes) {
  dir.write("charts.pdf", bytes);
  const std::string command =
      "pdftotext -q '" + dir.file("charts.pdf") + "' - 2>/dev/null";
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
      text.append(buffer, n);
    }
    ::pclose(pipe);
  }
  return text;
}

// Where the site's family comes from: a GEDCOM file opened whole, a PAF
// folder that paf-import wrote of it with everything shown (--living full
// --show-restricted, its restricted.txt beside it), or the GEDCOM
// file served from its index (the bound of one database lowered below its
// eight persons).
enum class From { kGedcom, kFolder, kIndex };
constexpr From kEveryWay[] = {From::kGedcom, From::kFolder, From::kIndex};
const char* nameOf(From from) {
  return from == From::kGedcom   ? "GEDCOM file"
         : from == From::kFolder ? "PAF folder"
                                 : "large file";
}

// The site of the living family under `privacy`.
struct LivingSite {
  LivingSite(const living::Privacy& privacy, From from) {
    files.write("family.ged", testing_support::kLivingFamily);
    ::mkdir(files.file("work").c_str(), 0700);
    std::string path = files.file("family.ged");
    if (from == From::kFolder) {
      ::mkdir(files.file("paf").c_str(), 0700);
      gedcom_import::ImportChoices everything;
      everything.privacy.showRestricted = true;
      const gedcom_import::Import all = gedcom_import::importGedcomText(
          testing_support::kLivingFamily, "family.ged", everything);
      for (int n = 0; n < paf::kPafFileCount; ++n) {
        files.write(std::string("paf/") + paf::kPafFiles[n].name,
                    all.fileBytes(n));
      }
      files.write("paf/xrefs.txt", all.xrefsText());
      files.write(std::string("paf/") + living::kMarksFileName,
                  living::marksText(all.marks()));
      path = files.file("paf");
    }
    std::unique_ptr<FamilySource> source;
    if (from == From::kIndex) {
      auto index = family_file::indexIfLarge(path, files.path(), 3);
      EXPECT_NE(nullptr, index);
      source = indexedFamily(std::move(index), path, files.file("work"),
                             "pedigree-serve", privacy);
    } else {
      ::mkdir(files.file("open").c_str(), 0700);
      family = std::make_unique<family_file::Family>(family_file::openFamily(
          path, files.file("open"), "pedigree-serve", {}, privacy));
      source = wholeFamily(*family);
    }
    summary = source->livingSummary();
    site = std::make_unique<Site>(std::move(source), files.file("work"),
                                  64 << 20, "pedigree-serve");
  }
  ~LivingSite() {
    site.reset();
    render::LibraryCaches caches;  // the font's caches go with the site
  }

  Reply get(const std::string& path, const Query& query = {}) {
    return site->answer(path, query);
  }
  // A page without its chart pictures' drawing, whose coordinates would
  // match any number; their links' titles, the words they hold, stay.
  static std::string withoutDrawings(std::string page) {
    for (std::size_t at = page.find("<svg"); at != std::string::npos;
         at = page.find("<svg", at)) {
      const std::size_t end = page.find("</svg>", at);
      if (end == std::string::npos) break;
      std::string titles;
      for (std::size_t t = page.find("<title>", at); t < end;
           t = page.find("<title>", t + 1)) {
        titles += page.substr(t, page.find("</title>", t) - t) + "\n";
      }
      page.replace(at, end + 6 - at, titles);
      at += titles.size();
    }
    return page;
  }
  // A reply's text: its body, or the text of the file it sends.
  std::string textOf(const Reply& reply) {
    if (!reply.file) return withoutDrawings(reply.body);
    const std::string bytes = reply.file->read(0, reply.file->size());
    return reply.type == "application/pdf" ? pdfText(files, bytes) : bytes;
  }

  // Every page and file the site has of the family, and the searches for
  // each hidden word, as one text.
  std::string everything() {
    std::string all = get("/").body + get("/report", {{"page", "1"}}).body;
    for (const char* xref : kXrefs) {
      const std::string person = std::string("/person/") + xref;
      for (const char* tail : {"", "/index", "/charts", "/pedigree.rpt"}) {
        all += textOf(get(person + tail));
      }
      const Reply pdf = get(person + "/charts.pdf");
      EXPECT_EQ(200, pdf.status) << xref;
      all += pdf.download + "\n" + textOf(pdf);
    }
    return all;
  }

  TempDir files;
  std::unique_ptr<family_file::Family> family;
  std::string summary;  // the line of the living at the start
  std::unique_ptr<Site> site;
};

std::vector<std::string> hiddenWords() {
  std::vector<std::string> words;
  for (const auto& list :
       {std::vector<const char*>(std::begin(testing_support::kLivingDetails),
                                 std::end(testing_support::kLivingDetails)),
        std::vector<const char*>(std::begin(testing_support::kLivingNames),
                                 std::end(testing_support::kLivingNames)),
        std::vector<const char*>(
            std::begin(testing_support::kRestrictedWords),
            std::end(testing_support::kRestrictedWords))}) {
    words.insert(words.end(), list.begin(), list.end());
  }
  return words;
}

TEST(LivingSite, APrivateFamilyShowsNothingOfTheLiving) {
  for (const From from : kEveryWay) {
    SCOPED_TRACE(nameOf(from));
    LivingSite site(privacyOf(living::Mode::kPrivate), from);
    const std::string all = site.everything();
    for (const std::string& word : hiddenWords()) {
      EXPECT_THAT(all, Not(HasSubstr(word)));
      // A hidden word finds nobody, nor comes near anybody.
      EXPECT_THAT(site.get("/search", {{"q", word}}).body,
                  HasSubstr("{\"count\":0,\"persons\":[],\"nearest\":[]}"))
          << word;
      EXPECT_THAT(site.get("/find", {{"q", word}}).body,
                  HasSubstr("0 persons match"));
    }
    for (const char* word : testing_support::kDeadWords) {
      EXPECT_THAT(all, HasSubstr(word));
    }
    // The stand-in name finds them, and names the PDF after no one.
    EXPECT_THAT(site.get("/search", {{"q", "living quennell"}}).body,
                HasSubstr("\"xref\":\"@I1@\",\"name\":\"Living Quennell\","
                          "\"born\":\"\",\"died\":\"\""));
    EXPECT_THAT(site.get("/search", {{"q", "private"}}).body,
                HasSubstr("\"xref\":\"@I3@\",\"name\":\"Private\""));
    EXPECT_EQ("pedigree-I1.pdf", site.get("/person/@I1@/charts.pdf").download);
    EXPECT_EQ("bartholomew-quennell.pdf",
              site.get("/person/@I4@/charts.pdf").download);
    // Robin, his parents and his grandmother; Cornelius's record.
    EXPECT_EQ(
        "4 living persons hidden (--living private); 1 restricted record "
        "hidden",
        site.summary);
  }
}

// By name only: the names are there, their dates and places are not.
TEST(LivingSite, NamesOnlyKeepTheNames) {
  for (const From from : kEveryWay) {
    SCOPED_TRACE(nameOf(from));
    LivingSite site(privacyOf(living::Mode::kNames), from);
    const std::string all = site.everything();
    for (const char* word : testing_support::kLivingDetails) {
      EXPECT_THAT(all, Not(HasSubstr(word)));
    }
    EXPECT_THAT(all, HasSubstr("Robin"));
    EXPECT_THAT(site.get("/search", {{"q", "robin"}}).body,
                HasSubstr("{\"count\":1,"));
    EXPECT_THAT(site.get("/search", {{"q", "robin 1990"}}).body,
                HasSubstr("{\"count\":0,"));
    EXPECT_EQ("robin-quennell.pdf",
              site.get("/person/@I1@/charts.pdf").download);
  }
}

TEST(ServeLivingOptions, ListeningOnAnAddressGivenHidesTheLiving) {
  const struct {
    std::vector<std::string> args;
    living::Mode mode;
    const char* warning;  // a part of the warning; "" for none
  } kCases[] = {
      {{"f.ged"}, living::Mode::kFull, ""},
      {{"--listen", "127.0.0.2", "f.ged"},
       living::Mode::kPrivate,
       "listening on 127.0.0.2: living persons are private by default "
       "(--living full shows everything)"},
      {{"--listen", "0.0.0.0", "f.ged"},
       living::Mode::kPrivate,
       "anyone who can reach that address can read the family file; living "
       "persons are private by default"},
      {{"--listen", "0.0.0.0", "--living", "full", "f.ged"},
       living::Mode::kFull,
       "family file; living persons are shown in full"},
      {{"--listen", "127.0.0.2", "--living", "names", "f.ged"},
       living::Mode::kNames,
       ""},
      {{"--living", "names", "f.ged"}, living::Mode::kNames, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::string error;
    const auto options = parseOptions(c.args, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(c.mode, options->privacy.mode);
    const std::string warning = listeningWarning(*options, "pedigree-serve");
    if (*c.warning == 0) {
      EXPECT_EQ("", warning);
    } else {
      EXPECT_THAT(warning, HasSubstr(c.warning));
    }
  }
  std::string error;
  EXPECT_FALSE(parseOptions({"--living", "hidden", "f.ged"}, error));
  EXPECT_THAT(error, HasSubstr("--living takes full, names or private"));
  EXPECT_FALSE(parseOptions(
      {"--living", "private", "--show-restricted", "f.ged"}, error));
  EXPECT_FALSE(parseOptions(
      {"--listen", "127.0.0.2", "--show-restricted", "f.ged"}, error));
  EXPECT_THAT(error, HasSubstr("given --listen, living persons are private"));
  EXPECT_TRUE(parseOptions({"--listen", "127.0.0.2", "--living", "full",
                            "--show-restricted", "f.ged"},
                           error));
  EXPECT_THAT(helpText(), HasSubstr("--living full|names|private"));
}

// A free port of the address, for a program to listen on.
int freePort(const char* address) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  ::inet_pton(AF_INET, address, &at.sin_addr);
  socklen_t size = sizeof at;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) == 0) {
    port = ntohs(at.sin_port);
  }
  ::close(fd);
  return port;
}

// The built server on another loopback address, without --living.
TEST(LivingServeProgram, ListeningOn127002IsPrivateByDefault) {
  TempDir dir;
  dir.write("family.ged", testing_support::kLivingFamily);
  const int port = freePort("127.0.0.2");
  ASSERT_GT(port, 0);
  std::string robin, living;
  const testing_support::StoppedRun run = testing_support::stopWhen(
      dir.path(),
      testing_support::builtProgram("pedigree_serve/pedigree-serve"),
      {"--listen", "127.0.0.2", "--port", std::to_string(port), "family.ged"},
      {},
      [&] {
        http::Client client(port, "127.0.0.2");
        const auto found = client.get("/search?q=robin");
        if (!found) return false;
        robin = found->body;
        living = client.get("/search?q=living")->body;
        return true;
      },
      SIGTERM);
  ASSERT_TRUE(run.reached);
  EXPECT_THAT(run.out, HasSubstr("Open http://127.0.0.2:"));
  EXPECT_THAT(robin, HasSubstr("{\"count\":0,"));
  EXPECT_THAT(living, HasSubstr("\"name\":\"Living Quennell\""));
  EXPECT_THAT(living, Not(HasSubstr("1990")));
}

}  // namespace
}  // namespace pedigree_serve
