#include "typeset/chart_view.h"

namespace typeset {

namespace {

// Hebrew, Arabic, Syriac, Thaana, N'Ko and their presentation forms.
bool isRightToLeft(char32_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

bool hasRightToLeft(const std::string& utf8) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // Two-byte sequences hold 0590-07FF, three-byte ones 0800-FFFF.
    if ((lead & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      const char32_t c = (char32_t{lead} & 0x1F) << 6 |
                         (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
      if (isRightToLeft(c)) return true;
    } else if ((lead & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
      const char32_t c = (char32_t{lead} & 0x0F) << 12 |
                         (static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6 |
                         (static_cast<unsigned char>(utf8[i + 2]) & 0x3F);
      if (isRightToLeft(c)) return true;
    }
  }
  return false;
}

}  // namespace

std::string nameWithRin(const std::string& name, uint16_t rin, bool showRins) {
  if (!showRins) return name;
  // After a right-to-left name a left-to-right mark keeps "-58" after the
  // name instead of letting the bidirectional order pull it in front.
  return name + (hasRightToLeft(name) ? "\xE2\x80\x8E" : "") + "-" +
         std::to_string(rin);
}

ChartView viewChart(const chart::ChartRecord& record, const FamilyTexts& texts,
                    bool showRins, bool showNotes) {
  ChartView view;
  view.chartNo = record.chartNo;
  view.generation = record.generation;
  view.showRins = showRins;
  view.hasRootLine = record.hasRootLine;
  view.rootChart = record.rootChart;
  view.rootPosition = record.rootPosition;
  view.spouseRin = record.spouseRin;
  if (record.spouseRin) view.spouse = texts.person(record.spouseRin);
  for (int i = 0; i < chart::kPositions; ++i) {
    const chart::PositionRecord& from = record.positions[i];
    PositionView& to = view.positions[i];
    to.position = i + 1;
    to.rin = from.rin;
    to.inFull = from.inFull;
    to.crossReference = from.crossReference;
    to.refChart = from.refChart;
    to.refPosition = from.refPosition;
    to.continued = from.continued;
    to.continuationChart = from.continuationChart;
    to.continuationQueued = from.continuationQueued;
  }
  for (int i = 0; i < chart::kPositions; ++i) {
    PositionView& to = view.positions[i];
    // Position 1 may be the zero record (RIN 0) and still be shown.
    if (!to.inFull && !to.crossReference) continue;
    to.person = texts.person(to.rin);
    if (!to.inFull) continue;
    // Person 1 with the spouse, a father with the mother beside him.
    const bool withMarriage = i == 0 || (i % 2 == 1);
    if (withMarriage) {
      const uint16_t partner =
          i == 0 ? record.spouseRin : view.positions[i + 1].rin;
      to.marriage = texts.marriage(to.rin, partner);
    }
    if (showNotes) {
      std::vector<std::string> lines = texts.notes(to.rin);
      if (!lines.empty()) {
        view.notes.push_back({to.position, to.rin,
                              nameWithRin(to.person.name, to.rin, showRins),
                              std::move(lines)});
      }
    }
  }
  return view;
}

}  // namespace typeset
