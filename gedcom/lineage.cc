/*
 * Turns tagged lines of a GEDCOM document into typed values on demand. The constructor of Lineage
 * indexes the INDI and FAM records once; after that, the accessors of Person and Family mostly
 * return an Items range over a node's direct children. Each range carries one of the read
 * functions below, which either rejects a line or fills the item, and the iterator moves on until
 * one accepts. Pointers are resolved on the way through findPerson, findFamily or the document's
 * own find. The text in the results is views, so the document has to stay alive and unchanged.
 */
#include "gedcom/lineage.h"

#include <algorithm>

namespace gedcom {
namespace {

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

// Keeps a missing child line (nullopt) apart from one that is there with an empty value ("").
std::optional<std::string_view> childText(const Document& doc, NodeId node,
                                          std::string_view tag) {
  const NodeId child = doc.child(node, tag);
  if (child == kNoNode) return std::nullopt;
  return doc.value(child);
}

// The event of a line, with its first DATE (and PHRASE) and PLAC.
Event eventAt(const Document& doc, NodeId node, EventKind kind) {
  Event event;
  event.kind = kind;
  event.line = doc.line(node);
  const NodeId date = doc.child(node, "DATE");
  if (date != kNoNode) {
    event.date = EventDate{doc.line(date), doc.value(date),
                           doc.childValue(date, "PHRASE")};
  }
  const NodeId place = doc.child(node, "PLAC");
  if (place != kNoNode)
    event.place = EventPlace{doc.line(place), doc.value(place)};
  return event;
}

// Only these tags become an Event of a person; other events, such as EMIG, are reached through
// facts(). MARR is not listed because Family::marriage calls eventAt with its kind directly.
constexpr struct {
  std::string_view tag;
  EventKind kind;
} kPersonEvents[] = {
    {"BIRT", EventKind::kBirth},   {"CHR", EventKind::kChristening},
    {"BAPM", EventKind::kBaptism}, {"DEAT", EventKind::kDeath},
    {"BURI", EventKind::kBurial},  {"CREM", EventKind::kCremation},
};

// Like the other read functions, leaves the item alone when it returns false. The iterator passes
// the same object for line after line, so an accepted line has to overwrite whatever the one
// before it left there.
bool readEvent(const Lineage& lineage, NodeId node, Event& event) {
  const Document& doc = lineage.document();
  for (const auto& entry : kPersonEvents) {
    if (doc.hasTag(node, entry.tag)) {
      event = eventAt(doc, node, entry.kind);
      return true;
    }
  }
  return false;
}

// The value is kept as written even when the target is kNoRecord, so a caller can still tell
// @VOID@ from a pointer that leads nowhere.
Link linkAt(const Document& doc, NodeId node, std::uint32_t target) {
  return Link{doc.line(node), doc.value(node), target};
}

bool readSpouseFamily(const Lineage& lineage, NodeId node, Link& link) {
  const Document& doc = lineage.document();
  if (!doc.hasTag(node, "FAMS")) return false;
  link = linkAt(doc, node, lineage.findFamily(doc.value(node)));
  return true;
}

// Matches all lower or all upper case only: "Birth" gives kOther, as does any other text. An
// absent or empty PEDI gives kNone.
Pedigree pedigreeOf(std::string_view pedi) {
  if (pedi.empty()) return Pedigree::kNone;
  if (pedi == "birth" || pedi == "BIRTH") return Pedigree::kBirth;
  if (pedi == "adopted" || pedi == "ADOPTED") return Pedigree::kAdopted;
  if (pedi == "foster" || pedi == "FOSTER") return Pedigree::kFoster;
  if (pedi == "sealing" || pedi == "SEALING") return Pedigree::kSealing;
  return Pedigree::kOther;
}

bool readParentFamily(const Lineage& lineage, NodeId node,
                      ParentFamily& parents) {
  const Document& doc = lineage.document();
  if (!doc.hasTag(node, "FAMC")) return false;
  parents.family = linkAt(doc, node, lineage.findFamily(doc.value(node)));
  parents.pedigree = pedigreeOf(doc.childValue(node, "PEDI"));
  return true;
}

bool readMember(const Lineage& lineage, NodeId node, Member& member) {
  const Document& doc = lineage.document();
  if (doc.hasTag(node, "HUSB")) {
    member.role = Role::kHusband;
  } else if (doc.hasTag(node, "WIFE")) {
    member.role = Role::kWife;
  } else if (doc.hasTag(node, "CHIL")) {
    member.role = Role::kChild;
  } else {
    return false;
  }
  // Looked up among persons only, so a CHIL that points to a FAM record yields a link with target
  // kNoRecord. The line is still listed as a member.
  member.person = linkAt(doc, node, lineage.findPerson(doc.value(node)));
  return true;
}

bool readNote(const Lineage& lineage, NodeId node, Note& note) {
  const Document& doc = lineage.document();
  const bool shared = doc.hasTag(node, "SNOTE");
  if (!shared && !doc.hasTag(node, "NOTE")) return false;
  // Clears what the previous line left in the reused item; without this, an inline note after a
  // pointer note would keep the old xref and found.
  note = Note{};
  note.line = doc.line(node);
  note.shared = shared;
  note.pointer = doc.isPointer(node);
  if (!note.pointer) {
    note.text = doc.value(node);
    return true;
  }
  note.xref = doc.value(node);
  // Any record counts as found here, whatever its tag; readCitation, by contrast, insists on a
  // SOUR record.
  const NodeId record = doc.find(note.xref);
  note.found = record != kNoNode;
  if (note.found) note.text = doc.value(record);
  return true;
}

// The lines of a record that are no facts: its links, its own notes and
// citations (read apart), record keeping and media.
constexpr std::string_view kNoFacts[] = {
    "SEX",  "FAMS", "FAMC", "HUSB", "WIFE", "CHIL", "NOTE", "SNOTE",
    "SOUR", "CHAN", "CREA", "RIN",  "REFN", "RFN",  "AFN",  "UID",
    "_UID", "_UPD", "EXID", "RESN", "SUBM", "ANCI", "DESI", "OBJE"};

// A tag may stand only once across this table and kNoFacts, and may have at most 8 bytes. The sort
// in tagKinds gives equal keys no fixed order, and a longer tag would get key 0, which readFact
// treats as unknown.
constexpr struct {
  std::string_view tag;
  FactKind kind;
} kFactTags[] = {
    {"BIRT", FactKind::kBirth},
    {"CHR", FactKind::kChristening},
    {"BAPM", FactKind::kBaptism},
    {"DEAT", FactKind::kDeath},
    {"BURI", FactKind::kBurial},
    {"CREM", FactKind::kCremation},
    {"ADOP", FactKind::kAdoption},
    {"BARM", FactKind::kBarMitzvah},
    {"BASM", FactKind::kBatMitzvah},
    {"BLES", FactKind::kBlessing},
    {"CHRA", FactKind::kAdultChristening},
    {"CONF", FactKind::kConfirmation},
    {"FCOM", FactKind::kFirstCommunion},
    {"ORDN", FactKind::kOrdination},
    {"NATU", FactKind::kNaturalization},
    {"EMIG", FactKind::kEmigration},
    {"IMMI", FactKind::kImmigration},
    {"CENS", FactKind::kCensus},
    {"PROB", FactKind::kProbate},
    {"WILL", FactKind::kWill},
    {"GRAD", FactKind::kGraduation},
    {"RETI", FactKind::kRetirement},
    {"EVEN", FactKind::kEvent},
    {"CAST", FactKind::kCaste},
    {"DSCR", FactKind::kDescription},
    {"EDUC", FactKind::kEducation},
    {"IDNO", FactKind::kIdNumber},
    {"NATI", FactKind::kNationality},
    {"NCHI", FactKind::kChildren},
    {"NMR", FactKind::kMarriages},
    {"OCCU", FactKind::kOccupation},
    {"PROP", FactKind::kProperty},
    {"RELI", FactKind::kReligion},
    {"RESI", FactKind::kResidence},
    {"SSN", FactKind::kSocialSecurity},
    {"TITL", FactKind::kTitle},
    {"FACT", FactKind::kFact},
    {"BAPL", FactKind::kLdsBaptism},
    {"CONL", FactKind::kLdsConfirmation},
    {"ENDL", FactKind::kLdsEndowment},
    {"INIL", FactKind::kLdsInitiatory},
    {"SLGC", FactKind::kLdsChildSealing},
    {"SLGS", FactKind::kLdsSpouseSealing},
    {"MARR", FactKind::kMarriage},
    {"DIV", FactKind::kDivorce},
    {"DIVF", FactKind::kDivorceFiled},
    {"ENGA", FactKind::kEngagement},
    {"MARB", FactKind::kMarriageBanns},
    {"MARC", FactKind::kMarriageContract},
    {"MARL", FactKind::kMarriageLicense},
    {"MARS", FactKind::kMarriageSettlement},
    {"ANUL", FactKind::kAnnulment},
    {"NAME", FactKind::kName},
    {"ALIA", FactKind::kAlias},
    {"ASSO", FactKind::kAssociate},
};

// A tag of up to 8 bytes as one number, for the table below; 0 for a
// longer one (no tag of the table is).
std::uint64_t tagKey(std::string_view tag) {
  // An empty tag gets 0 as well, so 0 stands for "cannot be in the table".
  if (tag.empty() || tag.size() > 8) return 0;
  std::uint64_t key = 0;
  // The first byte ends up highest: "CHR" becomes 0x434852. The cast keeps bytes from 0x80 up from
  // being sign-extended over the bytes already in the key. Shorter tags sort before longer ones,
  // so the order is numeric, not alphabetical.
  for (char c : tag) key = key << 8 | static_cast<unsigned char>(c);
  return key;
}

// Every tag of the two tables above by its key, sorted, with its kind;
// nullopt for the lines that are no facts. Read for every line of every
// record, so found by bisection over numbers.
struct TagKind {
  std::uint64_t key;
  std::optional<FactKind> kind;
};

const std::vector<TagKind>& tagKinds() {
  // Built on the first call and shared from then on; the language makes this initialization happen
  // once even when threads race to it.
  static const std::vector<TagKind> table = [] {
    std::vector<TagKind> t;
    for (std::string_view tag : kNoFacts)
      t.push_back({tagKey(tag), std::nullopt});
    for (const auto& entry : kFactTags)
      t.push_back({tagKey(entry.tag), entry.kind});
    std::sort(t.begin(), t.end(),
              [](const TagKind& a, const TagKind& b) { return a.key < b.key; });
    return t;
  }();
  return table;
}

// Accepts by exclusion: a tag listed in kNoFacts is rejected, one in kFactTags gets its kind, and
// one in neither, such as _MILT, is kept as kOther with its tag to name it.
bool readFact(const Lineage& lineage, NodeId node, Fact& fact) {
  const Document& doc = lineage.document();
  const std::string_view tag = doc.tag(node);
  const std::uint64_t key = tagKey(tag);
  const std::vector<TagKind>& table = tagKinds();
  const auto it = std::lower_bound(
      table.begin(), table.end(), key,
      [](const TagKind& entry, std::uint64_t k) { return entry.key < k; });
  // lower_bound gives the first key not below the wanted one, so the entry may be past the end or
  // belong to another tag. The test for 0 leaves empty and overlong tags unknown.
  const bool known = key != 0 && it != table.end() && it->key == key;
  if (known && !it->kind) return false;
  fact = Fact{};
  fact.node = node;
  fact.line = doc.line(node);
  fact.tag = tag;
  fact.kind = known ? *it->kind : FactKind::kOther;
  fact.value = doc.value(node);
  // Stays kNoRecord for plain text and for a pointer to anything but a person.
  if (doc.isPointer(node)) fact.person = lineage.findPerson(fact.value);
  // One pass over the children collects all details, and the first line of each kind wins. The
  // text fields test for empty, so a TYPE without a value lets a later TYPE fill the field; date
  // and place test for presence, so an empty first DATE still shuts out a second one.
  for (NodeId c = doc.firstChild(node); c != kNoNode; c = doc.nextSibling(c)) {
    if (doc.hasTag(c, "TYPE")) {
      if (fact.type.empty()) fact.type = doc.value(c);
    } else if (doc.hasTag(c, "DATE")) {
      if (!fact.date) {
        fact.date =
            EventDate{doc.line(c), doc.value(c), doc.childValue(c, "PHRASE")};
      }
    } else if (doc.hasTag(c, "PLAC")) {
      if (!fact.place) fact.place = EventPlace{doc.line(c), doc.value(c)};
    } else if (doc.hasTag(c, "ADDR")) {
      if (fact.address.empty()) fact.address = doc.value(c);
    } else if (doc.hasTag(c, "AGE")) {
      if (fact.age.empty()) fact.age = doc.value(c);
    } else if (doc.hasTag(c, "CAUS")) {
      if (fact.cause.empty()) fact.cause = doc.value(c);
    } else if (doc.hasTag(c, "AGNC")) {
      if (fact.agency.empty()) fact.agency = doc.value(c);
    } else if (doc.hasTag(c, "RELA")) {
      if (fact.relation.empty()) fact.relation = doc.value(c);
    }
  }
  return true;
}

bool readCitation(const Lineage& lineage, NodeId node, Citation& citation) {
  const Document& doc = lineage.document();
  if (!doc.hasTag(node, "SOUR")) return false;
  citation = Citation{};
  citation.line = doc.line(node);
  citation.pointer = doc.isPointer(node);
  citation.page = doc.childValue(node, "PAGE");
  const NodeId data = doc.child(node, "DATA");
  if (data != kNoNode) citation.text = doc.childValue(data, "TEXT");
  // TEXT directly below the citation counts only when DATA gave no text.
  if (citation.text.empty()) citation.text = doc.childValue(node, "TEXT");
  if (!citation.pointer) {
    citation.title = doc.value(node);
    return true;
  }
  citation.xref = doc.value(node);
  const NodeId record = doc.find(citation.xref);
  // A pointer to a record of another kind counts as not found, and title and author then stay
  // empty while xref keeps what was written.
  citation.found = record != kNoNode && doc.hasTag(record, "SOUR");
  if (citation.found) {
    citation.title = doc.childValue(record, "TITL");
    if (citation.title.empty()) citation.title = doc.childValue(record, "ABBR");
    citation.author = doc.childValue(record, "AUTH");
  }
  return true;
}

}  // namespace

// Nothing is read yet: the range only notes the first child. Reading starts in begin(), and each
// new loop over the range reads the lines again.
Items<Fact> Person::facts() const {
  return Items<Fact>(lineage_, lineage_->document().firstChild(node_),
                     readFact);
}

Items<Citation> Person::citations() const {
  return lineage_->citationsBelow(node_);
}

Items<Fact> Family::facts() const {
  return Items<Fact>(lineage_, lineage_->document().firstChild(node_),
                     readFact);
}

// Takes any node, for example Fact::node, and looks at its direct children only; notes deeper down
// need a call of their own.
Items<Note> Lineage::notesBelow(NodeId node) const {
  return Items<Note>(this, doc_.firstChild(node), readNote);
}

Items<Citation> Lineage::citationsBelow(NodeId node) const {
  return Items<Citation>(this, doc_.firstChild(node), readCitation);
}

std::string_view Person::xref() const {
  return lineage_->document().xref(node_);
}

std::uint32_t Person::line() const { return lineage_->document().line(node_); }

// Only the first letter after trimming decides, so "male" gives kMale, while "X" and "U" give
// kUnknown.
Sex Person::sex() const {
  const std::string_view value =
      trimBlanks(lineage_->document().childValue(node_, "SEX"));
  if (value.empty()) return Sex::kUnknown;
  if (value[0] == 'M' || value[0] == 'm') return Sex::kMale;
  if (value[0] == 'F' || value[0] == 'f') return Sex::kFemale;
  return Sex::kUnknown;
}

// Later NAME lines are not lost: facts() lists each of them with kind kName. The pieces come from
// child lines alone and are not split out of the value.
std::optional<Name> Person::name() const {
  const Document& doc = lineage_->document();
  const NodeId node = doc.child(node_, "NAME");
  if (node == kNoNode) return std::nullopt;
  Name name;
  name.line = doc.line(node);
  name.value = doc.value(node);
  name.given = childText(doc, node, "GIVN");
  name.surname = childText(doc, node, "SURN");
  name.prefix = childText(doc, node, "NPFX");
  name.suffix = childText(doc, node, "NSFX");
  name.surnamePrefix = childText(doc, node, "SPFX");
  return name;
}

Items<Event> Person::events() const {
  return Items<Event>(lineage_, lineage_->document().firstChild(node_),
                      readEvent);
}

Items<Link> Person::spouseFamilies() const {
  return Items<Link>(lineage_, lineage_->document().firstChild(node_),
                     readSpouseFamily);
}

Items<ParentFamily> Person::parentFamilies() const {
  return Items<ParentFamily>(lineage_, lineage_->document().firstChild(node_),
                             readParentFamily);
}

Items<Note> Person::notes() const {
  return Items<Note>(lineage_, lineage_->document().firstChild(node_),
                     readNote);
}

std::string_view Family::xref() const {
  return lineage_->document().xref(node_);
}

std::uint32_t Family::line() const { return lineage_->document().line(node_); }

Items<Member> Family::members() const {
  return Items<Member>(lineage_, lineage_->document().firstChild(node_),
                       readMember);
}

// Further MARR lines are found through facts().
std::optional<Event> Family::marriage() const {
  const Document& doc = lineage_->document();
  const NodeId node = doc.child(node_, "MARR");
  if (node == kNoNode) return std::nullopt;
  return eventAt(doc, node, EventKind::kMarriage);
}

// Counts first so that both lists are allocated once, then fills them in file order. indexOf_ runs
// parallel to the document's records: for HEAD, INDI, FAM, INDI it holds kNoRecord, 0, kFamily | 0
// and 1. Adding or removing records later would break this pairing.
Lineage::Lineage(const Document& doc)
    : doc_(doc), indexOf_(doc.records().size(), kNoRecord) {
  const std::vector<NodeId>& records = doc.records();
  std::size_t persons = 0, families = 0;
  for (NodeId record : records) {
    persons += doc.hasTag(record, "INDI");
    families += doc.hasTag(record, "FAM");
  }
  persons_.reserve(persons);
  families_.reserve(families);
  for (std::size_t r = 0; r < records.size(); ++r) {
    if (doc.hasTag(records[r], "INDI")) {
      indexOf_[r] = static_cast<std::uint32_t>(persons_.size());
      persons_.push_back(records[r]);
    } else if (doc.hasTag(records[r], "FAM")) {
      // The top bit marks a family, so one number tells both the kind and the place in families_;
      // the first family is stored as 0x80000000.
      indexOf_[r] = kFamily | static_cast<std::uint32_t>(families_.size());
      families_.push_back(records[r]);
    }
  }
}

// The records are in node order, so a record's place among them is found
// by bisection.
std::uint32_t Lineage::indexOf(NodeId record) const {
  const std::vector<NodeId>& records = doc_.records();
  const auto it = std::lower_bound(records.begin(), records.end(), record);
  // The bisection also stops at a neighbour when the node is no record, as with the kNoNode of a
  // failed find, so the hit has to be compared before its place is used.
  if (it == records.end() || *it != record) return kNoRecord;
  return indexOf_[static_cast<std::size_t>(it - records.begin())];
}

std::uint32_t Lineage::findPerson(std::string_view xref) const {
  const std::uint32_t index = indexOf(doc_.find(xref));
  return index == kNoRecord || (index & kFamily) ? kNoRecord : index;
}

// kNoRecord has the family bit set too, so it must be ruled out first; otherwise clearing the bit
// would turn it into the index 0x7FFFFFFF. A stored 0x80000002 comes back as family 2.
std::uint32_t Lineage::findFamily(std::string_view xref) const {
  const std::uint32_t index = indexOf(doc_.find(xref));
  return index == kNoRecord || !(index & kFamily) ? kNoRecord
                                                  : index & ~kFamily;
}

}  // namespace gedcom
