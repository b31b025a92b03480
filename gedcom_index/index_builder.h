#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/decode/encoding.h"
#include "gedcom/line_syntax.h"
#include "gedcom_index/file_index.h"
#include "gedcom_index/record_evidence.h"

namespace gedcom_index {

// Fills a FileIndex whose file is mapped. A large file is cut into parts
// where records start, each part read on a thread of its own into an index
// of its own, and the parts joined in file order.
class IndexBuilder {
 public:
  // False, with the reason, for a file that is no GEDCOM file. Parts are
  // at least `partBytes` long.
  static bool build(FileIndex& index, std::uint64_t partBytes,
                    std::string& why);

 private:
  IndexBuilder(FileIndex& part, const MappedFile& file, bool first)
      : part_(part), file_(file), seenHead_(!first) {}

  // The life events of the person being read: for births (0) and deaths
  // (1), the year of the first event of each rank (BIRT, CHR, BAPM; DEAT,
  // BURI, CREM) that has a date or a place, and whether that event is
  // marked confidential or privacy.
  struct Life {
    bool found[2][3] = {};
    std::uint16_t year[2][3] = {};
    bool restricted[2][3] = {};
    int openSide = -1;  // the level-1 event being read, or -1
    int openRank = 0;
    bool openSays = false;
    bool openDated = false;
    bool openRestricted = false;
    std::uint16_t openYear = 0;

    void close();
    std::uint16_t yearOf(int side) const;
    bool restrictedOf(int side) const;
  };

  static gedcom::Detection detect(const MappedFile& file);
  // Reads the records that start in [from, to) into part_.
  bool scan(std::uint64_t from, std::uint64_t to, std::string& why);
  bool readLine(std::string_view line, std::uint64_t offset, std::string& why);
  void startRecord(const gedcom::LineParts& parts, std::uint64_t offset);
  void endRecord();
  void personLine(const gedcom::LineParts& parts);
  void familyLine(const gedcom::LineParts& parts);
  // Adds the words of a NAME (the person's first when `first`) or of
  // another text that names the person.
  void nameWords(std::string_view name, bool first);
  bool pointer(const gedcom::LineParts& parts, std::uint32_t& xref);
  // Room in the index for the first `count` parts.
  static void reserve(FileIndex& index,
                      const std::vector<std::unique_ptr<FileIndex>>& parts,
                      std::size_t count);
  // Adds a part's records to the index, in file order after the others.
  static void join(FileIndex& index, FileIndex& part);
  static void finish(FileIndex& index, std::uint64_t end);

  FileIndex& part_;
  const MappedFile& file_;
  RecordKind kind_ = RecordKind::kOther;
  bool seenHead_;
  bool ended_ = false;  // at TRLR
  std::uint64_t trailer_ = 0;
  bool named_ = false;
  bool famcLine_ = false;
  bool nameLine_ = false;  // the lines below a NAME
  Life life_;
  RecordEvidence evidence_;
};

}  // namespace gedcom_index
