#pragma once
// A GEDCOM file read into a compact tree.
//
// The file, decoded to one UTF-8 buffer, is the document's text; every line
// that the line reader (gedcom/line_reader.h) hands on becomes a small Node
// of offsets into it. CONC and CONT lines are joined into their parent's
// value (CONT as "\n") and do not appear as nodes; values that had to be
// joined or unescaped ("@@" -> "@") lie over their own continuation lines in
// the text, or, when other lines lie between, in a second buffer. Records
// (level 0) keep file order, children keep the order of the lines.
//
// Usage (readDocument, gedcom/decode/read_document.h, reads a file's bytes;
// buildDocument, gedcom/document_builder.h, reads text already decoded):
//   gedcom::Reporter reporter;
//   gedcom::Document doc = gedcom::readDocument(std::move(bytes), reporter);
//   if (doc.refused()) { report doc.refusal(); }
//   for (gedcom::NodeId rec : doc.records()) {
//     if (doc.tag(rec) != "INDI") continue;
//     gedcom::NodeId name = doc.child(rec, "NAME");
//     for (gedcom::NodeId fams : doc.children(rec, "FAMS")) {
//       gedcom::NodeId fam = doc.find(doc.value(fams));  // kNoNode if absent
//     }
//   }

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gedcom/line_reader.h"
#include "gedcom/xref_table.h"

namespace gedcom {

using NodeId = std::uint32_t;
inline constexpr NodeId kNoNode = 0xFFFFFFFFu;

// One line of the file, 24 bytes (internal layout; use Document's accessors).
// The tag is at tagOffset in the text; the value follows the tag and its
// blank, or lives in the joined-value buffer when kJoined is set, and then
// valueLength indexes Document's table of joined spans instead.
struct Node {
  static constexpr std::uint16_t kPointer = 0x8000;  // value is "@X@"
  static constexpr std::uint16_t kJoined = 0x4000;   // value in the arena
  static constexpr std::uint16_t kHasXref = 0x2000;  // see Document::xrefSpans_
  static constexpr std::uint16_t kLevelMask = 0x1FFF;

  std::uint32_t line = 0;  // 1-based line number in the file
  NodeId firstChild = kNoNode;
  NodeId nextSibling = kNoNode;
  std::uint32_t tagOffset = 0;
  std::uint32_t valueLength = 0;
  std::uint16_t tagLength = 0;
  std::uint16_t levelAndFlags = 0;  // level as written (at most 8191) | flags
};

// A piece of one of the document's buffers.
struct Span {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

// Facts from the header record.
struct Header {
  std::string version;  // HEAD.GEDC.VERS, e.g. "5.5.1", "7.0"; may be ""
};

class Document;

// Iterates the children of a node, all of them or those with one tag.
class ChildRange {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = NodeId;
    using difference_type = std::ptrdiff_t;
    using pointer = const NodeId*;
    using reference = NodeId;

    Iterator() = default;
    Iterator(const Document* doc, NodeId node, std::string_view tag)
        : doc_(doc), node_(node), tag_(tag) {}
    NodeId operator*() const { return node_; }
    Iterator& operator++();
    Iterator operator++(int) {
      Iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const Iterator& other) const {
      return node_ == other.node_;
    }

   private:
    const Document* doc_ = nullptr;
    NodeId node_ = kNoNode;
    std::string_view tag_;
  };

  ChildRange(const Document* doc, NodeId first, std::string_view tag)
      : doc_(doc), first_(first), tag_(tag) {}
  Iterator begin() const;
  Iterator end() const { return Iterator(doc_, kNoNode, tag_); }
  bool empty() const { return begin() == end(); }

 private:
  const Document* doc_;
  NodeId first_;
  std::string_view tag_;
};

class Document {
 public:
  Document() = default;
  Document(Document&&) = default;
  Document& operator=(Document&&) = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // True when the file could not be read as GEDCOM at all (empty, not
  // GEDCOM, undecodable); then refusal() says why and where, and the
  // document holds no records.
  bool refused() const { return refused_; }
  const Refusal& refusal() const { return refusal_; }

  const Header& header() const { return header_; }

  // The level-0 records in file order (HEAD and TRLR included).
  const std::vector<NodeId>& records() const { return records_; }

  std::uint32_t line(NodeId id) const { return nodes_[id].line; }
  // The level as written (levels above 8191 read as 8191).
  std::uint16_t level(NodeId id) const {
    return nodes_[id].levelAndFlags & Node::kLevelMask;
  }
  // "@I1@" with its at signs, or "" when the line has none.
  std::string_view xref(NodeId id) const;
  std::string_view tag(NodeId id) const {
    const Node& node = nodes_[id];
    return std::string_view(*text_).substr(node.tagOffset, node.tagLength);
  }
  // tag(id) == tag, without a library call for the few bytes of a tag.
  bool hasTag(NodeId id, std::string_view tag) const {
    const Node& node = nodes_[id];
    if (node.tagLength != tag.size()) return false;
    const char* text = text_->data() + node.tagOffset;
    for (std::size_t i = 0; i < tag.size(); ++i) {
      if (text[i] != tag[i]) return false;
    }
    return true;
  }
  // The value in UTF-8, CONC/CONT joined, "@@" unescaped; "" when none.
  std::string_view value(NodeId id) const {
    const Node& node = nodes_[id];
    if (node.levelAndFlags & Node::kJoined) return joinedValue(node);
    if (node.valueLength == 0) return {};
    return std::string_view(*text_).substr(node.tagOffset + node.tagLength + 1,
                                           node.valueLength);
  }
  // True when the value is a pointer such as "@I1@" or "@VOID@".
  bool isPointer(NodeId id) const {
    return (nodes_[id].levelAndFlags & Node::kPointer) != 0;
  }

  NodeId firstChild(NodeId id) const { return nodes_[id].firstChild; }
  NodeId nextSibling(NodeId id) const { return nodes_[id].nextSibling; }
  // The first child with this tag, or kNoNode.
  NodeId child(NodeId id, std::string_view tag) const {
    for (NodeId c = nodes_[id].firstChild; c != kNoNode; c = nextSibling(c)) {
      if (hasTag(c, tag)) return c;
    }
    return kNoNode;
  }
  // The children with this tag in order; all children when tag is empty.
  ChildRange children(NodeId id, std::string_view tag = {}) const {
    return ChildRange(this, nodes_[id].firstChild, tag);
  }
  // The value of the first child with this tag, or "".
  std::string_view childValue(NodeId id, std::string_view tag) const {
    const NodeId c = child(id, tag);
    return c == kNoNode ? std::string_view() : value(c);
  }

  // The record whose xref is this ("@I1@"), or kNoNode (also for @VOID@).
  // With duplicate xrefs the first record wins (the others are reported).
  NodeId find(std::string_view xref) const;

  std::size_t nodeCount() const { return nodes_.size(); }

 private:
  friend class DocumentBuilder;

  std::string_view joinedValue(const Node& node) const;

  bool refused_ = false;
  Refusal refusal_;
  Header header_;
  // The whole file in UTF-8. Held through a pointer so that moving the
  // document keeps it in place.
  std::unique_ptr<std::string> text_ = std::make_unique<std::string>();
  std::string arena_;  // joined and unescaped values
  std::vector<Node> nodes_;
  std::vector<NodeId> records_;
  std::vector<Span> joined_;  // values in arena_, see Node::kJoined
  // Cross-references of the lines that have one, by node in file order.
  std::vector<std::pair<NodeId, Span>> xrefSpans_;
  XrefTable xrefs_;  // the records' xrefs, as places in text_
};

}  // namespace gedcom
