#include "gedcom/document.h"

#include <algorithm>

namespace gedcom {

ChildRange::Iterator& ChildRange::Iterator::operator++() {
  node_ = doc_->nextSibling(node_);
  while (node_ != kNoNode && !tag_.empty() && !doc_->hasTag(node_, tag_)) {
    node_ = doc_->nextSibling(node_);
  }
  return *this;
}

ChildRange::Iterator ChildRange::begin() const {
  NodeId node = first_;
  while (node != kNoNode && !tag_.empty() && !doc_->hasTag(node, tag_)) {
    node = doc_->nextSibling(node);
  }
  return Iterator(doc_, node, tag_);
}

std::string_view Document::xref(NodeId id) const {
  if (!(nodes_[id].levelAndFlags & Node::kHasXref)) return {};
  auto it = std::lower_bound(xrefSpans_.begin(), xrefSpans_.end(), id,
                             [](const std::pair<NodeId, Span>& entry,
                                NodeId n) { return entry.first < n; });
  if (it == xrefSpans_.end() || it->first != id) return {};
  return std::string_view(*text_).substr(it->second.offset, it->second.length);
}

std::string_view Document::joinedValue(const Node& node) const {
  const Span& span = joined_[node.valueLength];
  return std::string_view(arena_).substr(span.offset, span.length);
}

NodeId Document::find(std::string_view xref) const {
  if (xref == "@VOID@") return kNoNode;  // points nowhere, by definition
  return xrefs_.find(*text_, xref);
}

}  // namespace gedcom
