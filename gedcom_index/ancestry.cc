// The records of one person's ancestry, found on the index and read from
// the file: what the import of that ancestry reads, and nothing else.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "gedcom/line_syntax.h"
#include "gedcom_index/file_index.h"

namespace gedcom_index {
namespace {

bool isLinkTag(std::string_view tag) {
  return tag == "FAMS" || tag == "FAMC" || tag == "HUSB" || tag == "WIFE" ||
         tag == "CHIL";
}

std::string_view trimTrailingBlanks(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

}  // namespace

// Collects the records, persons walked once each.
class AncestryWalk {
 public:
  explicit AncestryWalk(const FileIndex& index) : x_(index) {}

  // The bytes of `record`, read from the file the first time.
  const std::string& bytesOf(std::uint32_t record) {
    auto found = read_.find(record);
    if (found == read_.end()) {
      found = read_.emplace(record, x_.recordBytes(record)).first;
    }
    return found->second;
  }

  std::vector<std::uint32_t> records(std::uint32_t root) {
    keepPerson(root);
    for (std::uint32_t f : familiesOf(root)) keepFamily(f);
    walked_.insert(root);
    std::vector<std::uint32_t> todo{root};
    while (!todo.empty()) {
      const std::uint32_t person = todo.back();
      todo.pop_back();
      const std::uint32_t f = parentsOf(person);
      if (f == FileIndex::kNone) continue;
      for (std::uint32_t parent : keepFamily(f)) {
        if (walked_.insert(parent).second) todo.push_back(parent);
      }
    }
    addPointed();
    std::vector<std::uint32_t> records(kept_.begin(), kept_.end());
    std::sort(records.begin(), records.end());
    return records;
  }

 private:
  void keepPerson(std::uint32_t person) {
    kept_.insert(x_.personRecord_[person]);
  }

  // Keeps the family and its partners; gives the partners.
  std::vector<std::uint32_t> keepFamily(std::uint32_t family) {
    kept_.insert(x_.familyRecord_[family]);
    std::vector<std::uint32_t> partners;
    const FileIndex::Range links = x_.familyLinks(family);
    for (std::uint32_t i = links.first; i < links.end; ++i) {
      const std::uint32_t link = x_.familyLinks_[i];
      if (FileIndex::linkKind(link) == FileIndex::kChild) continue;
      const std::uint32_t person = x_.personOfXref(link & FileIndex::kLinkMask);
      if (person == kNoPerson) continue;
      keepPerson(person);
      partners.push_back(person);
    }
    return partners;
  }

  // The families of a person as a partner: those of FAMS lines and those
  // that list them as husband or wife without one.
  std::vector<std::uint32_t> familiesOf(std::uint32_t person) const {
    std::vector<std::uint32_t> families;
    const FileIndex::Range links = x_.personLinks(person);
    for (std::uint32_t i = links.first; i < links.end; ++i) {
      const std::uint32_t link = x_.personLinks_[i];
      if (FileIndex::linkKind(link) != FileIndex::kFams) continue;
      const std::uint32_t f = x_.familyOfXref(link & FileIndex::kLinkMask);
      if (f != FileIndex::kNone) families.push_back(f);
    }
    // A link names the person when it names their xref and the person's
    // record is the first of that xref; a later duplicate has no links.
    const std::uint32_t record = x_.personRecord_[person];
    const std::uint32_t xref = x_.recordXref_[record];
    if (xref == FileIndex::kNone || x_.xrefs_.record(xref) != record) {
      return families;
    }
    // One pass over every family's links, in order; the family of a link
    // that names them is looked up only then.
    const std::vector<std::uint32_t>& all = x_.familyLinks_;
    const std::vector<std::uint32_t>& starts = x_.familyLinkStart_;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if ((all[i] & FileIndex::kLinkMask) != xref ||
          FileIndex::linkKind(all[i]) == FileIndex::kChild) {
        continue;
      }
      const auto after = std::upper_bound(starts.begin(), starts.end(), i);
      families.push_back(
          static_cast<std::uint32_t>(after - starts.begin() - 1));
    }
    return families;
  }

  // The family of a person's parents, as the import takes it: the first
  // FAMC with PEDI birth, else the first FAMC, else the first family that
  // lists the person as a child.
  std::uint32_t parentsOf(std::uint32_t person) const {
    std::uint32_t first = FileIndex::kNone;
    const FileIndex::Range links = x_.personLinks(person);
    for (std::uint32_t i = links.first; i < links.end; ++i) {
      const std::uint32_t link = x_.personLinks_[i];
      if (FileIndex::linkKind(link) == FileIndex::kFams) continue;
      const std::uint32_t f = x_.familyOfXref(link & FileIndex::kLinkMask);
      if (f == FileIndex::kNone) continue;
      if (FileIndex::linkKind(link) == FileIndex::kFamcBirth) return f;
      if (first == FileIndex::kNone) first = f;
    }
    return first != FileIndex::kNone ? first : x_.childOf_[person];
  }

  // The records that the kept ones point to other than by their links:
  // notes, sources (and what they point to), associates' persons.
  void addPointed() {
    std::vector<std::uint32_t> todo(kept_.begin(), kept_.end());
    while (!todo.empty()) {
      const std::uint32_t record = todo.back();
      todo.pop_back();
      const RecordKind kind = x_.recordKind_[record];
      std::string_view text = bytesOf(record);
      while (!text.empty()) {
        std::size_t end = text.find_first_of("\r\n");
        if (end == std::string_view::npos) end = text.size();
        gedcom::LineParts parts;
        const auto status = gedcom::parseLine(text.substr(0, end), parts);
        text.remove_prefix(std::min(text.size(), end + 1));
        if (status != gedcom::LineStatus::kOk || parts.level == 0) continue;
        if (kind != RecordKind::kOther && parts.level == 1 &&
            isLinkTag(parts.tag)) {
          continue;
        }
        const std::string_view value = trimTrailingBlanks(parts.value);
        if (!gedcom::isPointerValue(value)) continue;
        const std::uint32_t id = x_.xrefs_.find(value);
        if (id == XrefPool::kAbsent) continue;
        const std::uint32_t target = x_.xrefs_.record(id);
        if (target == FileIndex::kNone ||
            x_.recordKind_[target] == RecordKind::kFamily) {
          continue;
        }
        if (!kept_.insert(target).second) continue;
        if (x_.recordKind_[target] == RecordKind::kOther)
          todo.push_back(target);
      }
    }
  }

  const FileIndex& x_;
  std::unordered_set<std::uint32_t> kept_;    // records
  std::unordered_set<std::uint32_t> walked_;  // persons
  // The bytes of the records read, each read from the file once.
  std::unordered_map<std::uint32_t, std::string> read_;
};

std::string FileIndex::ancestryText(std::uint32_t person,
                                    std::vector<std::uint32_t>* persons) const {
  AncestryWalk walk(*this);
  const std::vector<std::uint32_t> records = walk.records(person);
  if (persons) {
    persons->clear();
    for (std::uint32_t record : records) {
      if (recordKind_[record] == RecordKind::kPerson) {
        persons->push_back(recordItem_[record]);
      }
    }
  }
  std::string text = headRecord_ == kNone ? std::string("0 HEAD\n")
                                          : decoded(recordBytes(headRecord_));
  for (std::uint32_t record : records) {
    if (record == headRecord_) continue;
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') {
      text += '\n';
    }
    text += decoded(walk.bytesOf(record));
  }
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += '\n';
  text += "0 TRLR\n";
  return text;
}

}  // namespace gedcom_index
