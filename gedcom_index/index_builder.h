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
// where records start; the xrefs the records define are read first, into
// one pool that the parts share; then each part is read into an index of
// its own, a few threads taking one part after another, and the parts
// joined in file order.
class IndexBuilder {
 public:
  // False, with the reason, for a file that is no GEDCOM file. Parts are
  // at least `partBytes` long.
  static bool build(FileIndex& index, std::uint64_t partBytes,
                    std::string& why);

 private:
  IndexBuilder(FileIndex& part, const MappedFile& file, const XrefPool& shared,
               bool first)
      : part_(part), file_(file), shared_(shared), seenHead_(!first) {}

  // What the reading ahead of a part finds of the xrefs its records
  // define: the spellings of the numbered ones, each once in the order met
  // (past kMaxSpellings, no more), and the xrefs, back to back.
  struct Definitions {
    std::vector<XrefPool::SpellingKey> spellings;
    std::string chars;
    std::vector<std::uint32_t> ends;
  };
  // Reads the xrefs of the records that start in [from, to) of the file.
  static void readDefinitions(const MappedFile& file, std::uint64_t from,
                              std::uint64_t to, Definitions& found);
  // Keeps of the xrefs found those that are not numbered, and, with
  // `spelled`, the numbered ones whose spelling it lacks: the xrefs that
  // are pooled.
  static void keepUnspelled(const XrefPool* spelled, Definitions& found);
  // Makes `shared` of the definitions of the parts that start at `starts`.
  static void prepareXrefs(const MappedFile& file,
                           const std::vector<std::uint64_t>& starts,
                           XrefPool& shared);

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
  // Adds to `into` the link of `kind` to the pointer of a link line; false
  // when its value is no pointer.
  bool link(const gedcom::LineParts& parts, std::vector<std::uint32_t>& into,
            std::uint32_t kind);
  // Adds to `into` the number of `xref` with `kind` in its top bits: at
  // once when the shared pool spells it, else once a few wait
  // (resolveWaiting), so that their lookups in the pool overlap.
  void addXref(std::vector<std::uint32_t>& into, std::string_view xref,
               std::uint32_t kind);
  void resolveWaiting();
  // Room in the index for the first `count` parts.
  static void reserve(FileIndex& index,
                      const std::vector<std::unique_ptr<FileIndex>>& parts,
                      std::size_t count);
  // Adds a part's records to the index, in file order after the others.
  static void join(FileIndex& index, FileIndex& part);
  static void finish(FileIndex& index, std::uint64_t end);

  FileIndex& part_;
  const MappedFile& file_;
  const XrefPool& shared_;
  RecordKind kind_ = RecordKind::kOther;
  bool seenHead_;
  bool ended_ = false;  // at TRLR
  std::uint64_t trailer_ = 0;
  bool named_ = false;
  bool famcLine_ = false;
  bool nameLine_ = false;  // the lines below a NAME
  Life life_;
  // Xrefs added to a vector of the part without their numbers yet.
  struct Waiting {
    std::vector<std::uint32_t>* into;
    std::uint32_t at;
    std::string_view xref;  // in the mapped file
  };
  static constexpr std::size_t kWaiting = 64;
  std::vector<Waiting> waiting_;
  RecordEvidence evidence_;
};

}  // namespace gedcom_index
