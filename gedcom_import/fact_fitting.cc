/*
 * Decides how many citation and other fact lines each person keeps so that the note records of all
 * persons stay within a limit. It works on byte counts alone: factRecords turns one person's sizes
 * into records, and fitFactCaps searches for the largest cap common to all persons. Citations give
 * way first, and other lines only once no citation is left. Room that the common cap leaves over
 * then goes to the persons one by one.
 */
#include "gedcom_import/fact_fitting.h"

#include <algorithm>
#include <optional>

#include "paf/paf_writer.h"

namespace gedcom_import {
namespace {

// Rounds up to whole records: with 254 bytes to a record, 254 bytes take one and 255 take two.
size_t recordsOf(size_t bytes) {
  if (bytes == 0) return 0;
  return std::max<size_t>(
      1, (bytes + paf::kNoteTextLength - 1) / paf::kNoteTextLength);
}

size_t sumOfFirst(const std::vector<size_t>& lines, size_t count) {
  size_t bytes = 0;
  for (size_t k = 0; k < lines.size() && k < count; ++k) bytes += lines[k];
  return bytes;
}

// A base of 0 counts as 1 once a line is kept: a lone line of 253 bytes makes 254 and just fills
// one record.
size_t bytesWith(const FactCosts& costs, size_t sources, size_t others) {
  const size_t lines =
      sumOfFirst(costs.sources, sources) + sumOfFirst(costs.others, others);
  if (lines == 0) return costs.base;
  return (costs.base == 0 ? 1 : costs.base) + lines;
}

// Caps of each person, and the records all notes take under them.
class Fitting {
 public:
  Fitting(const std::vector<FactCosts>& costs, size_t fixed, size_t limit)
      : costs_(costs), fixed_(fixed), limit_(limit) {
    for (const FactCosts& c : costs) {
      most_ = std::max({most_, c.sources.size(), c.others.size()});
    }
  }

  FactCaps fit() {
    if (fitsUniform(most_, most_)) return uniform(most_, most_);
    if (const auto s =
            largest([&](size_t n) { return fitsUniform(n, most_); })) {
      FactCaps caps = uniform(*s, most_);
      oneMore(caps, /*sources=*/true);
      return caps;
    }
    // Reached only when the other lines do not all fit even without citations, so the citation cap
    // stays 0 from here on.
    const auto o = largest([&](size_t n) { return fitsUniform(0, n); });
    FactCaps caps = uniform(0, o.value_or(0));
    if (o) oneMore(caps, /*sources=*/false);
    return caps;
  }

 private:
  size_t recordsUniform(size_t sources, size_t others) const {
    size_t records = fixed_;
    for (const FactCosts& c : costs_)
      records += factRecords(c, sources, others);
    return records;
  }
  bool fitsUniform(size_t sources, size_t others) const {
    return recordsUniform(sources, others) <= limit_;
  }

  FactCaps uniform(size_t sources, size_t others) const {
    FactCaps caps;
    for (const FactCosts& c : costs_) {
      caps.sources.push_back(std::min(sources, c.sources.size()));
      caps.others.push_back(std::min(others, c.others.size()));
    }
    return caps;
  }

  // The largest cap in [0, most_] for which `fits` holds, or none.
  template <typename Fits>
  std::optional<size_t> largest(Fits fits) const {
    // The search needs `fits` to turn from true to false at most once as n grows, which holds
    // because a higher cap never takes fewer records.
    if (!fits(0)) return std::nullopt;
    size_t low = 0, high = most_;  // fits(low) holds
    while (low < high) {
      // Rounded up so that mid is above low; rounded down, low 0 and high 1 would give mid 0 and
      // loop forever.
      const size_t mid = low + (high - low + 1) / 2;
      if (fits(mid)) {
        low = mid;
      } else {
        high = mid - 1;
      }
    }
    return low;
  }

  // The room the uniform cap leaves, given in file order to the persons it
  // cut: each keeps one line more of the kind while the records allow.
  void oneMore(FactCaps& caps, bool sources) const {
    // With two persons of base 10 and citations {200, 200} and a limit of 3, the common cap 1
    // takes 2 records; the first person's second citation makes 3, and the other's would make 4
    // and is taken back.
    size_t records = fixed_;
    for (size_t i = 0; i < costs_.size(); ++i) {
      records += factRecords(costs_[i], caps.sources[i], caps.others[i]);
    }
    for (size_t i = 0; i < costs_.size(); ++i) {
      const FactCosts& c = costs_[i];
      size_t& cap = sources ? caps.sources[i] : caps.others[i];
      if (cap == (sources ? c.sources : c.others).size()) continue;
      const size_t before = factRecords(c, caps.sources[i], caps.others[i]);
      ++cap;
      const size_t after = factRecords(c, caps.sources[i], caps.others[i]);
      // The total already contains `before`, so subtracting it first cannot wrap the unsigned
      // count.
      if (records - before + after <= limit_) {
        records = records - before + after;
      } else {
        --cap;
      }
    }
  }

  const std::vector<FactCosts>& costs_;
  size_t fixed_;
  size_t limit_;
  size_t most_ = 0;
};

}  // namespace

size_t factRecords(const FactCosts& costs, size_t sources, size_t others) {
  return recordsOf(bytesWith(costs, sources, others));
}

FactCaps fitFactCaps(const std::vector<FactCosts>& costs, size_t fixed,
                     size_t limit) {
  return Fitting(costs, fixed, limit).fit();
}

}  // namespace gedcom_import
