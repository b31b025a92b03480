#pragma once
// Text to lines: the stage of the GEDCOM reader between decoding and the
// document.
//
// The reader takes a GEDCOM text (UTF-8, no byte order mark), splits each
// line into level, cross-reference, tag and value, and hands on the lines in
// the order of the file, each with its place in the tree: the line it
// belongs to (the nearest line above it of a lower level) and the child of
// that line just before it. The tree is followed with a stack of the open
// lines, never by recursion, so that no nesting can exhaust the stack.
//
// CONC and CONT lines do not come out: they are joined into the value of the
// line they continue (CONT as "\n"), and "@@" is read as "@" (in GEDCOM 7
// only at the start of a value). Values are written over their own
// continuation lines in the text where they fit, else into a second buffer
// (the arena). A record's values are complete when its last line has been
// read, so the lines come out a record at a time.
//
// The reader keeps the frame of a GEDCOM file: it refuses a text whose first
// line is not "0 HEAD", stops at "0 TRLR", and reports a text that ends
// without TRLR. It checks the records' cross-references (one used twice, a
// record named @VOID@) and keeps the table of them for the document.
// Everything else it finds (lines that are no GEDCOM lines, level jumps,
// continuations of nothing) goes to the reporter with its line number, in
// the order of the file; such lines are left out.
//
// Usage:
//   gedcom::LineReader reader(std::move(text), reporter);
//   while (const gedcom::Line* line = reader.next()) {
//     ... line->tag, line->value, line->parent ...
//   }
//   if (reader.refused()) { ... reader.refusal() ... }

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gedcom/line_syntax.h"
#include "gedcom/reporter.h"
#include "gedcom/xref_table.h"

namespace gedcom {

inline constexpr std::uint32_t kNoLine = 0xFFFFFFFFu;

// Why a text could not be read as GEDCOM, and where.
struct Refusal {
  std::uint32_t line = 0;  // 1-based line of the file; 0 when not tied to one
  std::string message;
};

// One line as the reader hands it on. The views point into the reader's
// text or arena.
struct Line {
  std::string_view xref;           // "@I1@" with its at signs, or ""
  std::string_view tag;            // "" for a line with a level only
  std::string_view value;          // joined and unescaped; "" for none
  std::uint32_t index = 0;         // 0, 1, 2, ... in the order the lines come
  std::uint32_t number = 0;        // 1-based line number in the text
  std::uint32_t level = 0;         // as written; deeper than kMaxLevel reads so
  std::uint32_t parent = kNoLine;  // the line it belongs to; none: a record
  std::uint32_t previous = kNoLine;  // the parent's child before this one
  bool pointer = false;              // the value is a pointer: "@I1@", "@VOID@"
  bool inArena = false;  // the value lies in arena(), else in text()
};

class LineReader {
 public:
  LineReader(std::string text, Reporter& reporter);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line, valid until the next call; nullptr when all are read or
  // the text is refused.
  const Line* next() {
    if (next_ == ready_ && !readRecord()) return nullptr;
    return &batch_[next_++].line;
  }

  // Once next() gave nullptr: true when the text is no GEDCOM text (empty,
  // not starting with "0 HEAD", too large), and then why. No line came out.
  bool refused() const { return refused_; }
  const Refusal& refusal() const { return refusal_; }

  // HEAD.GEDC.VERS as written ("5.5.1", "7.0"), "" when absent; known once
  // the first line after the header record has come.
  const std::string& version() const { return version_; }

  // About as many lines and records with a cross-reference as the text
  // holds, counted before reading, to size what is built from it.
  std::size_t expectedLines() const { return expectedLines_; }
  std::size_t expectedXrefRecords() const { return expectedXrefRecords_; }

  // The buffers the lines point into, and, once all lines are read, the
  // buffers and the table of record xrefs (xref -> line index) given away.
  std::string_view text() const { return text_; }
  std::string_view arena() const { return arena_; }
  std::string takeText() { return std::move(text_); }
  std::string takeArena() { return std::move(arena_); }
  XrefTable takeXrefs() { return std::move(xrefs_); }

 private:
  // A line read, waiting until its record is complete.
  struct Entry {
    Line line;
    bool joined;  // has pieces to join (continued, or holding "@@")
  };
  // A piece of a value to join: a line's own value first (cont = false),
  // then its CONC and CONT lines.
  struct Piece {
    std::uint32_t entry;  // line index
    std::uint32_t offset;
    std::uint32_t length;
    bool cont;
  };
  // A line that later lines may belong to or continue.
  struct Open {
    std::uint32_t level;
    std::uint32_t index;      // kNoLine for a CONC or CONT line
    std::uint32_t lastChild;  // kNoLine until it has a child
  };
  // A value joined into the arena, its view made once the arena holds all
  // of its record.
  struct ArenaValue {
    std::uint32_t entry;
    std::uint32_t offset;
    std::uint32_t length;
  };

  bool readRecord();
  void readLine(std::size_t start, std::size_t end, std::uint32_t number);
  void addEntry(const LineParts& parts, std::uint32_t number);
  void addRecord(Entry& e, std::uint32_t index);
  void addContinuation(const LineParts& parts, std::uint32_t number);
  void registerXref(const Line& line);
  std::uint32_t recordLine(std::uint32_t index) const;
  void finishRecord(std::size_t entries, std::size_t pieces);
  void readVersion(std::size_t entries);
  bool joinInPlace(std::size_t first, std::size_t end);
  void joinIntoArena(std::size_t first, std::size_t end);
  std::size_t unescapeTo(std::string_view piece, char* target,
                         std::size_t at) const;
  Entry& entry(std::uint32_t index) { return batch_[index - batchStart_]; }
  // The reports, out of the reading loop (rare, and they build strings).
  [[gnu::cold]] void report(ReportKind kind, std::uint32_t line,
                            std::string_view text);
  [[gnu::cold]] void reportLine(ReportKind kind, std::uint32_t number,
                                std::string_view what, std::string_view line);
  [[gnu::cold]] void reportLevelJump(std::uint32_t number, std::uint32_t level,
                                     std::uint32_t above,
                                     std::string_view what);
  [[gnu::cold]] void refuseFirstLine(std::uint32_t number,
                                     std::string_view line);
  void endText();
  void refuse(std::uint32_t line, std::string message);
  // Where a part of a line lies in the text; 0 for an empty part.
  std::uint32_t offsetOf(std::string_view part) const {
    if (part.empty()) return 0;
    return static_cast<std::uint32_t>(part.data() - text_.data());
  }

  std::string text_;
  std::string arena_;
  Reporter& reporter_;
  XrefTable xrefs_;
  // The lines of the record being read (and the record line after it, once
  // read); batch_[i] is line batchStart_ + i. The first `ready_` are
  // complete, next() hands them on from `next_`.
  std::vector<Entry> batch_;
  std::uint32_t batchStart_ = 0;
  std::size_t ready_ = 0;
  std::size_t next_ = 0;
  std::vector<Piece> pieces_;  // of the lines in batch_, in the order read
  std::vector<ArenaValue> arenaValues_;
  std::vector<Open> open_;
  // The records with an xref, by line index, with their line numbers.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> xrefRecords_;
  std::size_t pos_ = 0;     // where the next line of the text starts
  std::size_t nextLf_ = 0;  // the first LF at or after pos_, or the end
  std::uint32_t lineNumber_ = 0;
  std::size_t expectedLines_ = 0;
  std::size_t expectedXrefRecords_ = 0;
  std::string version_;
  bool refused_ = false;
  Refusal refusal_;
  bool seenHead_ = false;
  bool seenTrailer_ = false;
  bool headerRead_ = false;
  bool ended_ = false;  // the end of the text has been reached
  bool seven_ = false;  // GEDCOM 7: only a leading "@@" is an escape
};

}  // namespace gedcom
