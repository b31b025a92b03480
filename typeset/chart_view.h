#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/chart_record.h"
#include "typeset/family_texts.h"

// What a typeset chart shows, gathered from the run's record of the chart
// and the family's texts.
namespace typeset {

struct PositionView {
  int position = 0;  // 1..15
  uint16_t rin = 0;  // 0: nobody stands there
  bool inFull = false;
  bool crossReference = false;
  int refChart = 0;
  int refPosition = 0;
  bool continued = false;
  int continuationChart = 0;
  bool continuationQueued = false;
  PersonText person;
  EventText marriage;  // positions 1 and the fathers: with their partner
};

struct NotesView {
  int position = 0;
  uint16_t rin = 0;
  std::string name;
  std::vector<std::string> lines;
};

struct ChartView {
  int chartNo = 0;
  int generation = 0;
  bool showRins = true;
  bool hasRootLine = false;
  int rootChart = 0;
  int rootPosition = 0;
  std::array<PositionView, chart::kPositions> positions{};
  uint16_t spouseRin = 0;
  PersonText spouse;
  std::vector<NotesView> notes;  // in position order
};

ChartView viewChart(const chart::ChartRecord& record, const FamilyTexts& texts,
                    bool showRins, bool showNotes);

// "Name-58", or the name alone without RINs.
std::string nameWithRin(const std::string& name, uint16_t rin, bool showRins);

}  // namespace typeset
