#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gedcom/decode/encoding.h"
#include "gedcom/line_syntax.h"
#include "gedcom_index/file_index.h"

namespace gedcom_index {

// Fills a FileIndex whose file is mapped, in one pass over its lines.
class IndexBuilder {
 public:
  explicit IndexBuilder(FileIndex& index);
  // False, with the reason, for a file that is no GEDCOM file.
  bool build(std::string& why);

 private:
  // The life events of the person being read: for births (0) and deaths
  // (1), the year of the first event of each rank (BIRT, CHR, BAPM; DEAT,
  // BURI, CREM) that has a date or a place.
  struct Life {
    bool found[2][3] = {};
    std::uint16_t year[2][3] = {};
    int openSide = -1;  // the level-1 event being read, or -1
    int openRank = 0;
    bool openSays = false;
    bool openDated = false;
    std::uint16_t openYear = 0;

    void close();
    std::uint16_t yearOf(int side) const;
  };

  gedcom::Detection detect(std::string_view text);
  bool readLine(std::string_view line, std::uint64_t offset, std::string& why);
  void startRecord(const gedcom::LineParts& parts, std::uint64_t offset);
  void endRecord();
  void personLine(const gedcom::LineParts& parts);
  void familyLine(const gedcom::LineParts& parts);
  void nameWords(std::string_view name);
  bool pointer(const gedcom::LineParts& parts, std::uint32_t& xref);
  void finish(std::uint64_t end);

  FileIndex& index_;
  RecordKind kind_ = RecordKind::kOther;
  bool seenHead_ = false;
  bool ended_ = false;
  std::uint64_t trailer_ = 0;
  bool named_ = false;
  bool famcLine_ = false;
  Life life_;
};

}  // namespace gedcom_index
