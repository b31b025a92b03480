#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "gedcom/lineage.h"
#include "gedcom/reporter.h"
#include "gedcom_import/fact_lines.h"
#include "gedcom_import/text_fit.h"
#include "living/rule.h"
#include "paf/paf_writer.h"

namespace gedcom_import {

// A place as a PAF record holds it, and as a person writes it (its levels
// between commas, the empty ones left out) for xrefs.txt.
struct PlaceFields {
  paf::Place place{};
  std::string text;
};

// An event's date and place as a PAF record holds them.
struct EventFields {
  paf::PafDate date{};
  paf::Place place{};
  std::string searchText;  // "5 MAR 1850 Boston, Suffolk", for xrefs.txt
};

// An event that gives a birth or a death, with its words for the notes
// and for xrefs.txt.
struct LifeEvent {
  gedcom::EventKind kind;
  const char* label;
  const char* searchWord;
};

// Writes the fields of one person or marriage through the builder.
class PersonWriter {
 public:
  // `gedcom` names the file in a refusal.
  PersonWriter(paf::PafBuilder& builder, gedcom::Reporter& losses,
               std::string_view gedcom)
      : builder_(builder), losses_(losses), fitter_(losses), gedcom_(gedcom) {}

  // 'M', 'F' or 'U' from the SEX line.
  static char sex(const gedcom::Person& person);

  // Name, sex, birth and death of a person; `extraNotes` are lines (UTF-8)
  // to add to the notes, and lines for what did not fit are added to it.
  // Gives the line of xrefs.txt after the RIN and xref; `shown` gets the
  // lines of the events that the box shows (a stand-in too).
  std::string fill(const gedcom::Person& person, std::string_view xref,
                   paf::IndividualRecord& record,
                   std::vector<std::string>& extraNotes, ShownEvents& shown);
  // Only the name and sex, of a person shown by name alone. Gives the line
  // of xrefs.txt after the RIN and xref: the name.
  std::string fillName(const gedcom::Person& person, std::string_view xref,
                       paf::IndividualRecord& record);
  // The stand-in name and the sex of a hidden person; the lone word of a
  // stand-in without a surname ("Private") stands in the surname's place.
  // Gives the line of xrefs.txt: the stand-in name.
  std::string fillStandIn(const gedcom::Person& person, std::string_view xref,
                          const living::ShownName& name,
                          paf::IndividualRecord& record);
  // Events at these lines of the file are passed over (restricted events
  // that are not shown); the set must outlive the writer.
  void hideEvents(const std::unordered_set<std::uint32_t>* lines) {
    hidden_ = lines;
  }
  // The person's own notes (UTF-8, one per line), reporting pointers to no
  // note.
  std::string ownNotes(const gedcom::Person& person, std::string_view xref);
  // The notes text for PafBuilder::addNoteText (empty for none) of the
  // person's own notes, fact lines and extra lines, in that order. With a
  // `scratch` reporter the losses of the text go there instead.
  std::string notes(const gedcom::Person& person, std::string_view xref,
                    std::string_view own, const std::vector<FactLine>& facts,
                    const std::vector<std::string>& extraNotes,
                    gedcom::Reporter* scratch = nullptr);

  // The date and place of an event; `label` names it in note lines.
  EventFields event(const gedcom::Event& event, const std::string& label,
                    std::string_view xref, std::vector<std::string>& noteLines);

 private:
  paf::PafDate date(const gedcom::Event& event, const std::string& label,
                    std::string_view xref, std::vector<std::string>& noteLines);
  PlaceFields place(const gedcom::Event& event, const std::string& label,
                    std::string_view xref, std::vector<std::string>& noteLines);
  void name(const gedcom::Name& name, std::string_view xref,
            paf::IndividualRecord& record, std::vector<std::string>& noteLines);
  // The birth (or the death) of a person from `found`, the first event of
  // each of the three kinds that says something (a date or a place): of
  // the first kind when there is one, else of a stand-in. Gives the words
  // for xrefs.txt.
  std::string lifeEvent(const std::optional<gedcom::Event> (&found)[3],
                        const LifeEvent (&kinds)[3], std::string_view xref,
                        paf::PafDate& date, paf::Place& place,
                        std::vector<std::string>& noteLines,
                        std::uint32_t& shownLine);
  // A name piece or place level added to the builder, and what fitting its
  // text into the piece lost. Refuses the import past the 65535th piece.
  struct AddedPiece {
    uint16_t number = 0;
    bool lost = false;
    bool cut = false;
  };
  AddedPiece piece(std::string_view text, const Origin& origin,
                   gedcom::ReportKind cutKind);

  paf::PafBuilder& builder_;
  const std::unordered_set<std::uint32_t>* hidden_ = nullptr;
  gedcom::Reporter& losses_;
  TextFitter fitter_;
  std::string_view gedcom_;
  // Piece numbers of texts that went in unchanged, by their GEDCOM text.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::unordered_map<std::string, uint16_t, Hash, std::equal_to<>> cleanPieces_;
  // Places that went in unchanged, by their PLAC text.
  std::unordered_map<std::string, PlaceFields, Hash, std::equal_to<>>
      cleanPlaces_;
};

}  // namespace gedcom_import
