#include "gedcom/line_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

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
// start with "0 @"), to size the tables once.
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

LineReader::LineReader(std::string text, Reporter& reporter)
    : text_(std::move(text)), reporter_(reporter) {
  if (text_.size() >= 0xFFFFFFF0u) {
    refuse(0, "the file is too large (4 GB or more of text)");
    return;
  }
  const Sizes sizes = countLines(text_);
  expectedLines_ = sizes.lines + 1;
  if (expectedLines_ < 2) {
    expectedLines_ = std::count(text_.begin(), text_.end(), '\r') + 1;
  }
  expectedXrefRecords_ = sizes.xrefRecords;
  xrefs_.reserve(sizes.xrefRecords);
  xrefRecords_.reserve(sizes.xrefRecords);
  nextLf_ = std::min(text_.find('\n'), text_.size());
}

// Drops the lines handed on and reads until the lines of a record are
// complete: when the first line of the next record has been read, or the
// text ends. False when no line is left.
bool LineReader::readRecord() {
  batch_.erase(batch_.begin(),
               batch_.begin() + static_cast<std::ptrdiff_t>(next_));
  batchStart_ += static_cast<std::uint32_t>(next_);
  next_ = ready_ = 0;
  const std::size_t size = text_.size();
  const char* text = text_.data();
  while (ready_ == 0 && pos_ < size) {
    // The line ends at the first CR or LF. nextLf_ is kept from the line
    // before, so that a file of CR line ends is not searched to its end for
    // every line.
    if (nextLf_ < pos_) nextLf_ = std::min(text_.find('\n', pos_), size);
    const void* cr = std::memchr(text + pos_, '\r', nextLf_ - pos_);
    std::size_t end =
        cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - text)
           : nextLf_;
    readLine(pos_, end, ++lineNumber_);
    if (end + 1 < size && text_[end] == '\r' && text_[end + 1] == '\n') ++end;
    if (pos_ < size) pos_ = end + 1;  // readLine ends the reading at size
  }
  if (pos_ >= size && !ended_) endText();
  if (ready_ == 0 && !batch_.empty()) {
    finishRecord(batch_.size(), pieces_.size());
  }
  return ready_ > 0;
}

void LineReader::readLine(std::size_t start, std::size_t end,
                          std::uint32_t number) {
  const std::string_view line(text_.data() + start, end - start);
  LineParts parts;
  const LineStatus status = parseLine(line, parts);
  if (status == LineStatus::kBlank) return;
  if (!seenHead_) {
    if (status != LineStatus::kOk || parts.level != 0 || parts.tag != "HEAD") {
      refuseFirstLine(number, line);
      return;
    }
    seenHead_ = true;
  }
  if (seenTrailer_) {
    // The first line after TRLR is named; the rest is not read at all.
    if (line != "\x1A") {
      reportLine(ReportKind::kAfterTrailer, number,
                 "lines after TRLR are ignored, from ", line);
      pos_ = text_.size();
    }
    return;
  }
  if (status == LineStatus::kNoLevel) {
    reportLine(ReportKind::kBadLine, number,
               "not a GEDCOM line (no level number), ignored: ", line);
    return;
  }
  if (status == LineStatus::kTooLong) {
    report(ReportKind::kBadLine, number,
           "a tag or cross-reference longer than 65535 bytes, line ignored");
    return;
  }
  if (parts.level > 0 && (parts.tag == "CONC" || parts.tag == "CONT")) {
    addContinuation(parts, number);
    return;
  }
  addEntry(parts, number);
}

// A line that is no continuation: a record, or the next child of the open
// line it belongs to; left out when it has no place.
void LineReader::addEntry(const LineParts& parts, std::uint32_t number) {
  const std::size_t entries = batch_.size();
  const auto index = batchStart_ + static_cast<std::uint32_t>(entries);
  Entry& e = batch_.emplace_back();
  Line& line = e.line;
  line.xref = parts.xref;
  line.tag = parts.tag;
  line.value = parts.value;
  line.index = index;
  line.number = number;
  line.level = parts.level;
  if (isPointerValue(trimTrailingBlanks(line.value))) {
    line.value = trimTrailingBlanks(line.value);
    line.pointer = true;
  }
  e.joined = !line.pointer && line.value.find("@@") != std::string_view::npos;
  if (parts.tag.empty())
    report(ReportKind::kBadLine, number, "a line without a tag");
  while (!open_.empty() && open_.back().level >= line.level) open_.pop_back();
  if (line.level == 0 || open_.empty()) {
    const std::size_t pieces = pieces_.size();
    addRecord(e, index);
    // A new record completes the one before it.
    if (entries > 0) finishRecord(entries, pieces);
    return;
  }
  Open& parent = open_.back();
  if (parent.index == kNoLine) {
    report(ReportKind::kBadLine, number, "a line below CONC or CONT, ignored");
    batch_.pop_back();
    return;
  }
  if (line.level > parent.level + 1) {
    reportLevelJump(number, line.level, parent.level,
                    "attached to the line above");
  }
  line.parent = parent.index;
  line.previous = parent.lastChild;
  parent.lastChild = index;
  open_.push_back({line.level, index, kNoLine});
  if (e.joined) {
    pieces_.push_back({index, offsetOf(line.value),
                       static_cast<std::uint32_t>(line.value.size()), false});
  }
}

void LineReader::addRecord(Entry& e, std::uint32_t index) {
  Line& line = e.line;
  if (line.level != 0) {
    report(ReportKind::kLevelJump, line.number,
           "a line of level " + std::to_string(line.level) +
               " outside any record, kept as a record");
  }
  open_.clear();
  if (line.tag == "TRLR") seenTrailer_ = true;
  if (!line.xref.empty()) registerXref(line);
  open_.push_back({line.level, index, kNoLine});
  if (e.joined) {
    pieces_.push_back({index, offsetOf(line.value),
                       static_cast<std::uint32_t>(line.value.size()), false});
  }
}

void LineReader::addContinuation(const LineParts& parts, std::uint32_t number) {
  while (!open_.empty() && open_.back().level >= parts.level) {
    open_.pop_back();
  }
  if (open_.empty() || open_.back().index == kNoLine) {
    report(ReportKind::kBadLine, number,
           std::string(parts.tag) + " without a line to continue");
    return;
  }
  const Open target = open_.back();
  if (parts.level > target.level + 1) {
    reportLevelJump(number, parts.level, target.level,
                    "joined to the line above");
  }
  Entry& e = entry(target.index);
  if (!e.joined) {
    e.joined = true;
    pieces_.push_back({target.index, offsetOf(e.line.value),
                       static_cast<std::uint32_t>(e.line.value.size()), false});
  }
  // A value that is continued is text, not a pointer.
  e.line.pointer = false;
  // An empty piece is placed where its value would start, behind its tag,
  // so that joinInPlace knows how far the continuation lines reach.
  const std::uint32_t at =
      parts.value.empty()
          ? offsetOf(parts.tag) + static_cast<std::uint32_t>(parts.tag.size())
          : offsetOf(parts.value);
  pieces_.push_back({target.index, at,
                     static_cast<std::uint32_t>(parts.value.size()),
                     parts.tag == "CONT"});
  open_.push_back({parts.level, kNoLine, kNoLine});
}

void LineReader::registerXref(const Line& line) {
  if (line.xref == "@VOID@") {
    report(ReportKind::kBadXref, line.number,
           "a record named @VOID@, which means no record: it cannot be "
           "pointed to");
    return;
  }
  const std::uint32_t first =
      xrefs_.insert(text_, offsetOf(line.xref),
                    static_cast<std::uint32_t>(line.xref.size()), line.index);
  if (first == line.index) {
    xrefRecords_.emplace_back(line.index, line.number);
    return;
  }
  report(ReportKind::kDuplicateXref, line.number,
         "the cross-reference " + quoted(line.xref) +
             " is used again (first at line " +
             std::to_string(recordLine(first)) + "); the first record is used");
}

std::uint32_t LineReader::recordLine(std::uint32_t index) const {
  const auto it =
      std::lower_bound(xrefRecords_.begin(), xrefRecords_.end(), index,
                       [](const std::pair<std::uint32_t, std::uint32_t>& record,
                          std::uint32_t i) { return record.first < i; });
  return it == xrefRecords_.end() ? 0 : it->second;
}

// Joins the values of the first `entries` lines of the batch, a record
// whose lines are all read, from the first `pieces` pieces.
void LineReader::finishRecord(std::size_t entries, std::size_t pieces) {
  if (!headerRead_) {
    readVersion(entries);
    headerRead_ = true;
  }
  ready_ = entries;
  if (pieces == 0) return;
  const auto end = pieces_.begin() + static_cast<std::ptrdiff_t>(pieces);
  // The pieces come in line order, but a continuation after another line
  // (a child in between) belongs to a line further up.
  auto byLine = [](const Piece& a, const Piece& b) {
    return a.entry < b.entry;
  };
  if (!std::is_sorted(pieces_.begin(), end, byLine)) {
    std::stable_sort(pieces_.begin(), end, byLine);
  }
  for (std::size_t i = 0; i < pieces;) {
    std::size_t last = i;
    while (last < pieces && pieces_[last].entry == pieces_[i].entry) ++last;
    if (!joinInPlace(i, last)) joinIntoArena(i, last);
    i = last;
  }
  pieces_.erase(pieces_.begin(), end);
  // The arena holds the whole record now and stays put until it is read.
  for (const ArenaValue& v : arenaValues_) {
    Line& line = entry(v.entry).line;
    line.value = std::string_view(arena_.data() + v.offset, v.length);
    line.inArena = v.length > 0;
  }
  arenaValues_.clear();
}

// The version of the header record, the first of the file, which decides
// how "@@" is read in every value.
void LineReader::readVersion(std::size_t entries) {
  auto child = [&](std::uint32_t parent, std::string_view tag) {
    for (std::size_t i = 0; i < entries; ++i) {
      if (batch_[i].line.parent == parent && batch_[i].line.tag == tag) {
        return batchStart_ + static_cast<std::uint32_t>(i);
      }
    }
    return kNoLine;
  };
  const std::uint32_t gedc = child(batchStart_, "GEDC");
  const std::uint32_t vers = gedc == kNoLine ? kNoLine : child(gedc, "VERS");
  if (vers != kNoLine) version_ = entry(vers).line.value;
  seven_ = !version_.empty() && version_[0] == '7';
}

// The joined value is never longer than the lines it comes from: each CONC
// or CONT piece is preceded by at least its level and tag, and "@@" only
// shrinks. So when nothing else lies between a line's value and the end of
// its last piece, the value is joined over those lines, in the text itself,
// writing always behind the place being read. Gives false, touching nothing,
// when another line lies in between (a child between the continuations) or
// the line has no tag to place the value behind.
bool LineReader::joinInPlace(std::size_t first, std::size_t end) {
  const std::uint32_t index = pieces_[first].entry;
  Line& line = entry(index).line;
  if (line.tag.empty()) return false;
  const std::size_t start = offsetOf(line.tag) + line.tag.size() + 1;
  std::size_t stop = start;
  for (std::size_t i = first; i < end; ++i) {
    // The first piece is the line's own value, which has no place when empty.
    if (i == first && pieces_[i].length == 0) continue;
    if (pieces_[i].offset < start) return false;
    stop = std::max<std::size_t>(stop, pieces_[i].offset + pieces_[i].length);
  }
  // The next line (the next record's first, too) must lie behind the value.
  const std::size_t position = index - batchStart_;
  if (position + 1 < batch_.size() &&
      batch_[position + 1].line.tag.data() < text_.data() + stop) {
    return false;
  }
  char* text = text_.data();
  std::size_t out = start;
  for (std::size_t i = first; i < end; ++i) {
    if (pieces_[i].cont) text[out++] = '\n';
    out = unescapeTo(
        std::string_view(text + pieces_[i].offset, pieces_[i].length), text,
        out);
  }
  line.value = std::string_view(text + start, out - start);
  return true;
}

void LineReader::joinIntoArena(std::size_t first, std::size_t end) {
  std::size_t total = 0;
  for (std::size_t i = first; i < end; ++i) total += pieces_[i].length + 1;
  const std::size_t start = arena_.size();
  arena_.resize(start + total);
  std::size_t out = start;
  for (std::size_t i = first; i < end; ++i) {
    if (pieces_[i].cont) arena_[out++] = '\n';
    out = unescapeTo(
        std::string_view(text_).substr(pieces_[i].offset, pieces_[i].length),
        arena_.data(), out);
  }
  arena_.resize(out);
  arenaValues_.push_back({pieces_[first].entry,
                          static_cast<std::uint32_t>(start),
                          static_cast<std::uint32_t>(out - start)});
}

// Copies piece to target + at with "@@" read as "@" (in GEDCOM 7 only at
// the start); gives the end of what was written. The target may overlap the
// piece when it lies before it.
std::size_t LineReader::unescapeTo(std::string_view piece, char* target,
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

void LineReader::report(ReportKind kind, std::uint32_t line,
                        std::string_view text) {
  reporter_.add(kind, line, std::string(text));
}

void LineReader::reportLine(ReportKind kind, std::uint32_t number,
                            std::string_view what, std::string_view line) {
  report(kind, number, std::string(what) + quoted(line));
}

void LineReader::reportLevelJump(std::uint32_t number, std::uint32_t level,
                                 std::uint32_t above, std::string_view what) {
  report(ReportKind::kLevelJump, number,
         "level " + std::to_string(level) + " follows level " +
             std::to_string(above) + "; " + std::string(what));
}

void LineReader::refuseFirstLine(std::uint32_t number, std::string_view line) {
  refuse(number, "not a GEDCOM file: the first line is " + quoted(line) +
                     ", not \"0 HEAD\"");
}

void LineReader::endText() {
  ended_ = true;
  if (refused_) return;
  if (!seenHead_) {
    refuse(0, "the file is empty: no GEDCOM lines");
  } else if (!seenTrailer_) {
    report(ReportKind::kCutFile, lineNumber_,
           "the file ends without TRLR: it may be cut short; read as far as "
           "it goes");
  }
}

void LineReader::refuse(std::uint32_t line, std::string message) {
  refused_ = true;
  refusal_ = {line, std::move(message)};
  pos_ = text_.size();
  batch_.clear();
  pieces_.clear();
}

}  // namespace gedcom
