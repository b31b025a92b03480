// What renderDocument tells its listener as it draws.
#include "render/render_document.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "render/library_caches.h"
#include "render/sample_report.h"
#include "tests/support/temp_dir.h"

namespace render {
namespace {

using testing_support::TempDir;

// Each page drawn is counted against the pages the PDF takes: all of them,
// or those a selection leaves.
TEST(RenderProgress, EachPageDrawnOfThoseTheSelectionTakes) {
  const LibraryCaches caches;
  const MonospaceFont font;
  ASSERT_TRUE(font.ok()) << font.error();
  TempDir dir;
  dir.write("pedigree.rpt",
            render_test::sampleReport(render_test::PrinterKind::kEpson).bytes);
  struct Case {
    const char* pages;  // nullptr: no selection
    std::vector<std::pair<long, long>> told;
  };
  const Case cases[] = {
      {nullptr, {{1, 3}, {2, 3}, {3, 3}}},
      {"1,3", {{1, 2}, {2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages ? c.pages : "all");
    RenderOptions options;
    options.input = dir.file("pedigree.rpt");
    options.output = dir.file("charts.pdf");
    if (c.pages) {
      std::string error;
      options.pages = PageSelection::parse(c.pages, error);
      ASSERT_TRUE(options.pages) << error;
    }
    std::vector<std::pair<long, long>> told;
    renderDocument(
        options, font, [](const std::string&) {}, nullptr,
        [&told](long drawn, long total) { told.emplace_back(drawn, total); });
    EXPECT_EQ(c.told, told);
  }
}

}  // namespace
}  // namespace render
