#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Record numbers (RINs, MRINs) for records given by their cross-references.
namespace gedcom_import {

inline constexpr uint32_t kMaxRecords = 65535;

// The number an xref carries: "@I42@" and "@P0042@" give 42; an xref that is
// not letters followed by digits gives nothing.
std::optional<uint32_t> xrefNumber(std::string_view xref);

// When every xref carries a distinct number from 1 to 65535, those numbers
// (the gaps between them are left unused); otherwise 1, 2, 3, ... in order.
std::vector<uint32_t> numberRecords(const std::vector<std::string_view>& xrefs);

}  // namespace gedcom_import
