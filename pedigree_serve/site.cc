/*
 * Turns a request's path and query into a whole reply: answer() matches the fixed paths first,
 * then hands person paths to person(), which gathers the person, spouse and style into one View
 * that the chart, index, status and PDF handlers share. Names, counts and the import's report come
 * from source_, while the chart run's results come from cascades_ and pdfs_. Html bodies go
 * through html(), which wraps them in the common page, and notFound() and failed() do so with
 * status 404 and 500. A FatalError or bad_alloc that a handler lets through is caught in answer()
 * and becomes a failure page.
 */
#include "pedigree_serve/site.h"

#include <charconv>
#include <filesystem>
#include <new>

#include "pedigree_serve/failure.h"
#include "pedigree_serve/html_text.h"
#include "pedigree_serve/pages.h"
#include "pedigree_serve/site_pages.h"
#include "pedigree_serve/site_view.h"
#include "pedigree_serve/web_files.h"
#include "platform/fatal.h"

namespace pedigree_serve {

namespace {

// The words of a path: "/person/@I5@/chart/3" gives person, @I5@, chart, 3.
std::vector<std::string> segmentsOf(const std::string& path) {
  // Reading starts after the leading slash. A trailing slash leaves an empty last word:
  // "/person/@I5@/" gives person, @I5@ and "", three segments, so it is not taken for the two of a
  // person's page. "/" gives one empty word and an empty path gives none.
  std::vector<std::string> segments;
  size_t at = 1;
  while (at <= path.size()) {
    const size_t end = std::min(path.find('/', at), path.size());
    segments.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return segments;
}

// The whole text must be a number that fits an int, or the result is 0: "12" gives 12, while
// "12x", "" and an overflowing number give 0. A minus sign is accepted, so "-3" gives -3, and
// callers must test for n > 0 rather than for 0.
int chartNumber(const std::string& text) {
  int n = 0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc() && end == text.data() + text.size() ? n : 0;
}

// "Did you mean A (@I1@) or B (@I2@)?", each name a link to its person.
void nearestNames(Html& body, const std::vector<FoundPerson>& nearest) {
  // The search page calls this whenever nobody matched, so an empty list must leave no half
  // sentence behind.
  if (nearest.empty()) return;
  body.markup("<p class=\"nearest\">Did you mean ");
  for (size_t i = 0; i < nearest.size(); ++i) {
    // The separator goes before a name: none before the first, "or" before the last, commas
    // between. Three names read "A, B or C"; a single one gets no "or" because i is 0.
    if (i + 1 == nearest.size() && i > 0) {
      body.markup(" or ");
    } else if (i > 0) {
      body.markup(", ");
    }
    body.link(xrefHref(nearest[i].xref), nearest[i].name)
        .markup(" (")
        .text(nearest[i].xref)
        .markup(")");
  }
  body.markup("?</p>\n");
}

}  // namespace

// Wraps the open family as a source and leaves the rest to the other constructor, so both kinds of
// site are set up in one place.
Site::Site(const family_file::Family& family, const std::string& work,
           std::size_t cacheBytes, std::string program,
           const platform::StopFlag* stop, std::string gedcom)
    : Site(wholeFamily(family), work, cacheBytes, std::move(program), stop,
           std::move(gedcom)) {}

// Members are initialized in the order the class declares them, and later ones use earlier ones:
// the name and the report pages read source_ (the parameter has been moved from by then), and
// pdfs_ is given cascades_. Reordering the declarations would break this. Of a cacheBytes of 800,
// the cascades get 600 and the PDFs and pictures 100 each; dividing before multiplying keeps the
// product from overflowing.
Site::Site(std::unique_ptr<FamilySource> source, const std::string& work,
           std::size_t cacheBytes, std::string program,
           const platform::StopFlag* stop, std::string gedcom)
    : source_(std::move(source)),
      familyName_(std::filesystem::path(source_->input()).filename().string()),
      reportPages_(source_->losses()),
      // The PDFs and the typeset charts share a quarter: a chart's picture
      // of a large family holds half a megabyte, and a page asks for one.
      cascades_(work, cacheBytes / 4 * 3, std::move(program), stop),
      pdfs_(cascades_, cacheBytes / 8, gedcom, stop),
      pictures_(cacheBytes / 8, gedcom) {}

Reply Site::html(std::string_view title, const Html& body,
                 std::string_view words, int status) const {
  // The family's name is the last part of the input's path, which is empty when that path ends in
  // a slash; the whole input then stands in for it.
  return {status,
          "text/html; charset=utf-8",
          pageHtml(title, familyName_.empty() ? source_->input() : familyName_,
                   words, body),
          {},
          {}};
}

Reply Site::answer(const std::string& path, const Query& query) {
  // A parameter that is absent reads the same as one given empty.
  auto value = [&query](const char* name) {
    auto it = query.find(name);
    return it == query.end() ? std::string() : it->second;
  };
  // Handlers may throw from any depth: the two catches below turn a fatal error or a lack of
  // memory into a page with status 500 that links back to the path. Other exceptions go on to the
  // caller.
  try {
    const std::vector<std::string> segments = segmentsOf(path);
    if (path == "/") return start();
    if (path == "/report") return report(query);
    if (path == "/search") return search(value("q"));
    if (path == "/find") return find(value("q"));
    // Asked for by browsers whatever the page links to.
    if (path == "/favicon.ico") return staticFile("icon.svg");
    if (segments.size() == 2 && segments[0] == "static") {
      return staticFile(segments[1]);
    }
    // Two segments or more are needed, as person() reads segments[1] without checking. "/person"
    // alone has one and falls through to the not-found page.
    if (segments.size() >= 2 && segments[0] == "person") {
      return person(path, query);
    }
    return notFound("There is no page " + path + ".");
  } catch (const platform::FatalError& e) {
    return failed("The page could not be made",
                  failureText(e.message, cascades_.program(),
                              lookAround(cascades_.work(), source_->database()),
                              "The server could not say why."),
                  path);
  } catch (const std::bad_alloc&) {
    return failed("The page could not be made",
                  "The computer is out of memory.", path);
  }
}

Reply Site::start() const {
  StartFacts facts;
  facts.family = familyName_;
  facts.persons = source_->persons();
  facts.families = source_->families();
  facts.byAncestry = source_->byAncestry();
  // An ancestry source is not shown as imported, in step with report(), which refuses its pages;
  // otherwise the start page would link to a page that is not there.
  facts.imported = source_->imported() && !facts.byAncestry;
  for (const gedcom_import::KindCount& kind : source_->losses().byKind())
    facts.report.push_back(
        {std::string(gedcom::kindName(kind.kind)), kind.count});
  facts.reportAddress = "/report?page=1";
  // A family without a first person leaves firstAddress empty, and startBody() then leaves out the
  // "Or start with" line.
  if (const auto first = source_->first()) {
    facts.firstName = first->name;
    facts.firstAddress = xrefHref(first->xref);
  }
  return html(familyName_, startBody(facts));
}

Reply Site::report(const Query& query) const {
  auto it = query.find("page");
  const std::size_t page =
      pageNumber(it == query.end() ? std::string_view() : it->second);
  // The page is checked against both ends before it is used to fetch lines. No page parameter
  // means page 1, and text that is no number arrives as 0, so both "page=0" and "page=x" end here.
  if (!source_->imported() || source_->byAncestry() || page == 0 ||
      page > reportPages_.pages()) {
    return notFound("The import's report has no such page.");
  }
  return html("The import's report",
              reportBody(reportPages_.page(page),
                         {page, reportPages_.pages(), "/report?page="}));
}

// The persons sent are at most kSearchShown, while count is filled in by the source and can be
// larger, which tells the reader that there are more. The nearest names are looked up only when
// nothing was found, so at most one of the two arrays has entries.
Reply Site::search(const std::string& words) const {
  std::size_t count = 0;
  const auto found = source_->find(words, kSearchShown, count);
  // When nobody matches, the persons whose names come nearest.
  const auto nearest =
      found.empty() ? source_->nearest(words) : std::vector<FoundPerson>();
  auto persons = [this](const std::vector<FoundPerson>& list) {
    std::string json;
    for (size_t i = 0; i < list.size(); ++i) {
      const FoundPerson& p = list[i];
      // JSON allows no comma after the last entry, so it is written before each one but the first.
      if (i > 0) json += ',';
      json += "{\"xref\":" + jsonString(p.xref) +
              ",\"name\":" + jsonString(p.name) +
              ",\"born\":" + jsonString(p.born) +
              ",\"died\":" + jsonString(p.died) +
              ",\"href\":" + jsonString(xrefHref(p.xref)) + "}";
    }
    return json;
  };
  return {200,
          "application/json",
          "{\"count\":" + std::to_string(count) + ",\"persons\":[" +
              persons(found) + "],\"nearest\":[" + persons(nearest) + "]}",
          {},
          {}};
}

Reply Site::find(const std::string& words) const {
  std::size_t count = 0;
  const auto found = source_->find(words, kSearchShown, count);
  Html body;
  body.markup("<h1>")
      .number(static_cast<long long>(count))
      .markup(count == 1 ? Literal(" person matches")
                         : Literal(" persons match"))
      .markup(" “")
      .text(words)
      .markup("”</h1>\n<ul>\n");
  for (const FoundPerson& person : found) {
    body.markup("<li>")
        .link(xrefHref(person.xref), person.listing)
        .markup(" ")
        .text(person.xref)
        .markup("</li>\n");
  }
  body.markup("</ul>\n");
  if (found.empty()) nearestNames(body, source_->nearest(words));
  // The test also keeps the unsigned subtraction from wrapping. With 73 matches and 50 shown, the
  // page says "and 23 more".
  if (count > found.size()) {
    body.markup("<p>and ")
        .number(static_cast<long long>(count - found.size()))
        .markup(" more: add words or a year.</p>\n");
  }
  return html("Find " + words, body, words);
}

Reply Site::staticFile(const std::string& name) const {
  const WebFile* file = webFile(name);
  // The page.html file is refused by name even if webFile() finds it, so it cannot be fetched as a
  // file of its own.
  if (!file || name == "page.html")
    return notFound("There is no file " + name + ".");
  // Whatever ends in neither .js nor .svg is sent as a style sheet, so a file of another kind
  // needs its own case here.
  const char* type = name.ends_with(".js")    ? "text/javascript; charset=utf-8"
                     : name.ends_with(".svg") ? "image/svg+xml"
                                              : "text/css; charset=utf-8";
  return {200, type, std::string(file->bytes), {}, {}};
}

Reply Site::notFound(const std::string& what) const {
  return html("Not found", notFoundBody(what), {}, 404);
}

Reply Site::failed(std::string_view heading, std::string_view why,
                   std::string_view again) const {
  return html("Failed", failureBody(heading, why, again), {}, 500);
}

// Builds the view step by step: the person, then the spouse, then the style, and last the query
// made from them. Only then is the rest of the path matched, so an unknown person or spouse is
// reported before an unknown page. The caller must have made sure of at least two segments.
Reply Site::person(const std::string& path, const Query& query) {
  const std::vector<std::string> segments = segmentsOf(path);
  View view;
  view.part = source_->partOf(segments[1]);
  view.person = view.part.person;
  // The family is dereferenced below, so this check has to come first.
  if (!view.person)
    return notFound("No person " + segments[1] + " in this family.");
  const family_file::Family& family = *view.part.family;
  view.base = personHref(*view.person);
  // The spouse parameter has three cases: absent takes the first partner, "none" leaves the spouse
  // null on purpose, and an xref must be found in the family or the answer is 404. The word is
  // also kept as given, and escaped for addresses, so that links can repeat the choice.
  if (auto it = query.find("spouse"); it != query.end()) {
    view.spouseWord = it->second;
    view.spouseQuery = "?spouse=" + addressPart(it->second);
    if (it->second != "none") {
      // Of a large file, the spouse is one of the person's partners, the
      // ones the person's database holds.
      view.spouse = family.people.byXref(it->second);
      if (!view.spouse)
        return notFound("No person " + it->second + " in this family.");
    }
  } else if (const uint16_t partner =
                 family_file::firstPartner(family, view.person->rin)) {
    // A partner number of 0 means there is none, and the spouse then stays null as with "none",
    // but without a spouse word in the view.
    view.spouse = family.people.byRin(partner);
  }
  if (auto it = query.find("style"); it != query.end()) {
    view.printer = it->second == "printer";
  }
  // Comes after the style is read, because it is passed view.printer.
  view.query = view.styledQuery(view.printer);
  if (segments.size() == 2) return chartPage(view, 1);
  if (segments.size() == 4 && segments[2] == "chart") {
    if (segments[3].ends_with(".svg")) {
      // Cuts the four characters of ".svg": "12.svg" gives "12" and chart 12. A bare ".svg" gives
      // an empty text and so 0, which falls through to the not-found page.
      const int n = chartNumber(segments[3].substr(0, segments[3].size() - 4));
      if (n > 0) return chartPicture(view, n);
    }
    const int n = chartNumber(segments[3]);
    if (n > 0) return chartPage(view, n);
  } else if (segments.size() == 3) {
    if (segments[2] == "charts") return chartList(view, query);
    if (segments[2] == "index") return indexPage(view, query);
    if (segments[2] == "status") return cascadeStatus(view, query);
    if (segments[2] == "pdf-progress") return pdfProgress(view);
    if (segments[2] == "charts.pdf") return pdf(view);
    if (segments[2] == "pedigree.rpt") return printerFile(view);
  }
  return notFound("There is no page " + path + ".");
}

PersonFacts Site::facts(const View& view) const {
  return source_->facts(view.part, view.person->rin);
}

// Once complete, a cascade's report does not change: it is sent from the
// cascade, which the reply keeps alive.
Reply Site::printerFile(const View& view) {
  const auto made = cascades_.cascade(view.run());
  const KeptFile* report = nullptr;
  // Hands back the failure, if there is one, so it has to be tested before the report pointer is
  // used. The callback keeps only a plain pointer, which is enough while `made` holds the cascade.
  const auto failure = made->whenDone(
      [&report](const CascadeText& text) { report = text.report.get(); });
  if (failure) {
    return failed("The charts of " + view.person->name + " could not be made",
                  *failure, view.address("/pedigree.rpt"));
  }
  Reply reply{200, "application/octet-stream", {}, {}, "pedigree.rpt"};
  // This shared_ptr points at the report but shares the ownership of the cascade, so the file
  // lasts until the reply is gone, even if the cascade is dropped elsewhere meanwhile.
  reply.file = std::shared_ptr<const KeptFile>(made, report);
  return reply;
}

Reply Site::pdf(const View& view) {
  std::shared_ptr<const KeptFile> bytes;
  // Caught here rather than in answer() so that the heading names the person and "Try again" leads
  // to this view's own PDF address. A bad_alloc still goes on to answer().
  try {
    bytes = pdfs_.pdf(view.run(), pdfTitle(*view.person),
                      view.printer ? PdfStyle::kPrinter : PdfStyle::kTypeset);
  } catch (const platform::FatalError& e) {
    return failed("The PDF of " + view.person->name + " could not be made",
                  e.message, view.address("/charts.pdf"));
  }
  Reply reply{200,
              "application/pdf",
              {},
              {},
              pdfFileName(*view.part.family, *view.person, view.printer)};
  // The reply takes a share in the bytes instead of copying them into the body.
  reply.file = bytes;
  return reply;
}

}  // namespace pedigree_serve
