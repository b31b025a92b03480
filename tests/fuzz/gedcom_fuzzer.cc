// Fuzz target: arbitrary bytes read as a GEDCOM file, the whole tree walked,
// and every value taken to code page 437 and back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gedcom/decode/cp437.h"
#include "platform/code_page_437.h"
#include "gedcom/decode/read_document.h"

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
  }
  std::string_view raw = bytes;
  checkCp437(platform::cp437ToUtf8(raw.substr(0, 4096)), raw.substr(0, 4096));
  return 0;
}
