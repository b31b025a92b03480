/*
 * Turns the command line into run settings and prints those settings, either as the echo at the
 * start of a run or as part of the usage text. readOptions takes letters from scanOption until -1
 * and stores each value at once, so a repeated option keeps its last value and a usage text shows
 * what was set before the error. Numbers are cut to 16 bits first and then read as signed or
 * unsigned, depending on the setting.
 */
#include "run/options.h"

#include "chart/printer.h"
#include "platform/decimal.h"
#include "platform/fatal.h"
#include "run/option_scanner.h"

namespace run {
namespace {

// Keeps the 16 bits and changes only their reading: 40000 becomes -25536.
int16_t signed16(uint16_t bits) { return static_cast<int16_t>(bits); }

}  // namespace

void readOptions(int argc, char** argv, chart::RunSettings& settings,
                 platform::Console& console) {
  OptionScanner scanner;
  for (;;) {
    int16_t letter = scanOption(scanner, argc, argv, kOptionLetters, console);
    if (letter == -1) return;
    // The scanner has already reported the reason for '?'; "d" arrives here without a message.
    // platform::fatal throws, so no value is read for either.
    if (letter == 'd' || letter == '?') {
      printUsage(argv[0], settings, console);
      platform::fatal(-1);
    }
    // Only the low 16 bits count, so "70000" gives 4464; a word without a number, such as "abc",
    // gives 0.
    uint16_t value =
        platform::decimalLow16(scanner.optArg ? scanner.optArg : "");
    switch (letter) {
      case 'r':
        // RINs stay unsigned, so that numbers above 32767 can be given.
        settings.startRin = value;
        break;
      case 's':
        settings.startSpouseRin = value;
        break;
      case 'S':
        settings.firstChartNo = signed16(value);
        break;
      case 'C':
        settings.nextChartNo = signed16(value);
        break;
      case 'm':
        settings.maxGenerations = signed16(value);
        break;
      case 'R':
        settings.showRin = signed16(value);
        break;
      case 'M':
        settings.showMrin = signed16(value);
        break;
      case 'L':
        settings.showLegend = signed16(value);
        break;
      case 'n':
        settings.showNotes = signed16(value);
        break;
      case 'p':
        // Compared while still unsigned: "-1" is 65535 here and is refused like any other wrong
        // number.
        if (value != 0 && value != 1) {
          console.out("Illegal printer type\n");
          chart::listPrinterTypes(console);
          platform::fatal(-1);
        }
        settings.printerType = signed16(value);
        break;
    }
  }
}

void printOptions(const chart::RunSettings& s, platform::Console& console) {
  // Both RINs are printed unsigned, to match how they are stored; the chart numbers below can be
  // negative.
  console.outf("\"r\" Start rin %u\n", static_cast<unsigned>(s.startRin));
  console.outf("\"s\" Start spouse rin %u\n",
               static_cast<unsigned>(s.startSpouseRin));
  console.outf("\"S\" Starting chart number %d\n", s.firstChartNo);
  console.outf("\"C\" Contining chart number %d\n", s.nextChartNo);
  console.outf("\"m\" Maximum generations to follow %d\n", s.maxGenerations);
  console.outf("\"R\" Show rin numbers %d\n", s.showRin);
  console.outf("\"M\" Show mrin numbers %d\n", s.showMrin);
  console.outf("\"n\" Show notes %d\n", s.showNotes);
  console.out(" \"d\" Deletes index files created for the gedcom file\n");
  console.outf("\"p\" Select printer type %d\n", s.printerType);
  chart::showPrinterType(console, s);
}

void printUsage(const char* programName, const chart::RunSettings& settings,
                platform::Console& console) {
  console.outf("%s -[rsSCmRMn]<value>\n", programName);
  // The version alone goes to standard error; the rest of the usage text goes to standard output.
  console.errf("%s\n", kVersionText);
  console.out("Generate cascading pedigree charts from PAF data.\n");
  console.out("Charts are identical to PAF generated charts with\n");
  console.out("the addition of all notes displayed on following pages.\n");
  console.out("Selectable options are:\n");
  printOptions(settings, console);
}

}  // namespace run
