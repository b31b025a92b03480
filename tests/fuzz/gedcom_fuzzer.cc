// Fuzz target: arbitrary bytes read as a GEDCOM file, the whole tree walked,
// the persons and families read through the typed view, and every value
// taken to code page 437 and back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gedcom/decode/cp437.h"
#include "gedcom/decode/read_document.h"
#include "gedcom/lineage.h"
#include "platform/code_page_437.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Code page 437 text never holds control bytes, and UTF-8 made from it comes
// back unchanged but for the controls, which come back as '?'.
void checkCp437(std::string_view utf8, std::string_view raw) {
  gedcom::Counts counts;
  std::string cp437 = gedcom::utf8ToCp437(utf8, counts);
  for (char ch : cp437) {
    unsigned char c = static_cast<unsigned char>(ch);
    check(c >= 0x20 && c != 0x7F);
  }
  std::string expected(raw);
  for (char& ch : expected) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) ch = '?';
  }
  gedcom::Counts none;
  check(gedcom::utf8ToCp437(platform::cp437ToUtf8(raw), none) == expected);
}

void walk(const gedcom::Document& doc, gedcom::NodeId node,
          std::size_t& budget) {
  for (gedcom::NodeId child : doc.children(node)) {
    check(doc.line(child) > doc.line(node));
    std::string_view value = doc.value(child);
    if (doc.isPointer(child)) {
      gedcom::NodeId target = doc.find(value);
      check(target == gedcom::kNoNode || doc.xref(target) == value);
    }
    if (budget > value.size()) {
      budget -= value.size();
      gedcom::Counts counts;
      gedcom::utf8ToCp437(value, counts, gedcom::LineFeeds::kKeep);
    }
    walk(doc, child, budget);
  }
}

// Every link of the view names a record of its kind, or none.
void walkLineage(const gedcom::Document& doc) {
  const gedcom::Lineage lineage(doc);
  auto inRange = [](std::uint32_t target, std::uint32_t count) {
    return target == gedcom::kNoRecord || target < count;
  };
  for (std::uint32_t p = 0; p < lineage.personCount(); ++p) {
    const gedcom::Person person = lineage.person(p);
    if (const auto name = person.name()) check(name->line > person.line());
    for (const gedcom::Event& event : person.events()) {
      check(!event.date || event.date->line > event.line);
    }
    for (const gedcom::Link& fams : person.spouseFamilies()) {
      check(inRange(fams.target, lineage.familyCount()));
    }
    for (const gedcom::ParentFamily& famc : person.parentFamilies()) {
      check(inRange(famc.family.target, lineage.familyCount()));
    }
    for (const gedcom::Note& note : person.notes()) {
      check(note.pointer || !note.found);
    }
    for (const gedcom::Fact& fact : person.facts()) {
      check(fact.line > person.line());
      check(inRange(fact.person, lineage.personCount()));
      for (const gedcom::Citation& citation :
           lineage.citationsBelow(fact.node)) {
        check(citation.pointer || !citation.found);
      }
    }
  }
  for (std::uint32_t f = 0; f < lineage.familyCount(); ++f) {
    for (const gedcom::Member& member : lineage.family(f).members()) {
      check(inRange(member.person.target, lineage.personCount()));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  gedcom::Reporter reporter;
  gedcom::Document doc = gedcom::readDocument(bytes, reporter);
  if (doc.refused()) {
    check(doc.records().empty() && !doc.refusal().message.empty());
  } else {
    check(!doc.records().empty() && doc.tag(doc.records()[0]) == "HEAD");
    std::size_t budget = 1 << 20;  // bytes of values sent through ICU
    for (gedcom::NodeId rec : doc.records()) {
      check(doc.level(rec) == 0 || doc.line(rec) > 0);
      std::string_view xref = doc.xref(rec);
      if (!xref.empty() && xref != "@VOID@") {
        check(doc.find(xref) != gedcom::kNoNode);
      }
      walk(doc, rec, budget);
    }
    walkLineage(doc);
  }
  std::string_view raw = bytes;
  checkCp437(platform::cp437ToUtf8(raw.substr(0, 4096)), raw.substr(0, 4096));
  return 0;
}
