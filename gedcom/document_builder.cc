#include "gedcom/document_builder.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/huge_pages.h"

namespace gedcom {
namespace {

std::string_view trimTrailingBlanks(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

// A piece of the file for a message: at most 40 bytes, cut at a character
// boundary, control characters shown as '?'.
std::string quoted(std::string_view s) {
  constexpr std::size_t kShown = 40;
  std::size_t length = s.size();
  if (length > kShown) {
    length = kShown;
    while (length > 0 &&
           (static_cast<unsigned char>(s[length]) & 0xC0) == 0x80) {
      --length;
    }
  }
  std::string out = "\"";
  for (char c : s.substr(0, length)) {
    unsigned char u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7F) ? '?' : c;
  }
  if (length < s.size()) out += "...";
  return out + "\"";
}

// Rough counts of lines and of records with a cross-reference (lines that
// start with "0 @"), to size the node vector and the xref table once.
struct Sizes {
  std::size_t lines = 0;
  std::size_t xrefRecords = 0;
};

Sizes countLines(std::string_view text) {
  Sizes sizes;
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, 3, "0 @") == 0) ++sizes.xrefRecords;
    const std::size_t lf = text.find('\n', at);
    if (lf == std::string_view::npos) break;
    ++sizes.lines;
    at = lf + 1;
  }
  return sizes;
}

}  // namespace

Document buildDocument(std::string text, Reporter& reporter) {
  return DocumentBuilder(std::move(text), reporter).build();
}

DocumentBuilder::DocumentBuilder(std::string text, Reporter& reporter)
    : reporter_(reporter) {
  *doc_.text_ = std::move(text);
}

Document DocumentBuilder::build() {
  if (doc_.text_->size() >= 0xFFFFFFF0u) {
    refuse(0, "the file is too large (4 GB or more of text)");
    return std::move(doc_);
  }
  parseLines();
  if (doc_.refused_) return std::move(doc_);
  if (!seenHead_) {
    refuse(0, "the file is empty: no GEDCOM lines");
    return std::move(doc_);
  }
  if (!seenTrailer_) {
    reporter_.add(ReportKind::kCutFile, lastLine_,
                  "the file ends without TRLR: it may be cut short; read as "
                  "far as it goes");
  }
  readHeader();
  joinValues();
  return std::move(doc_);
}

void DocumentBuilder::parseLines() {
  std::string_view text = *doc_.text_;
  const Sizes sizes = countLines(text);
  std::size_t estimate = sizes.lines + 1;
  if (estimate < 2) estimate = std::count(text.begin(), text.end(), '\r') + 1;
  doc_.nodes_.reserve(estimate);
  platform::preferHugePages(doc_.nodes_.data(),
                            doc_.nodes_.capacity() * sizeof(Node));
  doc_.xrefs_.reserve(sizes.xrefRecords);
  doc_.xrefSpans_.reserve(sizes.xrefRecords);
  std::uint32_t lineNumber = 0;
  std::size_t pos = 0;
  std::size_t nextLf = std::min(text.find('\n'), text.size());
  while (pos < text.size() && !doc_.refused_) {
    std::size_t end = lineEnd(text, pos, nextLf);
    addLine(text.substr(pos, end - pos), ++lineNumber);
    lastLine_ = lineNumber;
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
        text[end + 1] == '\n') {
      ++end;
    }
    pos = end + 1;
  }
}

// Where the line that starts at pos ends: at the first CR or LF, or at the
// end of the text. nextLf is the first LF at or after pos (text.size() for
// none), kept by the caller, so that a file of CR line ends is not searched
// to its end for every line.
std::size_t DocumentBuilder::lineEnd(std::string_view text, std::size_t pos,
                                     std::size_t& nextLf) {
  if (nextLf < pos) nextLf = std::min(text.find('\n', pos), text.size());
  const void* cr = std::memchr(text.data() + pos, '\r', nextLf - pos);
  if (!cr) return nextLf;
  return static_cast<std::size_t>(static_cast<const char*>(cr) - text.data());
}

void DocumentBuilder::addLine(std::string_view line, std::uint32_t lineNumber) {
  LineParts parts;
  LineStatus status = splitLine(line, parts);
  if (status == LineStatus::kBlank) return;
  if (!seenHead_) {
    if (status != LineStatus::kOk || parts.level != 0 || parts.tag != "HEAD") {
      refuse(lineNumber, "not a GEDCOM file: the first line is " +
                             quoted(line) + ", not \"0 HEAD\"");
      return;
    }
    seenHead_ = true;
  }
  if (seenTrailer_) {
    if (line != "\x1A" && !afterTrailerWarned_) {
      reporter_.add(ReportKind::kAfterTrailer, lineNumber,
                    "lines after TRLR are ignored, from " + quoted(line));
      afterTrailerWarned_ = true;
    }
    return;
  }
  if (status == LineStatus::kNoLevel) {
    reporter_.add(
        ReportKind::kBadLine, lineNumber,
        "not a GEDCOM line (no level number), ignored: " + quoted(line));
    return;
  }
  if (status == LineStatus::kTooLong) {
    reporter_.add(ReportKind::kBadLine, lineNumber,
                  "a tag or cross-reference longer than 65535 bytes, line "
                  "ignored");
    return;
  }
  if (parts.level > 0 && (parts.tag == "CONC" || parts.tag == "CONT")) {
    addJoin(parts, lineNumber);
    return;
  }
  addNode(parts, lineNumber);
}

void DocumentBuilder::addNode(const LineParts& parts,
                              std::uint32_t lineNumber) {
  Node node;
  node.line = lineNumber;
  node.levelAndFlags = static_cast<std::uint16_t>(parts.level);
  node.tagOffset = offsetOf(parts.tag);
  node.tagLength = static_cast<std::uint16_t>(parts.tag.size());
  std::string_view value = parts.value;
  if (isPointerValue(trimTrailingBlanks(value))) {
    value = trimTrailingBlanks(value);
    node.levelAndFlags |= Node::kPointer;
  }
  node.valueLength = static_cast<std::uint32_t>(value.size());
  if (parts.tag.empty()) {
    reporter_.add(ReportKind::kBadLine, lineNumber, "a line without a tag");
  }
  NodeId id = static_cast<NodeId>(doc_.nodes_.size());
  if (!parts.xref.empty()) {
    node.levelAndFlags |= Node::kHasXref;
    doc_.xrefSpans_.push_back(
        {id,
         {offsetOf(parts.xref),
          static_cast<std::uint32_t>(parts.xref.size())}});
  }
  if (!(node.levelAndFlags & Node::kPointer) &&
      value.find("@@") != std::string_view::npos) {
    node.levelAndFlags |= Node::kJoined;
    pieces_.push_back({id, offsetOf(value), node.valueLength, false});
  }
  doc_.nodes_.push_back(node);
  linkNode(id, parts.level, lineNumber);
}

void DocumentBuilder::linkNode(NodeId id, std::uint32_t level,
                               std::uint32_t lineNumber) {
  while (!open_.empty() && open_.back().level >= level) open_.pop_back();
  if (level == 0 || open_.empty()) {
    if (level != 0) {
      reporter_.add(ReportKind::kLevelJump, lineNumber,
                    "a line of level " + std::to_string(level) +
                        " outside any record, kept as a record");
    }
    open_.clear();
    doc_.records_.push_back(id);
    if (doc_.tag(id) == "TRLR") seenTrailer_ = true;
    registerXref(id, lineNumber);
    open_.push_back({level, id, kNoNode});
    return;
  }
  Open& parent = open_.back();
  if (parent.node == kNoNode) {
    reporter_.add(ReportKind::kBadLine, lineNumber,
                  "a line below CONC or CONT, ignored");
    return;
  }
  if (level > parent.level + 1) {
    reporter_.add(ReportKind::kLevelJump, lineNumber,
                  "level " + std::to_string(level) + " follows level " +
                      std::to_string(parent.level) +
                      "; attached to the line above");
  }
  if (parent.lastChild == kNoNode) {
    doc_.nodes_[parent.node].firstChild = id;
  } else {
    doc_.nodes_[parent.lastChild].nextSibling = id;
  }
  parent.lastChild = id;
  open_.push_back({level, id, kNoNode});
}

void DocumentBuilder::addJoin(const LineParts& parts,
                              std::uint32_t lineNumber) {
  while (!open_.empty() && open_.back().level >= parts.level) {
    open_.pop_back();
  }
  if (open_.empty() || open_.back().node == kNoNode) {
    reporter_.add(ReportKind::kBadLine, lineNumber,
                  std::string(parts.tag) + " without a line to continue");
    return;
  }
  NodeId parent = open_.back().node;
  if (parts.level > open_.back().level + 1) {
    reporter_.add(ReportKind::kLevelJump, lineNumber,
                  "level " + std::to_string(parts.level) + " follows level " +
                      std::to_string(open_.back().level) +
                      "; joined to the line above");
  }
  Node& node = doc_.nodes_[parent];
  if (!(node.levelAndFlags & Node::kJoined)) {
    std::string_view own = rawValue(parent);
    node.levelAndFlags |= Node::kJoined;
    pieces_.push_back({parent, offsetOf(own), node.valueLength, false});
  }
  // A value that is continued is text, not a pointer.
  node.levelAndFlags &= static_cast<std::uint16_t>(~Node::kPointer);
  // An empty piece is placed where its value would start, behind its tag,
  // so that joinInPlace knows how far the continuation lines reach.
  const std::uint32_t at =
      parts.value.empty()
          ? offsetOf(parts.tag) + static_cast<std::uint32_t>(parts.tag.size())
          : offsetOf(parts.value);
  pieces_.push_back({parent, at, static_cast<std::uint32_t>(parts.value.size()),
                     parts.tag == "CONT"});
  open_.push_back({parts.level, kNoNode, kNoNode});
}

void DocumentBuilder::registerXref(NodeId id, std::uint32_t lineNumber) {
  // The node is the last one added, so its xref is the last one listed.
  if (!(doc_.nodes_[id].levelAndFlags & Node::kHasXref)) return;
  const Span span = doc_.xrefSpans_.back().second;
  std::string_view xref =
      std::string_view(*doc_.text_).substr(span.offset, span.length);
  if (xref == "@VOID@") {
    reporter_.add(ReportKind::kBadXref, lineNumber,
                  "a record named @VOID@, which means no record: it cannot "
                  "be pointed to");
    return;
  }
  const NodeId first =
      doc_.xrefs_.insert(*doc_.text_, span.offset, span.length, id);
  if (first != id) {
    reporter_.add(ReportKind::kDuplicateXref, lineNumber,
                  "the cross-reference " + quoted(xref) +
                      " is used again (first at line " +
                      std::to_string(doc_.nodes_[first].line) +
                      "); the first record is used");
  }
}

void DocumentBuilder::readHeader() {
  NodeId head = doc_.records_.front();
  NodeId gedc = doc_.child(head, "GEDC");
  if (gedc != kNoNode) {
    NodeId vers = doc_.child(gedc, "VERS");
    if (vers != kNoNode) doc_.header_.version = std::string(rawValue(vers));
  }
  seven_ = !doc_.header_.version.empty() && doc_.header_.version[0] == '7';
}

void DocumentBuilder::joinValues() {
  if (pieces_.empty()) return;
  std::stable_sort(
      pieces_.begin(), pieces_.end(),
      [](const Piece& a, const Piece& b) { return a.node < b.node; });
  for (std::size_t i = 0; i < pieces_.size();) {
    std::size_t end = i;
    while (end < pieces_.size() && pieces_[end].node == pieces_[i].node) ++end;
    if (!joinInPlace(i, end)) joinIntoArena(i, end);
    i = end;
  }
  pieces_.clear();
  pieces_.shrink_to_fit();
}

// The joined value is never longer than the lines it comes from: each CONC
// or CONT piece is preceded by at least its level and tag, and "@@" only
// shrinks. So when nothing else lies between a node's value and the end of
// its last piece, the value is joined over those lines, in the text itself,
// writing always behind the place being read. Gives false, touching nothing,
// when another node lies in between (a line between the continuations) or
// the node has no tag to place the value behind.
bool DocumentBuilder::joinInPlace(std::size_t first, std::size_t end) {
  const NodeId id = pieces_[first].node;
  Node& node = doc_.nodes_[id];
  if (node.tagLength == 0) return false;
  const std::size_t start = node.tagOffset + node.tagLength + 1;
  std::size_t stop = start;
  for (std::size_t i = first; i < end; ++i) {
    // The first piece is the node's own value, which has no place when empty.
    if (i == first && pieces_[i].length == 0) continue;
    if (pieces_[i].offset < start) return false;
    stop = std::max<std::size_t>(stop, pieces_[i].offset + pieces_[i].length);
  }
  if (id + 1 < doc_.nodes_.size()) {
    const Node& next = doc_.nodes_[id + 1];
    // A node's line starts before its tag: a tag at offset 0 is a node with
    // no tag, whose place is unknown.
    if (next.tagOffset == 0 || next.tagOffset < stop) return false;
  }
  char* text = doc_.text_->data();
  std::size_t out = start;
  for (std::size_t i = first; i < end; ++i) {
    if (pieces_[i].cont) text[out++] = '\n';
    out = unescapeTo(
        std::string_view(text + pieces_[i].offset, pieces_[i].length), text,
        out);
  }
  node.levelAndFlags &= static_cast<std::uint16_t>(~Node::kJoined);
  node.valueLength = static_cast<std::uint32_t>(out - start);
  return true;
}

void DocumentBuilder::joinIntoArena(std::size_t first, std::size_t end) {
  std::size_t total = 0;
  for (std::size_t i = first; i < end; ++i) total += pieces_[i].length + 1;
  std::string& arena = doc_.arena_;
  const std::size_t start = arena.size();
  arena.resize(start + total);
  std::size_t out = start;
  for (std::size_t i = first; i < end; ++i) {
    if (pieces_[i].cont) arena[out++] = '\n';
    out = unescapeTo(std::string_view(*doc_.text_)
                         .substr(pieces_[i].offset, pieces_[i].length),
                     arena.data(), out);
  }
  arena.resize(out);
  const NodeId id = pieces_[first].node;
  doc_.nodes_[id].valueLength = static_cast<std::uint32_t>(doc_.joined_.size());
  doc_.joined_.push_back({static_cast<std::uint32_t>(start),
                          static_cast<std::uint32_t>(out - start)});
}

// Copies piece to target + at with "@@" read as "@" (in GEDCOM 7 only at
// the start); gives the end of what was written. The target may overlap the
// piece when it lies before it.
std::size_t DocumentBuilder::unescapeTo(std::string_view piece, char* target,
                                        std::size_t at) const {
  auto copy = [&](std::string_view part) {
    std::memmove(target + at, part.data(), part.size());
    at += part.size();
  };
  if (seven_) {
    if (piece.substr(0, 2) == "@@") piece.remove_prefix(1);
    copy(piece);
    return at;
  }
  std::size_t found;
  while ((found = piece.find("@@")) != std::string_view::npos) {
    copy(piece.substr(0, found + 1));
    piece.remove_prefix(found + 2);
  }
  copy(piece);
  return at;
}

std::string_view DocumentBuilder::rawValue(NodeId id) const {
  const Node& node = doc_.nodes_[id];
  if (node.valueLength == 0) return {};
  return std::string_view(*doc_.text_)
      .substr(node.tagOffset + node.tagLength + 1, node.valueLength);
}

void DocumentBuilder::refuse(std::uint32_t line, std::string message) {
  doc_.refused_ = true;
  doc_.refusal_ = {line, std::move(message)};
  doc_.nodes_.clear();
  doc_.records_.clear();
  doc_.xrefs_.clear();
}

std::uint32_t DocumentBuilder::offsetOf(std::string_view part) const {
  if (part.empty()) return 0;
  return static_cast<std::uint32_t>(part.data() - doc_.text_->data());
}

}  // namespace gedcom
