#pragma once
// The index of a GEDCOM file of any size.
//
// The file is mapped, not copied, and read once, a line at a time, into a
// few bytes for each record: where it starts in the file (64-bit offsets,
// files past 4 GB), its cross-reference and kind, and for persons and
// families only what the search and the ancestry walk need: the words of
// the names (every NAME, with its nicknames and prefixes, and the titles)
// and the years of birth and death; FAMS and FAMC (with the
// PEDI birth mark); HUSB, WIFE and CHIL. Cross-references and name words
// are kept once each and named by number. The pages of the file that have
// been read are let go as the reading goes on, so that the process holds
// the index, not the file.
//
// What the charts need of a person comes from the records themselves, read
// again from the file when asked for: ancestryText() gives the records that
// an import of the person's ancestry reads, as one small GEDCOM text. Those
// readings (listing() and ancestryText()) end the command with "INPUT
// changed while it was read" (platform::FatalError, status 1) once the
// file is no longer as it was when indexed, cut short or written again.
//
// Once made, an index is not changed: any number of threads may use one.
//
// Usage:
//   std::string why;
//   auto index = gedcom_index::FileIndex::open("world.ged", "/tmp", why);
//   if (!index) { ... why ... }
//   for (uint32_t person : index->resolve("anna berg 1850")) {
//     ... index->xrefOf(person), index->listing(person) ...
//   }

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "gedcom/decode/encoding.h"
#include "gedcom_index/mapped_file.h"
#include "gedcom_index/string_pool.h"
#include "gedcom_index/xref_pool.h"
#include "person_search/matching.h"

namespace gedcom_index {

class Judgement;

inline constexpr std::uint32_t kNoPerson = 0xFFFFFFFFu;

enum class RecordKind : std::uint8_t { kOther, kPerson, kFamily };

// Whether the GEDCOM file at `path` may hold more than `persons` INDI
// records, told from a quick count of its record lines that never counts
// fewer than the index would (in UTF-16, of every "INDI" in it): for a
// caller that wants the index only past a bound. False for a file that
// cannot be read.
bool mayHoldMorePersons(const std::string& path, std::uint64_t persons);

class FileIndex {
 public:
  // Indexes the GEDCOM file at `path`; nothing, with a message in `why`
  // (without the file's name), when it cannot be read or is no GEDCOM
  // file. Ends the command (platform::FatalError, status 1) for a file
  // that changed while it was read ("PATH changed while it was read"), and
  // for one of more than the index holds: more than 16 million xrefs that
  // are not numbers, or 4 GB of distinct name words. A UTF-16 file is read through a UTF-8 copy in the temporary
  // folder `temp`, removed from it at once. A file of several times
  // `partBytes` is read in parts of about that size, a few threads taking
  // one part after another.
  //
  // With a folder `kept`, the index is kept there between runs: an index
  // kept for the file is read instead of the file when it was made of the
  // file as it is now (its size, its time of change and the bytes at its
  // two ends are as they were) and is whole; else the file is read and
  // its index kept, replacing the one there (a UTF-16 file's is not
  // kept), on a thread of its own while the index is used. Of the indexes
  // in the folder only the last few used stay. A folder that cannot be
  // written keeps nothing, silently.
  static constexpr std::uint64_t kPartBytes = 16ull << 20;
  static std::unique_ptr<const FileIndex> open(
      const std::string& path, const std::string& temp, std::string& why,
      std::uint64_t partBytes = kPartBytes, const std::string& kept = {});

  // Whether the index was read from the folder of kept indexes.
  bool wasKept() const { return wasKept_; }

  FileIndex(const FileIndex&) = delete;
  FileIndex& operator=(const FileIndex&) = delete;
  // Waits for the index to be kept, when it is being kept.
  ~FileIndex();

  // Every INDI record of the file, numbered 0, 1, ... in file order.
  std::uint32_t personCount() const {
    return static_cast<std::uint32_t>(personRecord_.size());
  }
  std::uint32_t familyCount() const {
    return static_cast<std::uint32_t>(familyRecord_.size());
  }
  std::uint64_t fileSize() const { return file_.size(); }
  gedcom::Encoding encoding() const { return encoding_; }

  // "@I1@", or "" for a person without one.
  std::string xrefOf(std::uint32_t person) const;
  // The person of an xref ("@I1@", or "I1"), or kNoPerson; of duplicate
  // xrefs the first record counts, as in the import.
  std::uint32_t personByXref(std::string_view xref) const;

  // Makes what find() needs, which it otherwise does at its first call:
  // for a server that answers its first search as fast as the others.
  void prepareSearch() const;

  // The persons that `words` match, best first, by the rules of the person
  // search (person_search/directory.h): a cross-reference finds its person;
  // else each word the start of a word of the person's names (the first
  // NAME's pieces, the other NAMEs, nicknames, aliases, titles), case and
  // accents ignored, a number of three or four digits a year of birth or
  // death; ranked as person_search::Standing says, then in file order.
  // Empty words match nobody. Under a `judged` rule of privacy a person
  // is found only by what is shown of them (judgement.h).
  std::vector<std::uint32_t> find(std::string_view words,
                                  const Judgement* judged = nullptr) const;
  // The first `most` of find(words), and in `count` how many it finds.
  std::vector<std::uint32_t> find(std::string_view words, std::size_t most,
                                  std::size_t& count,
                                  const Judgement* judged = nullptr) const;
  // For a query that finds nobody, the persons that come nearest, as
  // person_search::Directory::nearest finds them.
  std::vector<std::uint32_t> nearest(std::string_view words,
                                     const Judgement* judged = nullptr) const;
  // The person of `who` when it is a cross-reference ("@I1@") that names
  // one, else kNoPerson: the one person resolve(who) finds whatever the
  // rule of privacy.
  std::uint32_t personOfCrossReference(std::string_view who) const;
  // The one person of a cross-reference (none when it names nobody), else
  // find(who).
  std::vector<std::uint32_t> resolve(std::string_view who,
                                     const Judgement* judged = nullptr) const;

  // The person's name, birth and death as the import lists them in
  // xrefs.txt: "Anna Berg  b. 5 MAR 1850 Boston  d. 1920"; events marked
  // confidential or privacy only with `showRestricted`.
  std::string listing(std::uint32_t person, bool showRestricted = false) const;

  // The records that the import of the ancestry of `person` reads, in file
  // order, as a GEDCOM text in UTF-8: the header; the person, the partners
  // of every family of theirs and those families; every ancestor with the
  // family they are a child of; and the notes, sources and persons those
  // records point to. paf-import --ancestors-of makes the same database of
  // it as of the whole file. The persons of those records go to
  // `persons`, when given, in file order.
  std::string ancestryText(std::uint32_t person,
                           std::vector<std::uint32_t>* persons = nullptr) const;

  // The folder of kept indexes for a user: $XDG_CACHE_HOME/pedigree, or
  // nothing when XDG_CACHE_HOME is not set.
  static std::string keptFolder();

  // The bytes the index holds (not counting the mapped file), for
  // benchmarks.
  std::size_t memoryBytes() const;

 private:
  friend class IndexBuilder;
  friend class AncestryWalk;
  friend class Judgement;
  FileIndex() = default;

  // The kept index of `file` in the folder `kept`, when there is one that
  // is whole and made of the file as it is; and keeping one.
  static std::unique_ptr<FileIndex> readKept(const std::string& kept,
                                             const std::string& path,
                                             MappedFile& file);
  void keep(const std::string& kept, const std::string& path) const;
  // Calls each(array) for every array of the index made by reading the
  // file, in the order a kept index holds them: what keep(), readKept()
  // and memoryBytes() go through, so that an array added here is kept.
  template <typename Self, typename Each>
  static void eachArray(Self& x, Each each) {
    each(x.recordStart_);
    each(x.recordKind_);
    each(x.recordItem_);
    each(x.recordXref_);
    each(x.personRecord_);
    each(x.personLinkStart_);
    each(x.personLinks_);
    each(x.familyRecord_);
    each(x.familyLinkStart_);
    each(x.familyLinks_);
    each(x.childOf_);
    each(x.personWordStart_);
    each(x.personWords_);
    each(x.birthYear_);
    each(x.deathYear_);
    each(x.ownDay_);
    each(x.birthDay_);
    each(x.lifeMarks_);
    each(x.familyDay_);
  }

  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  // A link: an xref number in the low 30 bits, its kind in the top two.
  static constexpr std::uint32_t kLinkMask = 0x3FFFFFFFu;
  enum LinkKind : std::uint32_t {
    kFams = 0,
    kFamc = 1u << 30,
    kFamcBirth = 2u << 30,  // FAMC with PEDI birth
    kHusband = 0,
    kWife = 1u << 30,
    kChild = 2u << 30,
  };
  static std::uint32_t linkKind(std::uint32_t link) {
    return link & ~kLinkMask;
  }

  // A person's name word: its number in names_ in the low 30 bits, where
  // it stands (person_search::NamePart) in the top two.
  static std::uint32_t nameWord(std::uint32_t name,
                                person_search::NamePart part) {
    return name | static_cast<std::uint32_t>(part) << 30;
  }
  static person_search::NamePart partOf(std::uint32_t word) {
    return static_cast<person_search::NamePart>(word >> 30);
  }

  // The folded words of a person, with their parts, for the search.
  std::vector<person_search::NameWord> foldedWordsOf(
      std::uint32_t person) const;
  // The persons of the folded words of which `take` approves, each once.
  template <typename Take>
  std::vector<std::uint32_t> personsOfWords(Take take) const;
  struct WordRange;
  // The folded words a query word starts.
  WordRange rangeOf(std::string_view word) const;
  // Into fits[p], for each person p, how well the query word of `range`
  // fits the person's words (a whole word before a start, then the lowest
  // part: start * 4 + part), or kNoFit.
  static constexpr std::uint8_t kNoFit = 0xFF;
  void fitsOf(const WordRange& range, std::vector<std::uint8_t>& fits) const;
  // Whether every year of the query is the person's birth or death.
  bool yearsFit(const person_search::Query& query, std::uint32_t person) const;
  std::vector<std::uint32_t> ranked(const person_search::Query& query,
                                    std::vector<std::uint32_t> among, bool near,
                                    const Judgement* judged) const;

  // The bytes of record r, from its first line to the next record, read
  // from the file again. Ends the command (platform::FatalError, status 1)
  // with "INPUT changed while it was read" when the file is no longer as
  // it was when indexed.
  std::string recordBytes(std::uint32_t record) const;
  std::uint32_t personOfXref(std::uint32_t xref) const;
  std::uint32_t familyOfXref(std::uint32_t xref) const;
  // A record's text in UTF-8.
  std::string decoded(std::string_view bytes) const;

  // The links of a person (in personLinks_) or a family (familyLinks_).
  struct Range {
    std::uint32_t first;
    std::uint32_t end;
  };
  Range personLinks(std::uint32_t person) const {
    return {personLinkStart_[person], personLinkStart_[person + 1]};
  }
  Range familyLinks(std::uint32_t family) const {
    return {familyLinkStart_[family], familyLinkStart_[family + 1]};
  }

  std::string name_;  // of the file, as opened
  bool wasKept_ = false;
  std::thread keeping_;  // writes the index to the kept folder
  MappedFile file_;
  gedcom::Encoding encoding_ = gedcom::Encoding::kUtf8;
  // Records in file order: where each starts (and, last, where the records
  // end), its kind, its item (person or family number) and its xref.
  std::vector<std::uint64_t> recordStart_;
  std::vector<RecordKind> recordKind_;
  std::vector<std::uint32_t> recordItem_;
  std::vector<std::uint32_t> recordXref_;
  XrefPool xrefs_;  // and the record of each
  std::uint32_t headRecord_ = kNone;

  std::vector<std::uint32_t> personRecord_;
  std::vector<std::uint32_t> personLinkStart_;
  std::vector<std::uint32_t> personLinks_;
  std::vector<std::uint32_t> familyRecord_;
  std::vector<std::uint32_t> familyLinkStart_;
  std::vector<std::uint32_t> familyLinks_;
  // The first family (file order) that lists a person as a child, or kNone.
  std::vector<std::uint32_t> childOf_;

  // Each person's name words (nameWord) and years (0: none).
  StringPool names_;
  std::vector<std::uint32_t> personWordStart_;
  std::vector<std::uint32_t> personWords_;
  std::vector<std::uint16_t> birthYear_;
  std::vector<std::uint16_t> deathYear_;

  // What the rule of who is living needs, judged on the whole file
  // (judgement.h): of each person the earliest latest day (life_dates.h)
  // of their own dated events and that of their first BIRT, and their
  // marks (LifeMark); of each family its earliest dated event, an own date
  // of its partners.
  std::vector<std::uint32_t> ownDay_;
  std::vector<std::uint32_t> birthDay_;
  std::vector<std::uint8_t> lifeMarks_;
  std::vector<std::uint32_t> familyDay_;

  // Made by prepareSearch: the folded words (each once), all of them with
  // their numbers sorted by text, the folded words of each name word, and
  // the persons of each folded word (nameWord: the person's number and the
  // part the word has there).
  struct SearchIndex {
    StringPool folded;
    std::vector<std::pair<std::string_view, std::uint32_t>> sorted;
    std::vector<std::uint32_t> foldedStart, foldedOf;
    std::vector<std::uint32_t> personStart, personOf;
  };
  mutable std::once_flag searchOnce_;
  mutable std::unique_ptr<SearchIndex> search_;
};

}  // namespace gedcom_index
