#pragma once

#include <cstdint>
#include <string>

// The run settings that the option letters set and the run state that chart
// assembly reads and advances. Both are owned by the run driver for the whole
// run and handed to the chart code by reference. Widths are those of the old
// program: RINs unsigned 16-bit, the other settings signed 16-bit.
namespace chart {

struct RunSettings {
  uint16_t startRin = 1;           // r
  uint16_t startSpouseRin = 0;     // s
  int16_t firstChartNo = 1;        // S
  int16_t nextChartNo = 2;         // C; chart assembly advances it
  int16_t maxGenerations = 32767;  // m
  int16_t showRin = 1;             // R
  int16_t showMrin = 1;            // M; echoed, read by nothing else
  int16_t showLegend = 0;          // L
  int16_t showNotes = 1;           // n
  int16_t printerType = 0;         // p: 0 Epson, 1 HP
  bool compressedPrintEnabled = true;
  bool formFeedEnabled = true;

  static constexpr int16_t notesPageLines = 55;
  static constexpr int16_t indexPageLines = 55;
};

struct RunState {
  int16_t currentChartNo = 0;
  int16_t chartGeneration = 0;
  // Counts the run's own work: 32 bits, so a cascade of any length is made.
  int32_t chartsMade = 0;
  std::string chartDateText;
};

}  // namespace chart
