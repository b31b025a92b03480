/*
 * Writes a database image as GEDCOM text in two passes. The first settles which persons are
 * exported, which marriages are reached from them and who the children are; the second writes the
 * header, the persons and then the families from those tables, so that links between records
 * agree. Text gathers in out_ and goes to the sink in large portions. Marriages and name pieces
 * are kept after their first use, and the marriage and note walks share one table of stamps that
 * stops them at loops. Oddities in the data are reported and the export carries on.
 */
#include "gedcom_export/exporter.h"

#include "gedcom_export/gedcom_date.h"
#include "paf/note_lines.h"

namespace gedcom_export {
namespace {

// One entry for each value of a uint16_t, so any RIN, MRIN, note or piece number found in a record
// can index the tables without a range check.
constexpr size_t kRecords = 65536;
constexpr size_t kFlushSize = 1 << 20;

std::string personXref(uint16_t rin) {
  return "@I" + std::to_string(rin) + "@";
}
std::string familyXref(uint16_t mrin) {
  return "@F" + std::to_string(mrin) + "@";
}

// The bytes are joined by OR, so the result is 0 only when all four are 0, which stands for no
// date.
bool isZeroDate(const paf::PafDate& date) {
  return (date.bytes[0] | date.bytes[1] | date.bytes[2] | date.bytes[3]) == 0;
}

// Any other value of the byte is written as "U", so the SEX line always has a valid word.
const char* sexWord(char sex) {
  if (sex == 'M') return "M";
  if (sex == 'F') return "F";
  return "U";
}

}  // namespace

Exporter::Exporter(const paf::DatabaseImage& image, GedcomVersion version,
                   gedcom::Reporter& warnings)
    : image_(image),
      version_(version),
      warnings_(warnings),
      reads_(warnings),
      lines_(out_, version),
      exported_(kRecords, false),
      reached_(kRecords, false),
      chains_(kRecords),
      children_(kRecords),
      marriages_(kRecords),
      pieces_(kRecords),
      stamps_(kRecords, 0) {}

// The order is fixed: findMarriages looks only at persons that findPersons has marked, and the
// writing loops need both results. counts_ is filled while writing.
ExportCounts Exporter::write(TextSink& sink) {
  findPersons();
  findMarriages();
  writeHeader();
  // The counter is a size_t because a uint16_t would wrap from 65535 to 0 and never reach
  // kRecords. Number 0 means "none" in the links, so counting starts at 1.
  for (size_t rin = 1; rin < kRecords; ++rin) {
    if (!exported_[rin]) continue;
    writePerson(static_cast<uint16_t>(rin));
    flushIfLarge(sink);
  }
  for (size_t mrin = 1; mrin < kRecords; ++mrin) {
    if (!reached_[mrin]) continue;
    writeFamily(static_cast<uint16_t>(mrin));
    flushIfLarge(sink);
  }
  out_ += "0 TRLR\n";
  // Hands over the trailer together with whatever stayed below kFlushSize.
  sink.write(out_);
  out_.clear();
  // Reported once as a total, and only here, because names, places and notes are converted right
  // up to the last family.
  if (utf8_.replacedControls() > 0) {
    warnings_.add(gedcom::ReportKind::kReplacedControls, 0,
                  std::to_string(utf8_.replacedControls()) +
                      " control characters in names, places or notes "
                      "written as U+FFFD");
  }
  return counts_;
}

// Persons 1 to rin_max that are not deleted; records that indiv2.dat does
// not hold at all are no persons, only a header that promises too much.
void Exporter::findPersons() {
  const uint16_t rinMax = image_.rinMax();
  uint16_t held = 0;
  // Wider than the RIN itself, so that the loop also ends when rinMax is 65535.
  for (uint32_t rin = 1; rin <= rinMax; ++rin) {
    if (!image_.holdsIndividual(static_cast<uint16_t>(rin))) break;
    // Deleted persons count as held, so they are not reported as missing. With 10 in the header
    // and 7 records in the file, held ends at 7 and RINs 8 to 10 are named in the warning.
    held = static_cast<uint16_t>(rin);
    if (image_.individual(held, reads_).sex != 'D') exported_[rin] = true;
  }
  if (held < rinMax) {
    warnings_.add(gedcom::ReportKind::kPersonsMissing, 0,
                  "indiv2.dat holds " + std::to_string(held) + " of the " +
                      std::to_string(rinMax) +
                      " persons its header names; RINs " +
                      std::to_string(held + 1U) + " to " +
                      std::to_string(rinMax) + " are not exported");
  }
}

// Marks a marriage when it is in an exported person's chain or is the parents' marriage of one, so
// every FAMS and FAMC written later has its FAM record. Persons are visited by rising RIN, which
// also puts each list of children in RIN order.
void Exporter::findMarriages() {
  for (size_t rin = 1; rin < kRecords; ++rin) {
    if (!exported_[rin]) continue;
    const paf::IndividualRecord person =
        image_.individual(static_cast<uint16_t>(rin), reads_);
    chains_[rin] = chainOf(person);
    for (uint16_t mrin : chains_[rin]) reached_[mrin] = true;
    if (person.parentsMarriage != 0) {
      reached_[person.parentsMarriage] = true;
      children_[person.parentsMarriage].push_back(static_cast<uint16_t>(rin));
    }
  }
}

// The person's marriages in chain order, as the charts walk them (a man's
// chain through the husband's links, anyone else's through the wife's), up
// to the first repeated record. A marriage of the chain that does not name
// the person is passed over.
std::vector<uint16_t> Exporter::chainOf(const paf::IndividualRecord& person) {
  std::vector<uint16_t> chain;
  // A new number for each walk makes all older stamps invalid at once, without clearing the table.
  // writeNotes draws from the same counter, so marriage and note numbers cannot be confused.
  ++chain_;
  for (uint16_t mrin = person.firstMarriage; mrin != 0;) {
    // With links 5, 9, 5 the chain becomes 5, 9, and the second visit to 5 is reported and ends
    // the walk. Without this check the loop would never end.
    if (stamps_[mrin] == chain_) {
      warnings_.add(gedcom::ReportKind::kLoop, 0,
                    "Marriage chain of RIN " + std::to_string(person.rin) +
                        " loops at MRIN " + std::to_string(mrin));
      break;
    }
    stamps_[mrin] = chain_;
    const paf::MarriageRecord& m = marriage(mrin);
    if (m.husband == person.rin || m.wife == person.rin) {
      chain.push_back(mrin);
      reached_[mrin] = true;
    } else {
      warnings_.add(gedcom::ReportKind::kForeignMarriage, 0,
                    "RIN " + std::to_string(person.rin) + ": marriage " +
                        std::to_string(mrin) +
                        " of the chain does not name them");
    }
    // Taken even from a marriage that was passed over, so one foreign record does not cut off
    // those behind it. A record of zeros has link 0 and ends the walk.
    mrin = person.sex == 'M' ? m.husbandNextMarriage : m.wifeNextMarriage;
  }
  return chain;
}

// Both partners' chains and writeFamily ask for the same record, so it is read on first use and
// kept. The reference stays good because marriages_ keeps the size it got in the constructor.
const paf::MarriageRecord& Exporter::marriage(uint16_t mrin) {
  std::optional<paf::MarriageRecord>& slot = marriages_[mrin];
  if (!slot) slot = image_.marriage(mrin, reads_);
  return *slot;
}

void Exporter::writeHeader() {
  lines_.raw(0, "HEAD");
  lines_.raw(1, "GEDC");
  // Only the 5.5.1 header gets FORM and CHAR lines; for 7.0 the version alone is written.
  if (version_ == GedcomVersion::k551) {
    lines_.raw(2, "VERS", "5.5.1");
    lines_.raw(2, "FORM", "LINEAGE-LINKED");
    lines_.raw(1, "CHAR", "UTF-8");
  } else {
    lines_.raw(2, "VERS", "7.0");
  }
  lines_.raw(1, "SOUR", "pedigree");
  lines_.raw(2, "VERS", PEDIGREE_VERSION);
  lines_.raw(2, "NAME", "pedigree");
}

void Exporter::writePerson(uint16_t rin) {
  const paf::IndividualRecord person = image_.individual(rin, reads_);
  lines_.record(personXref(rin), "INDI");
  writeName(person);
  lines_.raw(1, "SEX", sexWord(person.sex));
  writeEvent(1, "BIRT", person.birthDate, person.birthPlace);
  writeEvent(1, "DEAT", person.deathDate, person.deathPlace);
  if (person.parentsMarriage != 0) {
    lines_.raw(1, "FAMC", familyXref(person.parentsMarriage));
  }
  // Uses the chain kept by findMarriages, so FAMS lines follow chain order and leave out marriages
  // that do not name the person.
  for (uint16_t mrin : chains_[rin]) lines_.raw(1, "FAMS", familyXref(mrin));
  writeNotes(person);
  ++counts_.persons;
}

// "Given1 Given2 /Surname/ Title" with its pieces; a missing piece is left
// out, a person without any piece has no NAME.
void Exporter::writeName(const paf::IndividualRecord& person) {
  std::string given;
  for (uint16_t n : person.givenNames) {
    // A piece can have a number and still be empty text, so both are tested; otherwise the name
    // would get double spaces.
    if (n == 0 || piece(n).empty()) continue;
    if (!given.empty()) given += ' ';
    given += piece(n);
  }
  const std::string surname = person.surname ? piece(person.surname) : "";
  const std::string title = person.title ? piece(person.title) : "";
  if (given.empty() && surname.empty() && title.empty()) return;
  // The slashes are written even without a surname: "Ann" alone gives "Ann //", and "Lee" alone
  // gives "/Lee/".
  std::string name = given.empty() ? "" : given + " ";
  name += "/" + surname + "/";
  if (!title.empty()) name += " " + title;
  lines_.text(1, "NAME", name);
  if (!given.empty()) lines_.text(2, "GIVN", given);
  if (!surname.empty()) lines_.text(2, "SURN", surname);
  if (!title.empty()) lines_.text(2, "NSFX", title);
}

void Exporter::writeEvent(int level, const char* tag, const paf::PafDate& date,
                          const paf::Place& place) {
  const std::string where = placeText(place);
  // An event without date and place leaves no line at all, so a person with nothing recorded about
  // a death gets no DEAT.
  if (isZeroDate(date) && where.empty()) return;
  lines_.raw(level, tag);
  if (!isZeroDate(date)) {
    const GedcomDate text = gedcomDate(date, version_);
    lines_.text(level + 1, "DATE", text.value);
    // The phrase sits one level below DATE, hence level + 2.
    if (!text.phrase.empty()) lines_.text(level + 2, "PHRASE", text.phrase);
  }
  if (!where.empty()) lines_.text(level + 1, "PLAC", where);
}

// The notes as the notes page prints them, one line per printed line; the
// name line's own text (usually none) comes first.
void Exporter::writeNotes(const paf::IndividualRecord& person) {
  if (person.firstNote == 0) return;
  std::vector<paf::NoteRecord> records;
  ++chain_;
  // The next number comes from the record just stored, so each round must either push a record or
  // leave the loop.
  for (uint16_t n = person.firstNote; n != 0; n = records.back().nextNote) {
    if (stamps_[n] == chain_) {
      warnings_.add(gedcom::ReportKind::kLoop, 0,
                    "Note chain of RIN " + std::to_string(person.rin) +
                        " loops at record " + std::to_string(n));
      break;
    }
    stamps_[n] = chain_;
    records.push_back(image_.note(n, reads_));
  }
  // Pointers are collected only after records has stopped growing, since growth may move its
  // elements. The loop variable is a reference so that they point at the stored records, not at a
  // passing copy.
  std::vector<const uint8_t*> texts;
  for (const paf::NoteRecord& note : records) texts.push_back(note.text);
  std::vector<std::string> printed = paf::printedNoteLines(texts);
  // Only an empty first line is dropped; blank lines further down belong to the note and stay.
  if (!printed.empty() && printed.front().empty())
    printed.erase(printed.begin());
  if (printed.empty()) return;
  std::string text = utf8_.convert(printed[0]);
  for (size_t i = 1; i < printed.size(); ++i) {
    text += '\n';
    text += utf8_.convert(printed[i]);
  }
  lines_.text(1, "NOTE", text);
  // Counts persons with a written note, not note records: a chain of three records adds 1.
  ++counts_.notes;
}

void Exporter::writeFamily(uint16_t mrin) {
  const paf::MarriageRecord& m = marriage(mrin);
  lines_.record(familyXref(mrin), "FAM");
  writePartner("HUSB", m.husband, mrin);
  writePartner("WIFE", m.wife, mrin);
  writeEvent(1, "MARR", m.marriageDate, m.marriagePlace);
  for (uint16_t child : children_[mrin])
    lines_.raw(1, "CHIL", personXref(child));
  ++counts_.families;
}

void Exporter::writePartner(const char* tag, uint16_t rin, uint16_t mrin) {
  if (rin == 0) return;
  // A link to a deleted or missing person would point at an INDI record that is never written, so
  // it is reported and left out while the family itself stays.
  if (!exported_[rin]) {
    warnings_.add(gedcom::ReportKind::kAbsentPartner, 0,
                  "marriage " + std::to_string(mrin) + ": partner RIN " +
                      std::to_string(rin) + " is not a person; left out");
    return;
  }
  lines_.raw(1, tag, personXref(rin));
}

// Called between records, so a portion ends at a record boundary and out_ can exceed kFlushSize by
// the length of the last record.
void Exporter::flushIfLarge(TextSink& sink) {
  if (out_.size() < kFlushSize) return;
  sink.write(out_);
  out_.clear();
}

const std::string& Exporter::piece(uint16_t n) {
  std::optional<std::string>& slot = pieces_[n];
  // Converted once however many persons or places use the piece, so its control characters enter
  // the total once.
  if (!slot) slot = utf8_.convert(image_.pieceText(n, reads_));
  return *slot;
}

// The four levels joined by ", ", an absent level empty, trailing absent
// levels left out.
std::string Exporter::placeText(const paf::Place& place) {
  std::string levels[4];
  int count = 0;
  for (int level = 0; level < 4; ++level) {
    if (place.level[level] != 0) levels[level] = piece(place.level[level]);
    // Looks at the text, not the number, so a level whose piece is empty counts as absent. Levels
    // "A", none, "C", none give count 3 and the text "A, , C"; the gap keeps "C" in its own
    // position.
    if (!levels[level].empty()) count = level + 1;
  }
  std::string text;
  for (int level = 0; level < count; ++level) {
    if (level > 0) text += ", ";
    text += levels[level];
  }
  return text;
}

}  // namespace gedcom_export
