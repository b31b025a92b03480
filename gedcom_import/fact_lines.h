#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "gedcom/lineage.h"
#include "gedcom/reporter.h"

// The facts of a person or a family as lines of the person's notes (UTF-8):
// one line for each event or attribute ("Buried: 12 MAR 1900, Salem"), its
// notes below it indented by two blanks, its citations below those
// ("  Source: Parish register (J. Smith), p. 12").
namespace gedcom_import {

struct FactLine {
  std::string text;     // one line, or a few joined by "\n"
  bool source = false;  // a citation (the first thing dropped when full)
};

// The lines of the events that the chart box shows, which get a fact line
// only when they hold more than the box shows (a cause, an age, notes).
struct ShownEvents {
  std::uint32_t name = 0;   // the NAME line of the box's name, or 0
  std::uint32_t birth = 0;  // the BIRT (or CHR, BAPM) line, or 0
  std::uint32_t death = 0;  // the DEAT (or BURI, CREM) line
};

class FactWriter {
 public:
  // Without `sources`, citations are left out.
  FactWriter(const gedcom::Lineage& lineage, gedcom::Reporter& losses,
             bool sources)
      : lineage_(lineage), losses_(losses), sources_(sources) {}

  // Fact lines at these lines of the file are left out (restricted facts
  // that are not shown); the set must outlive the writer.
  void hideLines(const std::unordered_set<std::uint32_t>* lines) {
    hidden_ = lines;
  }
  // The persons that facts point to (ALIA, ASSO) are named by `nameOf`,
  // given their index in the lineage, in place of their names in the file.
  void nameOthersBy(std::function<std::string(std::uint32_t)> nameOf) {
    nameOf_ = std::move(nameOf);
  }
  // The lines of the facts written from now on are added to `lines`.
  void noteWritten(std::unordered_set<std::uint32_t>* lines) {
    written_ = lines;
  }

  // A person's facts in the order of the file, then the person's own
  // citations.
  void person(const gedcom::Person& person, std::string_view xref,
              const ShownEvents& shown, std::vector<FactLine>& out);
  // A family's facts for one partner's notes, then the family record's own
  // notes and citations; `partner` gives the words that name the other
  // (" with Mary Jones", or ""), asked for only when there is something to
  // write; `marriage` is the MARR line the box shows.
  void family(const gedcom::Family& family, std::string_view xref,
              const std::function<std::string()>& partner,
              std::uint32_t marriage, std::vector<FactLine>& out);

 private:
  void fact(const gedcom::Fact& fact, std::string label, std::string_view xref,
            std::vector<FactLine>& out);
  // "Also known as" lines for the NICK and _AKA lines of a NAME.
  void aliases(gedcom::NodeId name, std::string_view indent,
               std::vector<FactLine>& out);
  void below(gedcom::NodeId node, std::string_view indent,
             std::string_view xref, std::vector<FactLine>& out);
  void citation(const gedcom::Citation& citation, std::string_view indent,
                std::string_view xref, std::vector<FactLine>& out);

  bool hidden(std::uint32_t line) const {
    return hidden_ && hidden_->contains(line);
  }

  const gedcom::Lineage& lineage_;
  gedcom::Reporter& losses_;
  bool sources_;
  const std::unordered_set<std::uint32_t>* hidden_ = nullptr;
  std::unordered_set<std::uint32_t>* written_ = nullptr;
  std::function<std::string(std::uint32_t)> nameOf_;
};

// The words of a fact's kind ("Buried"); "" for kOther (its tag names it).
std::string_view factLabel(gedcom::FactKind kind);

}  // namespace gedcom_import
