#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gedcom/document.h"
#include "gedcom/reporter.h"
#include "gedcom_import/text_fit.h"
#include "paf/paf_writer.h"

namespace gedcom_import {

// An event's date and place as a PAF record holds them, and the note lines
// that keep what they could not hold.
struct EventFields {
  paf::PafDate date{};
  paf::Place place{};
  std::string searchText;  // "5 MAR 1850 Boston, Suffolk", for xrefs.txt
};

// An event that gives a birth or a death, with its words for the notes
// and for xrefs.txt.
struct EventKind {
  const char* tag;
  const char* label;
  const char* searchWord;
};

// Writes the fields of one person or marriage through the builder.
class PersonWriter {
 public:
  PersonWriter(const gedcom::Document& doc, paf::PafBuilder& builder,
               gedcom::Reporter& losses)
      : doc_(doc), builder_(builder), losses_(losses), fitter_(losses) {}

  // 'M', 'F' or 'U' from the SEX line.
  char sex(gedcom::NodeId indi) const;

  // Name, sex, birth and death of an INDI record; `extraNotes` are lines
  // (UTF-8) to add to the notes, and lines for what did not fit are added
  // to it. Gives the line of xrefs.txt after the RIN and xref.
  std::string fill(gedcom::NodeId indi, std::string_view xref,
                   paf::IndividualRecord& person,
                   std::vector<std::string>& extraNotes);
  // The person's notes with the extra lines, as the text for
  // PafBuilder::addNoteText (empty for none).
  std::string notes(gedcom::NodeId indi, std::string_view xref,
                    const std::vector<std::string>& extraNotes);

  // The date and place of an event line; `label` names it in note lines.
  EventFields event(gedcom::NodeId event, const std::string& label,
                    std::string_view xref, std::vector<std::string>& noteLines);

 private:
  paf::PafDate date(gedcom::NodeId event, const std::string& label,
                    std::string_view xref, std::vector<std::string>& noteLines);
  paf::Place place(gedcom::NodeId event, const std::string& label,
                   std::string_view xref, std::vector<std::string>& noteLines);
  void name(gedcom::NodeId indi, std::string_view xref,
            paf::IndividualRecord& person, std::vector<std::string>& noteLines);
  std::pair<gedcom::NodeId, size_t> lifeEventNode(
      gedcom::NodeId indi, const EventKind (&kinds)[3]) const;
  std::string lifeEvent(gedcom::NodeId indi, std::string_view xref, bool birth,
                        paf::IndividualRecord& person,
                        std::vector<std::string>& noteLines);
  uint16_t piece(std::string_view text, const Origin& origin,
                 gedcom::ReportKind cutKind, bool& cut);
  // An event's date (and phrase) and place as the file writes them.
  std::string originalText(gedcom::NodeId event) const;

  const gedcom::Document& doc_;
  paf::PafBuilder& builder_;
  gedcom::Reporter& losses_;
  TextFitter fitter_;
  // Piece numbers of texts that went in unchanged, by their GEDCOM text.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::unordered_map<std::string, uint16_t, Hash, std::equal_to<>> cleanPieces_;
  // Places that went in unchanged, by their PLAC text.
  std::unordered_map<std::string, paf::Place, Hash, std::equal_to<>>
      cleanPlaces_;
};

}  // namespace gedcom_import
