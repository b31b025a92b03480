/*
 * Takes private facts out of the bytes of a genealogy database while its records keep their
 * numbers. filterDatabase gathers evidence on each person from the parsed records, has decideAll
 * turn it into one decision per person, then edits the raw files by byte offset and last replaces
 * the hidden persons' names in the notes that stay. Person rin is found at index rin - 1 in the
 * facts and the decisions alike, so neither list may skip a record. Name pieces are shared by
 * number between persons and marriages, so their text goes only once no field uses them.
 */
#include "living/database_filter.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string_view>

#include "living/dates.h"
#include "living/note_names.h"

namespace living {
namespace {

using paf::ReadWarnings;

ReadWarnings& quiet() { return paf::ignoredWarnings(); }

bool dated(const paf::PafDate& date) {
  return date.bytes[0] | date.bytes[1] | date.bytes[2] | date.bytes[3];
}

// The lines of a person's note chain, as the note bytes hold them (a zero
// byte ends a line, a byte 1 stands for an empty line).
std::vector<std::string> noteLines(const paf::DatabaseImage& records,
                                   uint16_t first) {
  std::vector<std::string> lines(1);
  std::set<uint16_t> seen;
  // The set stops a chain that leads back to a note already read.
  for (uint16_t n = first; n != 0 && seen.insert(n).second;) {
    const paf::NoteRecord note = records.note(n, quiet());
    for (const uint8_t byte : note.text) {
      if (byte == 0) {
        // A line may run on into the next record, since only a zero byte starts a new one. "A", 0,
        // 1, 0, "B" gives "A", an empty line and "B".
        lines.emplace_back();
      } else if (byte != 1) {
        lines.back() += static_cast<char>(byte);
      }
    }
    n = note.nextNote;
  }
  return lines;
}

// "Death", "Buried: 1900", "Burial date: ...": a line that tells the end
// of a life.
bool tellsDeath(std::string_view line) {
  for (const std::string_view word :
       {"Death", "Died", "Buried", "Burial", "Cremated", "Cremation"}) {
    if (!line.starts_with(word)) continue;
    // For "Burial date: 1900" the rest is " date: 1900", then ": 1900", which passes; "Deathly
    // ill" leaves "ly ill" and does not.
    std::string_view rest = line.substr(word.size());
    for (const std::string_view field : {" date", " place"}) {
      if (rest.starts_with(field)) rest.remove_prefix(field.size());
    }
    if (rest.empty() || rest.front() == ':') return true;
  }
  return false;
}

// Collects what decideAll needs to know in two passes: each person's own record first, then the
// ties between parents and children, which write into the entries of both. It keeps references to
// the image and the marks, so these must outlive it.
class FactsReader {
 public:
  FactsReader(const paf::DatabaseImage& records, const Marks& marks)
      : records_(records), marks_(marks), rinMax_(records.rinMax()) {}

  std::vector<PersonFacts> read() {
    std::vector<PersonFacts> facts(rinMax_);
    // At a rinMax_ of 65535 the increment wraps to 0, and the test for 0 then ends the loop.
    for (uint16_t rin = 1; rin != 0 && rin <= rinMax_; ++rin) {
      own(rin, facts[rin - 1]);
    }
    for (uint16_t rin = 1; rin != 0 && rin <= rinMax_; ++rin)
      family(rin, facts);
    return facts;
  }

 private:
  void own(uint16_t rin, PersonFacts& out) {
    const paf::IndividualRecord person = records_.individual(rin, quiet());
    // The entry stays in the list with its default facts, so that later persons keep their index.
    if (person.sex == 'D') return;
    out.surname = person.surname ? records_.pieceText(person.surname, quiet())
                                 : std::string();
    Evidence& e = out.evidence;
    const auto mark = marks_.persons.find(rin);
    if (mark != marks_.persons.end()) e.restrict(mark->second);
    e.ended = dated(person.deathDate);
    e.addOwnDate(latestDay(person.birthDate));
    e.addOwnDate(latestDay(person.deathDate));
    if (!e.ended) {
      for (const std::string& line : noteLines(records_, person.firstNote)) {
        if (tellsDeath(line)) e.ended = true;
      }
    }
    std::set<uint16_t> seen;
    for (uint16_t mrin = person.firstMarriage;
         mrin != 0 && seen.insert(mrin).second;) {
      const paf::MarriageRecord m = records_.marriage(mrin, quiet());
      e.addOwnDate(latestDay(m.marriageDate));
      // A marriage record has one link for each partner's list; following the other one would lead
      // into the spouse's marriages.
      mrin = person.sex == 'M' ? m.husbandNextMarriage : m.wifeNextMarriage;
    }
  }

  // The person's birth is their parents' evidence, theirs the person's.
  void family(uint16_t rin, std::vector<PersonFacts>& facts) {
    const paf::IndividualRecord person = records_.individual(rin, quiet());
    if (person.sex == 'D' || person.parentsMarriage == 0) return;
    const paf::MarriageRecord parents =
        records_.marriage(person.parentsMarriage, quiet());
    const auto birth = latestDay(person.birthDate);
    for (const uint16_t parent : {parents.husband, parents.wife}) {
      if (parent == 0 || parent > rinMax_) continue;
      facts[parent - 1].evidence.addChildBirth(birth);
      const paf::IndividualRecord p = records_.individual(parent, quiet());
      facts[rin - 1].evidence.addParentBirth(latestDay(p.birthDate));
    }
  }

  const paf::DatabaseImage& records_;
  const Marks& marks_;
  uint16_t rinMax_;
};

// Record n of a file's bytes, or nullptr where the file does not hold it
// whole.
uint8_t* recordAt(std::string& bytes, int file, size_t n) {
  const size_t length = paf::kPafFiles[file].recordLength;
  if ((n + 1) * length > bytes.size()) return nullptr;
  // The pointer holds only until that string grows. withhold keeps one into the person file while
  // piece() may lengthen the name file, which is another string.
  return reinterpret_cast<uint8_t*>(bytes.data()) + n * length;
}

uint16_t word(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | at[1] << 8);
}

void setWord(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>(value >> 8);
}

// Offsets of indiv2.dat and marr2.dat (paf/records.h).
constexpr size_t kSurname = 0, kGiven = 2, kTitle = 8, kBirth = 11,
                 kBirthPlace = 15, kDeath = 35, kDeathPlace = 39,
                 kFirstMarriage = 76, kFirstNote = 90;
// A date takes 4 bytes and a place four numbers of 2 bytes: 6 + 4 = 10, and 10 + 8 = 18 is the
// end.
constexpr size_t kMarriageDate = 6, kMarriagePlace = 10, kMarriageEnd = 18;

// Edits the files in place by decision and mark. Each step that clears a field holding piece
// numbers first notes them in removed_, and changed_ turns true only when bytes really change. One
// object serves one run, as neither is reset.
class Rewriter {
 public:
  Rewriter(PafFiles& files, const Privacy& privacy, const Marks& marks,
           const std::vector<Decision>& shown)
      : files_(files),
        privacy_(privacy),
        marks_(marks),
        shown_(shown) {}

  bool rewrite() {
    // Marks hold unless the mode is full and restricted facts are asked for as well.
    const bool restrictedShown =
        privacy_.mode == Mode::kFull && privacy_.showRestricted;
    for (size_t i = 0; i < shown_.size(); ++i) {
      const auto rin = static_cast<uint16_t>(i + 1);
      uint8_t* r =
          recordAt(files_[paf::kIndividualFile], paf::kIndividualFile, rin);
      if (!r || r[10] == 'D') continue;
      if (shown_[i].shown != Shown::kFull) {
        withhold(r, shown_[i]);
      } else if (!restrictedShown) {
        if (marks_.births.contains(rin)) clearPlace(r, kBirth, kBirthPlace);
        if (marks_.deaths.contains(rin)) clearPlace(r, kDeath, kDeathPlace);
        if (marks_.notes.contains(rin)) clearNotes(r);
      }
    }
    marriages(restrictedShown);
    // Must come last: it looks for piece numbers still in use after persons and marriages are
    // cleared.
    blankUnused();
    return changed_;
  }

 private:
  void clear(uint8_t* at, size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) {
      if (at[k] == 0) continue;
      at[k] = 0;
      changed_ = true;
    }
  }

  // A date and the place after it.
  void clearPlace(uint8_t* r, size_t date, size_t place) {
    // The numbers are read before clear sets them to zero. For a birth, bytes 11 to 22 go: date at
    // 11, place at 15, end at 23.
    for (size_t k = 0; k < 4; ++k) removed_.insert(word(r + place + 2 * k));
    clear(r, date, place + 8);
  }

  void clearNotes(uint8_t* r) {
    std::set<uint16_t> seen;
    for (uint16_t n = word(r + kFirstNote); n != 0 && seen.insert(n).second;) {
      uint8_t* note = recordAt(files_[paf::kNoteFile], paf::kNoteFile, n);
      if (!note) break;
      // The link to the next note lies in the record's first two bytes, so it is read before the
      // record is wiped.
      n = word(note);
      clear(note, 0, paf::kPafFiles[paf::kNoteFile].recordLength);
    }
    clear(r, kFirstNote, kFirstNote + 2);
  }

  void withhold(uint8_t* r, const Decision& decision) {
    clearPlace(r, kBirth, kBirthPlace);
    clearPlace(r, kDeath, kDeathPlace);
    clear(r, 23, 35);  // the bytes the charts never read may hold dates too
    clear(r, 47, kFirstMarriage);
    // Bytes 76 to 79 are left alone, the link to the first marriage among them, so the person
    // stays joined to the family.
    clear(r, 80, kFirstNote);
    clearNotes(r);
    if (decision.shown != Shown::kHidden) return;
    // All five numbers are noted as removed, even that of a surname which may stay; blankUnused
    // spares a piece that is still used.
    const uint16_t surname = word(r + kSurname);
    for (size_t k = kSurname; k < kTitle + 2; k += 2)
      removed_.insert(word(r + k));
    std::array<uint16_t, 5> name{};  // surname, three given, title
    if (decision.name.surname.empty()) {
      name[0] = piece(decision.name.given);
    } else {
      name[0] = surname;  // the person's own surname, which is shown
      name[1] = piece(decision.name.given);
    }
    for (size_t k = 0; k < name.size(); ++k) {
      if (word(r + 2 * k) == name[k]) continue;
      setWord(r + 2 * k, name[k]);
      changed_ = true;
    }
  }

  void marriages(bool restrictedShown) {
    // Partners are stored smaller number first, so 7 with 3 and 3 with 7 are the same pair, and a
    // mark on one record also covers a second record of the same couple.
    std::set<std::pair<uint16_t, uint16_t>> markedPairs;
    std::string& bytes = files_[paf::kMarriageFile];
    auto pair = [](const uint8_t* m) {
      const uint16_t a = word(m), b = word(m + 2);
      return std::pair{std::min(a, b), std::max(a, b)};
    };
    auto marked = [&](size_t mrin) {
      return marks_.marriages.contains(static_cast<uint16_t>(mrin)) ||
             marks_.families.contains(static_cast<uint16_t>(mrin));
    };
    const size_t count =
        bytes.size() / paf::kPafFiles[paf::kMarriageFile].recordLength;
    if (!restrictedShown) {
      for (size_t mrin = 1; mrin < count; ++mrin) {
        if (marked(mrin))
          markedPairs.insert(pair(recordAt(bytes, paf::kMarriageFile, mrin)));
      }
    }
    // A second pass, because the marked record of a couple may come after the unmarked one.
    for (size_t mrin = 1; mrin < count; ++mrin) {
      uint8_t* m = recordAt(bytes, paf::kMarriageFile, mrin);
      bool shown = !markedPairs.contains(pair(m));
      for (const uint16_t partner : {word(m), word(m + 2)}) {
        if (partner != 0 && partner <= shown_.size() &&
            shown_[partner - 1].shown != Shown::kFull) {
          shown = false;
        }
      }
      if (shown) continue;
      for (size_t k = 0; k < 4; ++k)
        removed_.insert(word(m + kMarriagePlace + 2 * k));
      clear(m, kMarriageDate, kMarriageEnd);
    }
  }

  // The number of a name piece of `text`: one the file holds, else a new
  // one at its end.
  uint16_t piece(const std::string& text) {
    const auto known = pieces_.find(text);
    if (known != pieces_.end()) return known->second;
    const uint16_t n = findOrAddPiece(text);
    pieces_.emplace(text, n);
    return n;
  }

  uint16_t findOrAddPiece(const std::string& text) {
    std::string& bytes = files_[paf::kNameFile];
    const size_t length = paf::kPafFiles[paf::kNameFile].recordLength;
    for (size_t n = 1; (n + 1) * length <= bytes.size(); ++n) {
      const uint8_t* p = recordAt(bytes, paf::kNameFile, n);
      const char* t = reinterpret_cast<const char*>(p + 2);
      if (strnlen(t, 17) == text.size() &&
          text.compare(0, 17, t, text.size()) == 0) {
        return static_cast<uint16_t>(n);
      }
    }
    if (bytes.size() < length) bytes.resize(length, '\0');
    // Cuts off an incomplete record at the end, so that the new one starts on a multiple of the
    // length and n is its number: a size of 3 * length + 5 gives n = 3.
    bytes.resize(bytes.size() / length * length, '\0');
    const size_t n = bytes.size() / length;
    if (n > 0xFFFF) return 0;  // no room: the name stays empty
    std::string record(length, '\0');
    record.replace(2, std::min<size_t>(text.size(), 17), text, 0, 17);
    bytes += record;
    char header[16];
    // For n = 42 this is a blank, "42" and seven blanks, ten characters, which overwrite the start
    // of record 0 without moving anything.
    std::snprintf(header, sizeof header, " %-9u", static_cast<unsigned>(n));
    bytes.replace(0, 10, header, 10);
    changed_ = true;
    return static_cast<uint16_t>(n);
  }

  // The pieces of removed fields that no field left uses lose their text.
  void blankUnused() {
    // 0 stands for no piece; blanking record 0 would wipe part of the header that findOrAddPiece
    // writes.
    removed_.erase(0);
    if (removed_.empty()) return;
    std::set<uint16_t> used;
    std::string& people = files_[paf::kIndividualFile];
    const size_t personLength =
        paf::kPafFiles[paf::kIndividualFile].recordLength;
    for (size_t rin = 1; (rin + 1) * personLength <= people.size(); ++rin) {
      const uint8_t* r = recordAt(people, paf::kIndividualFile, rin);
      for (size_t k = kSurname; k < kTitle + 2; k += 2)
        used.insert(word(r + k));
      for (size_t k = 0; k < 4; ++k) {
        used.insert(word(r + kBirthPlace + 2 * k));
        used.insert(word(r + kDeathPlace + 2 * k));
      }
    }
    std::string& marriages = files_[paf::kMarriageFile];
    const size_t marriageLength =
        paf::kPafFiles[paf::kMarriageFile].recordLength;
    for (size_t mrin = 1; (mrin + 1) * marriageLength <= marriages.size();
         ++mrin) {
      const uint8_t* m = recordAt(marriages, paf::kMarriageFile, mrin);
      for (size_t k = 0; k < 4; ++k)
        used.insert(word(m + kMarriagePlace + 2 * k));
    }
    for (const uint16_t n : removed_) {
      if (used.contains(n)) continue;
      uint8_t* p = recordAt(files_[paf::kNameFile], paf::kNameFile, n);
      // Only the text goes; the record stays, as removing it would shift the numbers of the pieces
      // after it.
      if (p) clear(p, 2, 19);
    }
  }

  PafFiles& files_;
  const Privacy& privacy_;
  const Marks& marks_;
  const std::vector<Decision>& shown_;
  std::set<uint16_t> removed_;  // pieces of the fields removed
  std::map<std::string, uint16_t> pieces_;  // of the stand-in words
  bool changed_ = false;
};

// A person's name as the notes of others write it, given names first, with
// the title and without.
std::vector<std::string> namesOf(const paf::DatabaseImage& records,
                                 const paf::IndividualRecord& person) {
  std::string given;
  for (const uint16_t n : person.givenNames) {
    if (n == 0) continue;
    if (!given.empty()) given += ' ';
    given += records.pieceText(n, quiet());
  }
  const std::string surname =
      person.surname ? records.pieceText(person.surname, quiet()) : "";
  if (given.empty() || surname.empty()) return {};  // too short to be sure
  std::vector<std::string> names{given + " " + surname};
  if (person.title) {
    names.push_back(names.front() + " " +
                    records.pieceText(person.title, quiet()));
  }
  return names;
}

// The hidden persons' names in the notes of the persons shown in full.
bool renameHidden(PafFiles& files, const paf::DatabaseImage& records,
                  const std::vector<Decision>& shown, const Privacy& privacy,
                  const Marks& marks) {
  std::vector<NameChange> changes;
  std::vector<uint16_t> firstNotes;
  const bool restrictedShown =
      privacy.mode == Mode::kFull && privacy.showRestricted;
  for (size_t i = 0; i < shown.size(); ++i) {
    const auto rin = static_cast<uint16_t>(i + 1);
    const paf::IndividualRecord person = records.individual(rin, quiet());
    if (person.sex == 'D') continue;
    if (shown[i].shown == Shown::kHidden) {
      const ShownName& name = shown[i].name;
      const std::string standIn =
          name.surname.empty() ? name.given : name.given + " " + name.surname;
      for (std::string& original : namesOf(records, person)) {
        if (original != standIn)
          changes.push_back({std::move(original), standIn});
      }
    } else if (shown[i].shown == Shown::kFull && person.firstNote != 0 &&
               (restrictedShown || !marks.notes.contains(rin))) {
      // The notes of persons not shown in full, and marked notes, are left out: the rewriting has
      // cleared those chains.
      firstNotes.push_back(person.firstNote);
    }
  }
  return renameInNotes(files[paf::kNoteFile], firstNotes, std::move(changes));
}

}  // namespace

std::vector<PersonFacts> databaseFacts(const paf::DatabaseImage& records,
                                       const Marks& marks) {
  return FactsReader(records, marks).read();
}

FilterResult filterDatabase(PafFiles& files, const paf::DatabaseImage& records,
                            const Privacy& privacy, const Marks& marks) {
  const std::vector<PersonFacts> facts = databaseFacts(records, marks);
  FilterResult result;
  result.shown = decideAll(facts, privacy);
  for (size_t i = 0; i < facts.size(); ++i) {
    const auto rin = static_cast<uint16_t>(i + 1);
    if (records.individual(rin, quiet()).sex == 'D') continue;
    result.tally.add(facts[i].evidence, privacy, result.shown[i].shown);
  }
  result.changed =
      Rewriter(files, privacy, marks, result.shown).rewrite();
  // The call stands left of ||, so it runs even when the rewriting has already changed something.
  result.changed = renameHidden(files, records, result.shown, privacy, marks) ||
                   result.changed;
  return result;
}

}  // namespace living
