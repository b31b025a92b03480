// A chart as an SVG document: well formed, no styles or scripts, the
// glyphs as shapes, the links where they were asked for.
#include "typeset/svg_chart.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "typeset/chart_layout.h"

namespace typeset {
namespace {

ChartView chartOfThree() {
  ChartView chart;
  chart.chartNo = 4;
  chart.generation = 2;
  chart.hasRootLine = true;
  chart.rootChart = 1;
  chart.rootPosition = 9;
  for (int i = 0; i < 15; ++i) chart.positions[i].position = i + 1;
  PositionView& first = chart.positions[0];
  first.rin = 7;
  first.inFull = true;
  first.person.name = "Łukasz <Ünal> & Søn";
  first.person.birth = {"b.", "5 MAR 1850", "Łódź, Polska"};
  PositionView& father = chart.positions[1];
  father.rin = 65535;
  father.inFull = true;
  father.person.name = "Ἀλέξανδρος Παπαδόπουλος";
  father.continued = true;
  father.continuationChart = 9;
  father.continuationQueued = true;
  PositionView& mother = chart.positions[2];
  mother.rin = 12;
  mother.crossReference = true;
  mother.refChart = 2;
  mother.refPosition = 5;
  mother.person.name = "שרה כהן";
  return chart;
}

// The element names of `xml` opened and closed in order, and nothing left
// open: the document is well formed as far as its tags go.
bool tagsBalance(const std::string& xml, std::string& why) {
  std::vector<std::string> open;
  for (std::size_t at = xml.find('<'); at != std::string::npos;
       at = xml.find('<', at + 1)) {
    const std::size_t end = xml.find('>', at);
    if (end == std::string::npos) {
      why = "a tag is not closed";
      return false;
    }
    const std::string tag = xml.substr(at + 1, end - at - 1);
    if (tag.empty() || tag[0] == '?' || tag[0] == '!') continue;
    const bool closing = tag[0] == '/';
    const std::size_t nameEnd = tag.find_first_of(" \n\t/", closing ? 1 : 0);
    const std::string name =
        tag.substr(closing ? 1 : 0, nameEnd == std::string::npos
                                        ? std::string::npos
                                        : nameEnd - (closing ? 1 : 0));
    if (closing) {
      if (open.empty() || open.back() != name) {
        why = "</" + name + "> closes " +
              (open.empty() ? "nothing" : open.back());
        return false;
      }
      open.pop_back();
    } else if (tag.back() != '/') {
      open.push_back(name);
    }
  }
  if (!open.empty()) why = "<" + open.back() + "> is never closed";
  return open.empty();
}

TEST(SvgChartTest, AChartIsAWellFormedPictureWithoutStylesOrScripts) {
  const Typesetter typesetter;
  const PageLayout page = layoutChart(typesetter, chartOfThree(), kLetter);
  std::vector<SvgLink> links;
  for (const LinkArea& link : page.links) {
    links.push_back({link.area, "/p?a=1&chart=" + std::to_string(link.chartNo),
                     "Chart <" + std::to_string(link.chartNo) + ">", "chart"});
  }
  const std::string svg = svgDocument(typesetter, page, links, "c4");
  std::string why;
  EXPECT_TRUE(tagsBalance(svg, why)) << why;
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("viewBox=\"0 0 792 612\""), std::string::npos);
  EXPECT_NE(svg.find("<svg id=\"c4\""), std::string::npos);
  // Colours and strokes are attributes; no script, no text the browser's
  // fonts would set: the glyphs are shapes.
  EXPECT_EQ(svg.find("style="), std::string::npos);
  EXPECT_EQ(svg.find("<script"), std::string::npos);
  EXPECT_EQ(svg.find("<text"), std::string::npos);
  EXPECT_NE(svg.find("<use"), std::string::npos);
  EXPECT_NE(svg.find("fill=\"rgb("), std::string::npos);
  // The paths' numbers to a hundredth of a point.
  for (std::size_t at = svg.find(" d=\""); at != std::string::npos;
       at = svg.find(" d=\"", at + 1)) {
    const std::string data = svg.substr(at + 4, svg.find('"', at + 4) - at - 4);
    for (std::size_t dot = data.find('.'); dot != std::string::npos;
         dot = data.find('.', dot + 1)) {
      std::size_t digits = 0;
      while (dot + 1 + digits < data.size() &&
             std::isdigit(static_cast<unsigned char>(data[dot + 1 + digits]))) {
        ++digits;
      }
      ASSERT_LE(digits, 2u) << data;
    }
  }
  // Every id is the picture's own, and so is every reference to one.
  for (std::size_t at = svg.find(" id=\""); at != std::string::npos;
       at = svg.find(" id=\"", at + 1)) {
    EXPECT_EQ(svg.compare(at + 5, 2, "c4"), 0) << svg.substr(at, 30);
  }
  for (std::size_t at = svg.find("href=\"#"); at != std::string::npos;
       at = svg.find("href=\"#", at + 1)) {
    EXPECT_EQ(svg.compare(at + 7, 3, "c4-"), 0) << svg.substr(at, 30);
  }
  // The continuation, the cross reference and the root line, each a link
  // over the place where it stands, its address and title escaped.
  ASSERT_EQ(page.links.size(), 3u);
  for (int chart : {9, 2, 1}) {
    EXPECT_NE(svg.find("<a href=\"/p?a=1&amp;chart=" + std::to_string(chart) +
                       "\" class=\"chart\"><title>Chart &lt;" +
                       std::to_string(chart) + "&gt;</title><rect"),
              std::string::npos)
        << chart;
  }
  EXPECT_EQ(svgElement(svg).rfind("<svg id=\"c4\"", 0), 0u);
}

TEST(SvgChartTest, StylesBecomeAttributes) {
  EXPECT_EQ(stylesAsAttributes(
                "<path style=\"fill:none;stroke-width:0.8;\" d=\"M 0 0\"/>"
                "<g style=\"fill:rgb(0%,0%,0%);fill-opacity:1;\">"),
            "<path fill=\"none\" stroke-width=\"0.8\" d=\"M 0 0\"/>"
            "<g fill=\"rgb(0%,0%,0%)\" fill-opacity=\"1\">");
  EXPECT_EQ(stylesAsAttributes("<rect x=\"1\"/>"), "<rect x=\"1\"/>");
}

}  // namespace
}  // namespace typeset
