#pragma once

// The GEDCOM version an export writes.
namespace gedcom_export {

enum class GedcomVersion { k551, k70 };

}  // namespace gedcom_export
