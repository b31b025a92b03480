#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gedcom/reporter.h"
#include "gedcom_export/gedcom_lines.h"
#include "gedcom_export/utf8_text.h"
#include "gedcom_export/warnings.h"
#include "paf/database_image.h"

// A PAF database as a GEDCOM file: every person of RIN 1 to rin_max whose
// record is not deleted ("D") as "@I<RIN>@", and every marriage that their
// chains of marriages and their parents' links reach as "@F<MRIN>@", with
// the names, sex, dates, places and notes as the charts print them. Links
// the file cannot honour (to deleted persons, to records the files do not
// hold, chains that loop) are left out and reported; nothing is invented.
namespace gedcom_export {

// Where the text goes: called with parts of the file in order.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual void write(std::string_view text) = 0;
};

struct ExportCounts {
  long persons = 0;
  long families = 0;
  long notes = 0;
};

class Exporter {
 public:
  Exporter(const paf::DatabaseImage& image, GedcomVersion version,
           gedcom::Reporter& warnings);

  // Writes the whole file, header to trailer, into `sink`.
  ExportCounts write(TextSink& sink);

 private:
  void findPersons();
  void findMarriages();
  std::vector<uint16_t> chainOf(const paf::IndividualRecord& person);
  const paf::MarriageRecord& marriage(uint16_t mrin);

  void writeHeader();
  void writePerson(uint16_t rin);
  void writeName(const paf::IndividualRecord& person);
  void writeEvent(int level, const char* tag, const paf::PafDate& date,
                  const paf::Place& place);
  void writeNotes(const paf::IndividualRecord& person);
  void writeFamily(uint16_t mrin);
  void writePartner(const char* tag, uint16_t rin, uint16_t mrin);
  void flushIfLarge(TextSink& sink);

  const std::string& piece(uint16_t n);
  std::string placeText(const paf::Place& place);

  const paf::DatabaseImage& image_;
  GedcomVersion version_;
  gedcom::Reporter& warnings_;
  ReadReports reads_;  // the reads' warnings, into warnings_
  Utf8Text utf8_;
  std::string out_;
  GedcomLines lines_;
  ExportCounts counts_;

  std::vector<bool> exported_;                   // by RIN
  std::vector<bool> reached_;                    // by MRIN
  std::vector<std::vector<uint16_t>> chains_;    // by RIN: FAMS in order
  std::vector<std::vector<uint16_t>> children_;  // by MRIN
  std::vector<std::optional<paf::MarriageRecord>> marriages_;  // by MRIN
  std::vector<std::optional<std::string>> pieces_;  // by piece, UTF-8
  std::vector<uint32_t> stamps_;  // by record: the chain that passed it
  uint32_t chain_ = 0;
};

}  // namespace gedcom_export
