#pragma once
// Builds a Document from decoded UTF-8 text, line by line.

#include <cstdint>
#include <string>
#include <vector>

#include "gedcom/document.h"
#include "gedcom/line_syntax.h"
#include "gedcom/reporter.h"

namespace gedcom {

// Reads a GEDCOM text (UTF-8 without a byte order mark) into a Document.
// Never throws on bad input: problems that still leave a document go to the
// reporter (with line numbers), a text that is not GEDCOM comes back refused.
Document buildDocument(std::string text, Reporter& reporter);

// The work of buildDocument.
class DocumentBuilder {
 public:
  DocumentBuilder(std::string text, Reporter& reporter);

  Document build();

 private:
  // A CONC or CONT line waiting to be joined into its parent's value; the
  // first piece of a node is the node's own value (cont = false).
  struct Piece {
    NodeId node;
    std::uint32_t offset;
    std::uint32_t length;
    bool cont;
  };
  struct Open {
    std::uint32_t level;
    NodeId node;  // kNoNode for a CONC/CONT line, whose children are dropped
    NodeId lastChild;
  };

  void parseLines();
  static std::size_t lineEnd(std::string_view text, std::size_t pos,
                             std::size_t& nextLf);
  void addLine(std::string_view line, std::uint32_t lineNumber);
  void addNode(const LineParts& parts, std::uint32_t lineNumber);
  void linkNode(NodeId id, std::uint32_t level, std::uint32_t lineNumber);
  void addJoin(const LineParts& parts, std::uint32_t lineNumber);
  void registerXref(NodeId id, std::uint32_t lineNumber);
  void joinValues();
  // Join the pieces [first, end) of pieces_, which belong to one node.
  bool joinInPlace(std::size_t first, std::size_t end);
  void joinIntoArena(std::size_t first, std::size_t end);
  std::size_t unescapeTo(std::string_view piece, char* target,
                         std::size_t at) const;
  void readHeader();
  void refuse(std::uint32_t line, std::string message);
  // The value as written, before joining (valid until joinValues).
  std::string_view rawValue(NodeId id) const;
  std::uint32_t offsetOf(std::string_view part) const;

  Document doc_;
  Reporter& reporter_;
  std::vector<Open> open_;
  std::vector<Piece> pieces_;
  std::uint32_t lastLine_ = 0;
  bool seenHead_ = false;
  bool seenTrailer_ = false;
  bool afterTrailerWarned_ = false;
  bool seven_ = false;  // GEDCOM 7: only a leading "@@" is an escape
};

}  // namespace gedcom
