/*
 * Lays out one pedigree chart of 15 positions (four generations) around a root person and appends
 * its page and notes pages to the report. makeChart() fills the positions in turn: each ancestor
 * is found by walking up the marriages from the root, then laid on the page in full or as a
 * reference to an earlier chart. The ledger's chart slots, which tell where a person was placed,
 * link the charts: they are read while a chart is filled and written once its pages are out.
 * Ancestors beyond the last column are handed to further charts through the ledger's continuation
 * entries.
 */
#include "chart/chart_maker.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "chart/notes.h"
#include "chart/printer.h"
#include "paf/dates.h"
#include "paf/names.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/format.h"

namespace chart {
namespace {

PageSpan spanAt(int line, int column, int length) {
  return {static_cast<int16_t>(line), static_cast<int16_t>(column),
          static_cast<int16_t>(length)};
}

constexpr int kWhole = 1000;     // lay a text in at its full length
constexpr int kFieldWidth = 36;  // the most characters of a name, date or place

constexpr const char* kLegend[] = {
    "Ordinance Codes:",    "B=Baptized",         "E=Endowed",
    "P=Sealed to parents", "S=Sealed to spouse", "C=Children's ordinances"};

// Position 1 and the fathers' boxes carry the marriage lines.
bool hasMarriageLines(int i) { return i == 0 || i % 2 == 1; }

// The chart form of a name, with "-RIN" when RINs are shown.
void chartName(char* buffer, paf::PafFileSet& files,
               const paf::IndividualRecord& person, uint16_t rin,
               const RunSettings& settings) {
  paf::formatNameGivenFirst(buffer, files, person);
  if (settings.showRin != 0) {
    // A name is at most 89 characters: "-65535" still fits the buffer.
    char* end = buffer + std::strlen(buffer);
    *end++ = '-';
    *platform::putDecimal(end, rin) = '\0';
  }
}

// "Chart %3.3d Position %2.2d %32.32s\r"
void showProgress(platform::Console& console, int16_t chartNo, int position,
                  const char* name) {
  // The text takes 6 + 3 + 10 + 2 + 1 + 32 + 1 = 55 characters for a three-digit chart number,
  // which leaves room for longer ones. It ends in a carriage return, so on a terminal the next
  // position overwrites it.
  char line[80];
  char* out = platform::putText(line, "Chart ");
  out = platform::putDecimalRight(out, chartNo, 3, 3);
  out = platform::putText(out, " Position ");
  out = platform::putDecimalRight(out, position, 2, 2);
  *out++ = ' ';
  out = platform::putTextRightCut(out, name, 32);
  *out++ = '\r';
  console.out(std::string_view(line, static_cast<size_t>(out - line)));
  console.flushIfTerminal();
}

}  // namespace

ChartMaker::ChartMaker(RunSettings& settings, RunState& state,
                       paf::PafFileSet& files, Ledger& ledger,
                       platform::Console& console, const WorkFolder& work)
    : settings_(settings),
      state_(state),
      files_(files),
      ledger_(ledger),
      console_(console),
      work_(work),
      notesPath_(work.path(kNotesFileName)) {}

// The caller must have set currentChartNo and chartGeneration in the state; of the state's
// counters only chartsMade is advanced here. The result is always 1, as a failure to create the
// notes file ends in fatal().
int ChartMaker::makeChart(platform::FileWriter& report, int /*generations*/,
                          uint16_t rootRin, uint16_t spouseRin) {
  record_ = ChartRecord{};
  record_.chartNo = state_.currentChartNo;
  record_.generation = state_.chartGeneration;
  record_.rootRin = rootRin;
  resetChartPage(page_);
  placeText(page_, 3, 59, state_.chartDateText.c_str(), kWhole);
  char text[96];
  std::snprintf(text, sizeof text, "Chart no. %d", state_.currentChartNo);
  placeText(page_, 3, 116, text, kWhole);
  if (settings_.showLegend != 0) {
    for (int n = 0; n < 6; ++n) placeText(page_, 7 + n, 3, kLegend[n], kWhole);
  }
  // Chart 1 continues no other chart. On later ones the root's slot still names the place it was
  // continued from: position 8 (counted from 0) on chart 1 prints as no. 9 on chart no. 1.
  if (state_.currentChartNo != 1) {
    ChartSlot slot;
    ledger_.readChartSlot(slot, rootRin);
    if (slot.placed == 1) {
      std::snprintf(
          text, sizeof text,
          "Number 1 on this chart is the same as no. %-2d on chart no. %d",
          slot.position + 1, slot.chartNo);
      record_.rootLine = spanAt(5, 0, placeText(page_, 5, 0, text, kWhole));
      record_.hasRootLine = true;
      record_.rootChart = slot.chartNo;
      record_.rootPosition = static_cast<int16_t>(slot.position + 1);
    }
  }

  // A fresh file rather than an emptied one: emptying a file that holds data
  // makes some file systems write it out at its close, once per chart.
  platform::removeFile(notesPath_);
  auto notes = platform::FileWriter::create(
      notesPath_, platform::FileMode::kText, {}, *work_.calls);
  if (!notes.isOpen()) {
    console_.err("Unable to open temporary note file. Aborting\n");
    platform::fatal(-1);
  }
  placedCount_ = 0;
  // Going upwards gives the continuation charts their numbers in the order of the positions 8 to
  // 15.
  for (int k = 1; k <= 15; ++k) fillPerson(k, rootRin, spouseRin, notes);
  // Notes that did not all reach the file would be pages lost.
  if (!notes.close()) writeFailure(console_, kNotesFileName, notes.error());

  // The range is taken outside the printer codes and the page eject, so record_.page covers them
  // as well as the text.
  record_.page.begin = report.position();
  compressedPrintOn(report, settings_);
  writeChartPage(page_, report);
  compressedPrintOff(report, settings_);
  pageEject(report, settings_);
  record_.page.end = report.position();
  writeNotesPages(report, settings_, state_, console_, notesPath_,
                  record_.notesPages);

  // Written only after all positions are filled, because findAncestor() stops at a person who has
  // a slot. Were position 2 marked as soon as it was laid, the search for position 4 would end
  // there and the father's branch would stay empty.
  for (int n = 0; n < placedCount_; ++n) {
    ChartSlot slot{state_.currentChartNo, placedPersons_[n].index, 1};
    ledger_.writeChartSlot(slot, placedPersons_[n].rin);
  }
  ++state_.chartsMade;
  return 1;
}

// Positions are numbered from 1 so that the parents of k are 2k and 2k + 1; the index i into the
// tables and records is one less. An ancestor who is not found leaves the position blank and gets
// no slot.
void ChartMaker::fillPerson(int k, uint16_t rootRin, uint16_t spouseRin,
                            platform::FileWriter& notes) {
  const int i = k - 1;
  uint16_t rin = 0;
  paf::IndividualRecord person;
  if (!findAncestor(rootRin, k, rin, person)) return;
  record_.positions[i].rin = rin;

  paf::IndividualRecord partner;
  uint16_t partnerRin = 0;
  if (k == 1) {
    paf::readIndividual(files_, spouseRin, partner);
  } else {
    // Couples have neighbouring numbers with the husband even: the man at 6 has his wife at 7, and
    // she finds him at 7 - 1.
    int partnerK = person.sex == 'M' ? k + 1 : k - 1;
    // An empty partner position stands for no person, like the zero record.
    if (!findAncestor(rootRin, partnerK, partnerRin, partner)) partner.rin = 0;
  }

  // A result of 0 means that only a reference was laid, so neither notes nor a continuation
  // follow. Positions 8 to 15 are the last column: the parents of 9 would be 18 and 19, off this
  // chart, and finding either is enough to need another one.
  if (fillPosition(person, partner, i, rin) == 1) {
    if (settings_.showNotes != 0)
      writePersonNotes(i, rin, notes, files_, guard_);
    if (k >= 8 &&
        (findsAnyone(rootRin, 2 * k) || findsAnyone(rootRin, 2 * k + 1))) {
      queueContinuation(k, rin, partnerRin);
    }
  }
  placedPersons_[placedCount_++] = Placed{rin, static_cast<uint8_t>(i)};
}

bool ChartMaker::findsAnyone(uint16_t rootRin, int k) {
  uint16_t rin = 0;
  paf::IndividualRecord person;
  return findAncestor(rootRin, k, rin, person) == 1;
}

// The number is printed beside the position even when no entry is queued. With chartGeneration 0
// and maxGenerations 4, the new generation is 4 and 4 < 4 fails: the chart number is shown and
// used up, but the ledger gets no entry.
void ChartMaker::queueContinuation(int k, uint16_t rin, uint16_t partnerRin) {
  const auto& where = PositionTable[k - 1];
  char number[16];
  std::snprintf(number, sizeof number, "%4d", settings_.nextChartNo);
  const int laid =
      placeText(page_, where.line + 1, where.column + 41, number, kWhole);
  // The number's digits, without the blanks before them.
  int blanks = 0;
  while (blanks < laid && number[blanks] == ' ') ++blanks;
  // The span covers the digits alone: chart 12 is laid as two blanks and "12", so the span starts
  // at column + 43 and is 2 long.
  record_.positions[k - 1].continuation =
      spanAt(where.line + 1, where.column + 41 + blanks, laid - blanks);
  const int generation = state_.chartGeneration + 4;
  ContinuationEntry entry{rin,
                          partnerRin,
                          settings_.nextChartNo,
                          static_cast<int16_t>(k),
                          state_.currentChartNo,
                          static_cast<int16_t>(generation)};
  const bool queued = generation < settings_.maxGenerations;
  if (queued) ledger_.appendContEntry(entry);
  PositionRecord& position = record_.positions[k - 1];
  position.continued = true;
  position.continuationChart = settings_.nextChartNo;
  position.continuationQueued = queued;
  settings_.nextChartNo = static_cast<int16_t>(settings_.nextChartNo + 1);
}

// The binary digits of k after the leading 1 spell the way up from the root, 0 for the husband and
// 1 for the wife. For k = 13 (1101) that is the root's mother, her father, then his mother.
// Returns 1 when found, otherwise 0 with sex 'D' in outRecord.
int ChartMaker::findAncestor(uint16_t rootRin, int k, uint16_t& outRin,
                             paf::IndividualRecord& outRecord) {
  outRecord.sex = 'D';
  int mask = 1;
  while (mask * 2 <= k) mask *= 2;
  // This return leaves outRin as it was, which is why the callers start it at 0.
  if (rootRin > files_.rin_max) return 0;

  paf::IndividualRecord current;
  uint16_t currentRin = rootRin;
  paf::readIndividual(files_, rootRin, current);
  bool failed = current.sex == 'D';
  bool firstStep = true;
  while (!failed && mask > 1) {
    mask /= 2;
    // A person placed on an earlier chart can still be found, so that a reference can be laid, but
    // the walk does not go above them. The root is exempt: a continuation chart's root already has
    // a slot from the chart it continues, and would otherwise get no ancestors.
    if (!firstStep) {
      ChartSlot slot;
      ledger_.readChartSlot(slot, currentRin);
      if (slot.placed == 1) {
        failed = true;
        break;
      }
    }
    firstStep = false;
    if (current.parentsMarriage == 0) {
      failed = true;
      break;
    }
    paf::MarriageRecord parents;
    paf::readMarriage(files_, current.parentsMarriage, parents);
    uint16_t next = (k & mask) ? parents.wife : parents.husband;
    if (next == 0) {
      failed = true;
      break;
    }
    currentRin = next;
    paf::readIndividual(files_, currentRin, current);
  }
  if (failed) {
    outRin = 0;
    outRecord.surname = 0;
    return 0;
  }
  outRecord = current;
  outRin = currentRin;
  return 1;
}

// Returns 1 when the person is laid in full and 0 when only the name and a reference are. Only a
// person in full gets an index line.
int ChartMaker::fillPosition(const paf::IndividualRecord& person,
                             const paf::IndividualRecord& partner, int i,
                             uint16_t rin) {
  const int line = PositionTable[i].line;
  const int column = PositionTable[i].column;
  char name[paf::kTextBufferSize];
  char indexName[paf::kTextBufferSize];
  chartName(name, files_, person, rin, settings_);
  paf::formatNameSurnameFirst(indexName, files_, person);

  showProgress(console_, state_.currentChartNo, i + 1, name);
  record_.positions[i].name = spanAt(
      line, column + 3, placeText(page_, line, column + 3, name, kFieldWidth));

  if (i == 0 && partner.rin != 0) {
    char partnerName[paf::kTextBufferSize];
    chartName(partnerName, files_, partner, partner.rin, settings_);
    record_.spouseName = spanAt(
        line + 8, column + 10,
        placeText(page_, line + 8, column + 10, partnerName, kFieldWidth));
    record_.spouseRin = partner.rin;
  }

  ChartSlot slot;
  ledger_.readChartSlot(slot, rin);
  // The root is laid in full although it may have a slot, since its continuation chart is where
  // its line goes on.
  if (slot.placed != 0 && i != 0) {
    PositionRecord& position = record_.positions[i];
    position.reference[0] =
        spanAt(line + 2, column + 10,
               placeText(page_, line + 2, column + 10,
                         "This person is the same person", kFieldWidth));
    char text[64];
    std::snprintf(text, sizeof text, "as no. %d on chart no. %d",
                  slot.position + 1, slot.chartNo);
    position.reference[1] =
        spanAt(line + 3, column + 10,
               placeText(page_, line + 3, column + 10, text, kWhole));
    position.crossReference = true;
    position.refChart = slot.chartNo;
    position.refPosition = static_cast<int16_t>(slot.position + 1);
    return 0;
  }

  char born[paf::kDateBufferSize];
  char died[paf::kDateBufferSize];
  paf::formatDate(born, person.birthDate);
  paf::formatDate(died, person.deathDate);
  placeText(page_, line + 1, column + 10, born, kFieldWidth);
  placePlace(line + 2, column + 10, person.birthPlace);
  // The marriage date and place take lines + 3 and + 4, which moves the death down to + 5 and + 6;
  // without them it stands at + 3 and + 4.
  const bool married = hasMarriageLines(i);
  if (married) placeMarriage(person, partner, rin, line, column);
  placeText(page_, line + (married ? 5 : 3), column + 10, died, kFieldWidth);
  ledger_.writeIndexLine(indexName, rin, state_.currentChartNo, born, died);
  record_.positions[i].inFull = true;
  placePlace(line + (married ? 6 : 4), column + 10, person.deathPlace);
  return 1;
}

// Follows the person's own chain of marriages to the one shared with the partner. A partner with
// rin 0 matches a marriage whose other side is 0. When none matches, the marriage lines stay
// blank.
void ChartMaker::placeMarriage(const paf::IndividualRecord& person,
                               const paf::IndividualRecord& partner,
                               uint16_t rin, int line, int column) {
  const bool man = person.sex == 'M';
  // The guard also serves writePersonNotes(), so marks left by another chain must be dropped
  // first.
  guard_.startChain();
  paf::MarriageRecord marriage;
  for (uint16_t mrin = person.firstMarriage; mrin != 0;
       mrin = man ? marriage.husbandNextMarriage : marriage.wifeNextMarriage) {
    // In a chain 5, 9, 5 the second 5 is reported and the search ends, where it would otherwise go
    // round for ever.
    if (guard_.passed(mrin)) {
      paf::Problem problem;
      problem.kind = paf::Problem::Kind::kMarriageChainLoop;
      problem.rin = rin;
      problem.record = mrin;
      files_.report(std::move(problem));
      return;
    }
    paf::readMarriage(files_, mrin, marriage);
    if ((man ? marriage.wife : marriage.husband) == partner.rin) {
      placeDate(line + 3, column + 10, marriage.marriageDate);
      placePlace(line + 4, column + 10, marriage.marriagePlace);
      return;
    }
  }
}

void ChartMaker::placeDate(int line, int column, const paf::PafDate& date) {
  char text[paf::kDateBufferSize];
  placeText(page_, line, column, paf::formatDate(text, date), kFieldWidth);
}

void ChartMaker::placePlace(int line, int column, const paf::Place& place) {
  char text[paf::kTextBufferSize];
  placeText(page_, line, column, paf::formatPlace(text, files_, place),
            kFieldWidth);
}

}  // namespace chart
