#include "pedigree_serve/site.h"

#include <unistd.h>

#include <charconv>
#include <filesystem>

#include "family_file/chart_making.h"
#include "family_file/drawing.h"
#include "pedigree_serve/html_text.h"
#include "pedigree_serve/pages.h"
#include "pedigree_serve/site_view.h"
#include "pedigree_serve/web_files.h"
#include "platform/fatal.h"

namespace pedigree_serve {

namespace {

// The words of a path: "/person/@I5@/chart/3" gives person, @I5@, chart, 3.
std::vector<std::string> segmentsOf(const std::string& path) {
  std::vector<std::string> segments;
  size_t at = 1;
  while (at <= path.size()) {
    const size_t end = std::min(path.find('/', at), path.size());
    segments.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return segments;
}

int chartNumber(const std::string& text) {
  int n = 0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc() && end == text.data() + text.size() ? n : 0;
}

std::string fileSafe(std::string_view xref) {
  std::string name;
  for (char c : xref) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
        (c >= '0' && c <= '9'))
      name += c;
  }
  return name.empty() ? "person" : name;
}

}  // namespace

Site::Site(const family_file::Family& family, const std::string& work,
           std::size_t cacheBytes, std::string program)
    : family_(family),
      work_(work),
      program_(std::move(program)),
      familyName_(std::filesystem::path(family.input).filename().string()),
      records_(*family.records),
      cascades_(cacheBytes / 4 * 3, [](const Cascade& c) { return c.bytes(); }),
      pdfs_(cacheBytes / 4,
            [](const KeptFile& pdf) { return pdf.size() + 64; }),
      runner_([this] { runCharts(); }) {}

Site::~Site() {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  runner_.join();
  for (auto& [key, cascade] : queue_) cascade->fail("The server is stopping.");
}

std::string Site::page(std::string_view title, std::string_view body,
                       std::string_view words) const {
  return pageHtml(title, familyName_.empty() ? family_.input : familyName_,
                  words, body);
}

Reply Site::answer(const std::string& path, const Query& query) {
  auto value = [&query](const char* name) {
    auto it = query.find(name);
    return it == query.end() ? std::string() : it->second;
  };
  try {
    const std::vector<std::string> segments = segmentsOf(path);
    if (path == "/") return start();
    if (path == "/search") return search(value("q"));
    if (path == "/find") return find(value("q"));
    if (segments.size() == 2 && segments[0] == "static") {
      return staticFile(segments[1]);
    }
    if (segments.size() >= 2 && segments[0] == "person") {
      return person(path, query);
    }
    return notFound("There is no page " + path + ".");
  } catch (const platform::FatalError& e) {
    return failed(e.message);
  }
}

Reply Site::start() const {
  const auto& persons = family_.people.persons();
  std::string body = "<h1>" + escape(familyName_) + "</h1>\n<p>" +
                     std::to_string(persons.size()) + " persons, " +
                     std::to_string(records_.families()) +
                     " families.</p>\n"
                     "<p>Type words of a name in the box above (a year of "
                     "birth or death too), then choose a person to read "
                     "their charts.</p>\n";
  if (family_.imported) {
    body += "<details><summary>" + std::to_string(family_.losses.size()) +
            " things of the file did not fit or were mended</summary>\n"
            "<pre class=\"report\">" +
            escape(family_.losses.fileText()) + "</pre></details>\n";
  }
  if (!persons.empty()) {
    body += "<p>Or start with <a href=\"" +
            escape(personHref(persons.front())) + "\">" +
            escape(persons.front().name) + "</a>.</p>\n";
  }
  return {200, "text/html; charset=utf-8", page(familyName_, body), {}, {}};
}

Reply Site::search(const std::string& words) const {
  const auto found = family_.people.find(words);
  std::string json =
      "{\"count\":" + std::to_string(found.size()) + ",\"persons\":[";
  for (size_t i = 0; i < found.size() && i < kSearchShown; ++i) {
    const person_search::PersonEntry& p = *found[i];
    const PersonFacts life = records_.events(p.rin);
    if (i > 0) json += ',';
    json += "{\"xref\":" + jsonString(p.xref) +
            ",\"name\":" + jsonString(p.name) +
            ",\"born\":" + jsonString(eventText(life.birth, true)) +
            ",\"died\":" + jsonString(eventText(life.death, true)) +
            ",\"href\":" + jsonString(personHref(p)) + "}";
  }
  return {200, "application/json", json + "]}", {}, {}};
}

Reply Site::find(const std::string& words) const {
  const auto found = family_.people.find(words);
  std::string body =
      "<h1>" + std::to_string(found.size()) +
      (found.size() == 1 ? " person matches" : " persons match") + " “" +
      escape(words) + "”</h1>\n<ul>\n";
  for (size_t i = 0; i < found.size() && i < kSearchShown; ++i) {
    body += "<li><a href=\"" + escape(personHref(*found[i])) + "\">" +
            escape(found[i]->listing) + "</a> " + escape(found[i]->xref) +
            "</li>\n";
  }
  body += "</ul>\n";
  if (found.size() > kSearchShown) {
    body += "<p>and " + std::to_string(found.size() - kSearchShown) +
            " more: add words or a year.</p>\n";
  }
  return {200,
          "text/html; charset=utf-8",
          page("Find " + words, body, words),
          {},
          {}};
}

Reply Site::staticFile(const std::string& name) const {
  const WebFile* file = webFile(name);
  if (!file || name == "page.html")
    return notFound("There is no file " + name + ".");
  const bool script = name.ends_with(".js");
  return {200,
          script ? "text/javascript; charset=utf-8" : "text/css; charset=utf-8",
          std::string(file->bytes),
          {},
          {}};
}

Reply Site::notFound(const std::string& what) const {
  const std::string body = "<h1>Not found</h1>\n<p class=\"missing\">" +
                           escape(what) +
                           "</p>\n<p><a href=\"/\">Back to the start</a></p>\n";
  return {404, "text/html; charset=utf-8", page("Not found", body), {}, {}};
}

Reply Site::failed(const std::string& message) const {
  const std::string body =
      "<h1>The charts could not be made</h1>\n<pre>" + escape(message) +
      "</pre>\n<p><a href=\"/\">Back to the start</a></p>\n";
  return {500, "text/html; charset=utf-8", page("Failed", body), {}, {}};
}

Reply Site::person(const std::string& path, const Query& query) {
  const std::vector<std::string> segments = segmentsOf(path);
  View view;
  view.person = family_.people.byXref(segments[1]);
  if (!view.person)
    return notFound("No person " + segments[1] + " in this family.");
  view.base = personHref(*view.person);
  if (auto it = query.find("spouse"); it != query.end()) {
    view.spouseWord = it->second;
    view.query = "?spouse=" + addressPart(it->second);
    if (it->second != "none") {
      view.spouse = family_.people.byXref(it->second);
      if (!view.spouse)
        return notFound("No person " + it->second + " in this family.");
    }
  } else if (const uint16_t partner =
                 family_file::firstPartner(family_, view.person->rin)) {
    view.spouse = family_.people.byRin(partner);
  }
  if (segments.size() == 2) return chartPage(view, 1);
  if (segments.size() == 4 && segments[2] == "chart") {
    const int n = chartNumber(segments[3]);
    if (n > 0) return chartPage(view, n);
  } else if (segments.size() == 3) {
    if (segments[2] == "charts") return chartList(view);
    if (segments[2] == "index") return indexPage(view);
    if (segments[2] == "charts.pdf") return pdf(view);
    if (segments[2] == "pedigree.rpt") {
      // Once complete, a cascade's report does not change: it is sent from
      // the cascade, which the reply keeps alive.
      const auto made = cascade(view.key());
      const KeptFile* report = nullptr;
      const auto failure = made->whenDone(
          [&report](const CascadeText& text) { report = text.report.get(); });
      if (failure) return failed(*failure);
      Reply reply{200, "application/octet-stream", {}, {}, "pedigree.rpt"};
      reply.file = std::shared_ptr<const KeptFile>(made, report);
      return reply;
    }
  }
  return notFound("There is no page " + path + ".");
}

std::shared_ptr<const Cascade> Site::cascade(const CascadeKey& key) {
  return cascades_.get(key, [this](const CascadeKey& k) {
    auto made = std::make_shared<Cascade>();
    {
      std::lock_guard<std::mutex> lock(queueMutex_);
      queue_.emplace_back(k, made);
    }
    queued_.notify_one();
    return made;
  });
}

void Site::runCharts() {
  for (;;) {
    std::pair<CascadeKey, std::shared_ptr<Cascade>> next;
    {
      std::unique_lock<std::mutex> lock(queueMutex_);
      queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    // Dropped by the cache with no request waiting for it: nobody would
    // read it.
    if (next.second.use_count() == 1) continue;
    try {
      makeCascade(next.first, *next.second);
      cascades_.resize(next.first, next.second->bytes());
    } catch (const platform::FatalError& e) {
      cascades_.forget(next.first);
      next.second->fail(e.message);
    }
  }
}

std::string Site::keptName() {
  return work_ + "/kept-" + std::to_string(++kept_);
}

// Runs the charts and lets the cascade read the report as the run writes
// it: each time a chart is begun, what the file has gained since. The
// report and the index are then kept in the work folder.
void Site::makeCascade(const CascadeKey& key, Cascade& cascade) {
  family_file::ChartRequest request;
  request.rin = key.rin;
  request.spouse = key.spouse;
  const std::string reportPath = family_.database + "/pedigree.rpt";
  ::unlink(reportPath.c_str());
  auto follow = [&](const family_file::ChartRecord&) {
    if (::access(reportPath.c_str(), F_OK) == 0) cascade.grow(reportPath);
  };
  const family_file::Charts charts = family_file::makeCharts(
      family_, request, family_.database, program_, follow);
  cascade.grow(charts.report);
  const std::string kept = keptName();
  cascade.finish(kept + ".rpt", charts.index, kept + ".ndx");
}

std::shared_ptr<const KeptFile> Site::makePdf(const CascadeKey& key) {
  // The cascade stays while it is drawn, and so do its files.
  const auto made = cascade(key);
  family_file::DrawRequest drawing;
  const auto failure = made->whenDone([&](const CascadeText& text) {
    drawing.report = text.report->path();
    drawing.index = text.index->path();
  });
  if (failure) platform::fail(1, *failure);
  drawing.output = keptName() + ".pdf";
  std::lock_guard<std::mutex> lock(renderMutex_);
  if (!font_) font_ = std::make_unique<render::MonospaceFont>();
  try {
    family_file::drawCharts(drawing, *font_, program_,
                            [](const std::string&) {});
    return std::make_shared<const KeptFile>(drawing.output, true);
  } catch (...) {
    ::unlink(drawing.output.c_str());
    throw;
  }
}

Reply Site::pdf(const View& view) {
  const auto bytes =
      pdfs_.get(view.key(), [this](const CascadeKey& k) { return makePdf(k); });
  Reply reply{200,
              "application/pdf",
              {},
              {},
              "pedigree-" + fileSafe(view.person->xref) + ".pdf"};
  reply.file = bytes;
  return reply;
}

}  // namespace pedigree_serve
