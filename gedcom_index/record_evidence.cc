#include "gedcom_index/record_evidence.h"

#include "gedcom_index/life_dates.h"
#include "living/rule.h"

namespace gedcom_index {
namespace {

// A tag of up to 8 bytes as one number (0 for a longer one), so that the
// test of every level-1 line compares numbers.
constexpr std::uint64_t tagKey(std::string_view tag) {
  if (tag.empty() || tag.size() > 8) return 0;
  std::uint64_t key = 0;
  for (char c : tag) key = key << 8 | static_cast<unsigned char>(c);
  return key;
}

// Whether a level-1 line of this tag is a fact, whose date dates a life.
bool isFact(std::uint64_t key) {
  static constexpr std::uint64_t kNoFacts[] = {
      tagKey("SEX"),  tagKey("FAMS"), tagKey("FAMC"), tagKey("HUSB"),
      tagKey("WIFE"), tagKey("CHIL"), tagKey("NOTE"), tagKey("SNOTE"),
      tagKey("SOUR"), tagKey("CHAN"), tagKey("CREA"), tagKey("RIN"),
      tagKey("REFN"), tagKey("RFN"),  tagKey("AFN"),  tagKey("UID"),
      tagKey("_UID"), tagKey("_UPD"), tagKey("EXID"), tagKey("RESN"),
      tagKey("SUBM"), tagKey("ANCI"), tagKey("DESI"), tagKey("OBJE")};
  for (const std::uint64_t no : kNoFacts) {
    if (key == no) return false;
  }
  return true;
}

}  // namespace

bool RecordEvidence::line(const gedcom::LineParts& parts) {
  if (parts.level == 1) {
    open(parts.tag);
    if (openTag_ == tagKey("DEAT") || openTag_ == tagKey("BURI") ||
        openTag_ == tagKey("CREM")) {
      marks_ |= kEnded;
    }
    if (openTag_ == tagKey("RESN") && !restricted_) {
      restricted_ = true;
      marks_ |= static_cast<std::uint8_t>(
          static_cast<unsigned>(living::readRestriction(parts.value))
          << kRestrictionShift);
    }
    return false;
  }
  if (parts.level != 2) return false;
  if (parts.tag == "DATE") date(parts.value);
  if (parts.tag != "RESN" || marked_) return false;
  marked_ = true;
  return living::readRestriction(parts.value) != living::Restriction::kNone;
}

void RecordEvidence::open(std::string_view tag) {
  openTag_ = tagKey(tag);
  dated_ = marked_ = false;
  birthOpen_ = openTag_ == tagKey("BIRT")   ? 0
               : openTag_ == tagKey("CHR")  ? 1
               : openTag_ == tagKey("BAPM") ? 2
                                            : -1;
}

void RecordEvidence::date(std::string_view value) {
  if (dated_) return;
  dated_ = true;
  if (!isFact(openTag_)) return;
  // A date whose first year is past the earliest day so far cannot be
  // earlier, and needs no reading unless it is a birth still wanted.
  const bool birthWanted = birthOpen_ >= 0 && births_[birthOpen_] == 0;
  if (!birthWanted && earliest_ != 0 && yearOf(value) > (earliest_ >> 9)) {
    return;
  }
  const std::uint32_t day = latestDayOf(value);
  if (day != 0 && (earliest_ == 0 || day < earliest_)) earliest_ = day;
  if (birthWanted) births_[birthOpen_] = day;
}

std::uint32_t RecordEvidence::birth() const {
  for (const std::uint32_t day : births_) {
    if (day != 0) return day;
  }
  return 0;
}

std::uint8_t RecordEvidence::marks(bool birthRestricted,
                                   bool deathRestricted) const {
  std::uint8_t marks = marks_;
  if (birthRestricted) marks |= kBirthEventRestricted;
  if (deathRestricted) marks |= kDeathEventRestricted;
  return marks;
}

}  // namespace gedcom_index
