#pragma once
// The persons, families and notes of a GEDCOM document, read through types
// instead of tags: a person's name and name pieces, sex, events with their
// date and place, the families they are a partner in (FAMS) and a child of
// (FAMC with PEDI); a family's partners and children (HUSB, WIFE, CHIL) and
// its marriage; notes inline or by pointer (NOTE, SNOTE).
//
// Pointers are resolved and checked: a link names a person or a family of
// the document by its index here, or none (a pointer to no record, to a
// record of another kind, or @VOID@). Nothing is copied: the view reads the
// document's tree when asked and must not outlive the document.
//
// Usage:
//   const gedcom::Lineage lineage(doc);
//   for (std::uint32_t i = 0; i < lineage.personCount(); ++i) {
//     const gedcom::Person person = lineage.person(i);
//     if (const auto name = person.name()) { ... name->value ... }
//     for (const gedcom::Link& fams : person.spouseFamilies()) {
//       if (fams.target != gedcom::kNoRecord) { lineage.family(fams.target) }
//     }
//   }

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "gedcom/document.h"

namespace gedcom {

inline constexpr std::uint32_t kNoRecord = 0xFFFFFFFFu;

// A pointer line (FAMS, FAMC, HUSB, WIFE, CHIL) and what it names.
struct Link {
  std::uint32_t line = 0;
  std::string_view xref;  // the value as written: "@F1@"
  // The index of the family or person it names; kNoRecord when it names no
  // record of that kind.
  std::uint32_t target = kNoRecord;
  // True when it names nothing on purpose.
  bool isVoid() const { return xref == "@VOID@"; }
};

// How a child belongs to the family of a FAMC line (its PEDI).
enum class Pedigree { kNone, kBirth, kAdopted, kFoster, kSealing, kOther };

struct ParentFamily {
  Link family;
  Pedigree pedigree = Pedigree::kNone;
};

enum class Role { kHusband, kWife, kChild };

// A HUSB, WIFE or CHIL line of a family.
struct Member {
  Role role = Role::kChild;
  Link person;
};

enum class Sex { kUnknown, kMale, kFemale };

// A NAME line and its piece lines, each absent (nullopt) or as written.
struct Name {
  std::uint32_t line = 0;
  std::string_view value;                     // "Given Names /Surname/ Suffix"
  std::optional<std::string_view> given{};    // GIVN
  std::optional<std::string_view> surname{};  // SURN
  std::optional<std::string_view> prefix{};   // NPFX
  std::optional<std::string_view> suffix{};   // NSFX
  std::optional<std::string_view> surnamePrefix{};  // SPFX: "de", "van, der"
};

enum class EventKind {
  kBirth,        // BIRT
  kChristening,  // CHR
  kBaptism,      // BAPM
  kDeath,        // DEAT
  kBurial,       // BURI
  kCremation,    // CREM
  kMarriage,     // MARR
};

struct EventDate {
  std::uint32_t line = 0;
  std::string_view value;   // as written: "ABT 5 MAR 1850"
  std::string_view phrase;  // of a PHRASE line below it, or ""
};

struct EventPlace {
  std::uint32_t line = 0;
  std::string_view value;  // as written: "Boston, Suffolk, Massachusetts"
};

// An event line with its first DATE and first PLAC.
struct Event {
  EventKind kind = EventKind::kBirth;
  std::uint32_t line = 0;
  std::optional<EventDate> date;
  std::optional<EventPlace> place;
};

// A NOTE line, or an SNOTE line of GEDCOM 7.
struct Note {
  std::uint32_t line = 0;
  bool shared = false;    // SNOTE
  bool pointer = false;   // it points to a note record
  std::string_view xref;  // of a pointer, as written
  bool found = false;     // of a pointer: it names a record of the document
  // The line's own text, or that of the record it points to ("" for none).
  std::string_view text;
  bool isVoid() const { return xref == "@VOID@"; }
};

// A source citation (SOUR) below a record or a fact: a pointer to a source
// record, or (GEDCOM 5.5) a source described in the line itself.
struct Citation {
  std::uint32_t line = 0;
  bool pointer = false;
  std::string_view xref;    // of a pointer, as written
  bool found = false;       // of a pointer: it names a SOUR record
  std::string_view title;   // the source's TITL (else ABBR), or the inline text
  std::string_view author;  // the source's AUTH
  std::string_view page;    // PAGE
  std::string_view text;    // DATA.TEXT, or TEXT
  bool isVoid() const { return xref == "@VOID@"; }
};

// What a fact line of a person or a family is.
enum class FactKind : std::uint8_t {
  // Events of a person.
  kBirth,
  kChristening,
  kBaptism,
  kDeath,
  kBurial,
  kCremation,
  kAdoption,
  kBarMitzvah,
  kBatMitzvah,
  kBlessing,
  kAdultChristening,
  kConfirmation,
  kFirstCommunion,
  kOrdination,
  kNaturalization,
  kEmigration,
  kImmigration,
  kCensus,
  kProbate,
  kWill,
  kGraduation,
  kRetirement,
  kEvent,
  // Attributes of a person.
  kCaste,
  kDescription,
  kEducation,
  kIdNumber,
  kNationality,
  kChildren,
  kMarriages,
  kOccupation,
  kProperty,
  kReligion,
  kResidence,
  kSocialSecurity,
  kTitle,
  kFact,
  // Ordinances of the Latter-day Saints.
  kLdsBaptism,
  kLdsConfirmation,
  kLdsEndowment,
  kLdsInitiatory,
  kLdsChildSealing,
  kLdsSpouseSealing,
  // Events of a family.
  kMarriage,
  kDivorce,
  kDivorceFiled,
  kEngagement,
  kMarriageBanns,
  kMarriageContract,
  kMarriageLicense,
  kMarriageSettlement,
  kAnnulment,
  // Other names of a person, and links to other persons.
  kName,
  kAlias,
  kAssociate,
  kOther,  // a tag of no kind here (_MILT): its tag names it
};

// An event or attribute line of a person or a family, with the lines that
// describe it. Record keeping (CHAN, RIN, REFN, _UID, OBJE, ...) and the
// links and notes of the record are no facts.
struct Fact {
  FactKind kind = FactKind::kOther;
  NodeId node = kNoNode;
  std::uint32_t line = 0;
  std::string_view tag;
  std::string_view value;  // as written ("Carpenter"; "Y" of an event)
  // Of a pointer value (ALIA, ASSO): the person it names, or kNoRecord.
  std::uint32_t person = kNoRecord;
  std::string_view type;  // TYPE
  std::optional<EventDate> date;
  std::optional<EventPlace> place;
  std::string_view address;   // ADDR, lines joined by "\n"
  std::string_view age;       // AGE
  std::string_view cause;     // CAUS
  std::string_view agency;    // AGNC
  std::string_view relation;  // RELA of an ASSO
};

class Lineage;

// The lines of one kind below a record or a line, each read as a T, in the
// order of the file.
template <typename T>
class Items {
 public:
  // Gives true and fills `item` when `node` is a line of the kind.
  using Read = bool (*)(const Lineage& lineage, NodeId node, T& item);

  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    Iterator() = default;
    Iterator(const Lineage* lineage, NodeId node, Read read);
    const T& operator*() const { return item_; }
    const T* operator->() const { return &item_; }
    Iterator& operator++();
    bool operator==(const Iterator& other) const {
      return node_ == other.node_;
    }

   private:
    void seek();

    const Lineage* lineage_ = nullptr;
    NodeId node_ = kNoNode;
    Read read_ = nullptr;
    T item_{};
  };

  Items(const Lineage* lineage, NodeId first, Read read)
      : lineage_(lineage), first_(first), read_(read) {}
  Iterator begin() const { return Iterator(lineage_, first_, read_); }
  Iterator end() const { return Iterator(); }

 private:
  const Lineage* lineage_;
  NodeId first_;
  Read read_;
};

// An INDI record.
class Person {
 public:
  Person(const Lineage& lineage, NodeId node)
      : lineage_(&lineage), node_(node) {}

  NodeId node() const { return node_; }
  std::string_view xref() const;  // "@I1@", or "" for none
  std::uint32_t line() const;
  // From the first SEX line: M or F (either case) as its first letter;
  // unknown for anything else and without one.
  Sex sex() const;
  std::optional<Name> name() const;    // the first NAME
  Items<Event> events() const;         // BIRT, CHR, BAPM, DEAT, BURI, CREM
  Items<Link> spouseFamilies() const;  // FAMS
  Items<ParentFamily> parentFamilies() const;  // FAMC
  Items<Note> notes() const;                   // NOTE, SNOTE
  // Every fact line (events and attributes, names, aliases, associates).
  Items<Fact> facts() const;
  Items<Citation> citations() const;  // SOUR

 private:
  const Lineage* lineage_;
  NodeId node_;
};

// A FAM record.
class Family {
 public:
  Family(const Lineage& lineage, NodeId node)
      : lineage_(&lineage), node_(node) {}

  NodeId node() const { return node_; }
  std::string_view xref() const;
  std::uint32_t line() const;
  Items<Member> members() const;          // HUSB, WIFE, CHIL
  std::optional<Event> marriage() const;  // the first MARR
  // Every fact line (events, attributes; not the partners and children).
  Items<Fact> facts() const;

 private:
  const Lineage* lineage_;
  NodeId node_;
};

class Lineage {
 public:
  explicit Lineage(const Document& doc);

  const Document& document() const { return doc_; }

  // The INDI and the FAM records, each in the order of the file.
  std::uint32_t personCount() const {
    return static_cast<std::uint32_t>(persons_.size());
  }
  std::uint32_t familyCount() const {
    return static_cast<std::uint32_t>(families_.size());
  }
  Person person(std::uint32_t index) const {
    return Person(*this, persons_[index]);
  }
  Family family(std::uint32_t index) const {
    return Family(*this, families_[index]);
  }

  // The index of the person or family that an xref ("@I1@") names, or
  // kNoRecord.
  std::uint32_t findPerson(std::string_view xref) const;
  std::uint32_t findFamily(std::string_view xref) const;

  // The notes and the citations below a line (a fact, a name).
  Items<Note> notesBelow(NodeId node) const;
  Items<Citation> citationsBelow(NodeId node) const;

 private:
  // The index of a record among the persons (or families, with the bit
  // kFamily), by the record's place in the document's records.
  static constexpr std::uint32_t kFamily = 0x80000000u;
  std::uint32_t indexOf(NodeId record) const;

  const Document& doc_;
  std::vector<NodeId> persons_;
  std::vector<NodeId> families_;
  std::vector<std::uint32_t> indexOf_;  // kNoRecord for other records
};

template <typename T>
Items<T>::Iterator::Iterator(const Lineage* lineage, NodeId node, Read read)
    : lineage_(lineage), node_(node), read_(read) {
  seek();
}

template <typename T>
typename Items<T>::Iterator& Items<T>::Iterator::operator++() {
  node_ = lineage_->document().nextSibling(node_);
  seek();
  return *this;
}

template <typename T>
void Items<T>::Iterator::seek() {
  while (node_ != kNoNode && !read_(*lineage_, node_, item_)) {
    node_ = lineage_->document().nextSibling(node_);
  }
}

}  // namespace gedcom
