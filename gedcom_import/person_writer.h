#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "gedcom/document.h"
#include "gedcom_import/losses.h"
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

// Writes the fields of one person or marriage through the builder.
class PersonWriter {
 public:
  PersonWriter(const gedcom::Document& doc, paf::PafBuilder& builder,
               Losses& losses)
      : doc_(doc), builder_(builder), losses_(losses), fitter_(losses) {}

  // 'M', 'F' or 'U' from the SEX line.
  char sex(gedcom::NodeId indi) const;

  // Name, sex, birth and death of an INDI record; `extraNotes` are lines
  // (UTF-8) to add to the notes, and lines for what did not fit are added
  // to it. Gives the line of xrefs.txt after the RIN and xref.
  std::string fill(gedcom::NodeId indi, paf::IndividualRecord& person,
                   std::vector<std::string>& extraNotes);
  // The person's notes with the extra lines, as a note chain (0 for none).
  uint16_t notes(gedcom::NodeId indi,
                 const std::vector<std::string>& extraNotes);

  // The date and place of an event line; `label` names it in note lines.
  EventFields event(gedcom::NodeId event, const std::string& label,
                    std::string_view xref, std::vector<std::string>& noteLines);

 private:
  paf::PafDate date(gedcom::NodeId event, const std::string& label,
                    std::string_view xref, std::vector<std::string>& noteLines);
  paf::Place place(gedcom::NodeId event, const std::string& label,
                   std::string_view xref, std::vector<std::string>& noteLines);
  void name(gedcom::NodeId indi, paf::IndividualRecord& person,
            std::vector<std::string>& noteLines);
  std::string lifeEvent(gedcom::NodeId indi, bool birth,
                        paf::IndividualRecord& person,
                        std::vector<std::string>& noteLines);
  uint16_t piece(std::string_view text, const Origin& origin, bool& cut);

  const gedcom::Document& doc_;
  paf::PafBuilder& builder_;
  Losses& losses_;
  TextFitter fitter_;
  // Piece numbers of texts that went in unchanged, by their GEDCOM text.
  std::unordered_map<std::string, uint16_t> cleanPieces_;
};

}  // namespace gedcom_import
