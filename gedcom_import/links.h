#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "gedcom/lineage.h"
#include "gedcom/reporter.h"

// The persons and families of a GEDCOM document and the links between them,
// checked: pointers to records that do not exist, a family that lists a
// person twice and a person who would be their own ancestor are dropped and
// recorded as losses.
namespace gedcom_import {

inline constexpr int32_t kNone = -1;

struct PersonLinks {
  uint32_t person = 0;             // the person's index in the lineage
  std::string_view xref;           // "@I1@", or "" for none
  std::vector<uint32_t> families;  // as partner, in FAMS order
  int32_t parents = kNone;         // the family of the parents
};

struct FamilyLinks {
  uint32_t family = 0;  // the family's index in the lineage
  std::string_view xref;
  int32_t husband = kNone;
  int32_t wife = kNone;
  std::vector<uint32_t> children;
};

struct Links {
  std::vector<PersonLinks> persons;   // INDI records in file order
  std::vector<FamilyLinks> families;  // FAM records in file order
};

Links readLinks(const gedcom::Lineage& lineage, gedcom::Reporter& losses);

// The index of the person with this xref ("@I1@" or "I1"), or kNone.
int32_t findPerson(const gedcom::Lineage& lineage, const Links& links,
                   std::string_view xref);

// Only `root`, the partners of root's families and all of root's ancestors,
// with root's families and the families of the ancestors' parents.
Links ancestorsOf(const Links& links, uint32_t root);

}  // namespace gedcom_import
