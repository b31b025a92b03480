#include "gedcom/document_builder.h"

#include <utility>

#include "platform/huge_pages.h"

namespace gedcom {

Document buildDocument(std::string text, Reporter& reporter) {
  LineReader lines(std::move(text), reporter);
  return DocumentBuilder(lines).build();
}

Document DocumentBuilder::build() {
  doc_.nodes_.reserve(lines_.expectedLines());
  platform::preferHugePages(doc_.nodes_.data(),
                            doc_.nodes_.capacity() * sizeof(Node));
  doc_.xrefSpans_.reserve(lines_.expectedXrefRecords());
  while (const Line* line = lines_.next()) add(*line);
  if (lines_.refused()) {
    doc_.refused_ = true;
    doc_.refusal_ = lines_.refusal();
    return std::move(doc_);
  }
  doc_.header_.version = lines_.version();
  *doc_.text_ = lines_.takeText();
  doc_.arena_ = lines_.takeArena();
  doc_.xrefs_ = lines_.takeXrefs();
  return std::move(doc_);
}

// The node keeps offsets: the tag's in the text, the value behind the tag or
// in the arena. Records are listed, every other line linked to its parent.
void DocumentBuilder::add(const Line& line) {
  const char* text = lines_.text().data();
  Node node;
  node.line = line.number;
  node.levelAndFlags = static_cast<std::uint16_t>(line.level);
  if (line.pointer) node.levelAndFlags |= Node::kPointer;
  node.tagOffset = static_cast<std::uint32_t>(line.tag.data() - text);
  node.tagLength = static_cast<std::uint16_t>(line.tag.size());
  if (line.inArena) {
    node.levelAndFlags |= Node::kJoined;
    node.valueLength = static_cast<std::uint32_t>(doc_.joined_.size());
    doc_.joined_.push_back(
        {static_cast<std::uint32_t>(line.value.data() - lines_.arena().data()),
         static_cast<std::uint32_t>(line.value.size())});
  } else {
    node.valueLength = static_cast<std::uint32_t>(line.value.size());
  }
  const NodeId id = line.index;
  if (!line.xref.empty()) {
    node.levelAndFlags |= Node::kHasXref;
    doc_.xrefSpans_.push_back(
        {id,
         {static_cast<std::uint32_t>(line.xref.data() - text),
          static_cast<std::uint32_t>(line.xref.size())}});
  }
  doc_.nodes_.push_back(node);
  if (line.parent == kNoLine) {
    doc_.records_.push_back(id);
  } else if (line.previous == kNoLine) {
    doc_.nodes_[line.parent].firstChild = id;
  } else {
    doc_.nodes_[line.previous].nextSibling = id;
  }
}

}  // namespace gedcom
