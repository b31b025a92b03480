/*
 * Compares rectangles with a hundredth of a point to spare: an inner edge 0.005 outside still
 * counts as contained, and boxes that merely touch do not overlap.
 */
#include "typeset/page_layout.h"

namespace typeset {
namespace {
constexpr double kSlack = 0.01;  // points lost to rounding
}  // namespace

bool Rect::contains(const Rect& inner) const {
  return inner.x >= x - kSlack && inner.y >= y - kSlack &&
         inner.right() <= right() + kSlack &&
         inner.bottom() <= bottom() + kSlack;
}

bool Rect::overlaps(const Rect& other) const {
  return x < other.right() - kSlack && other.x < right() - kSlack &&
         y < other.bottom() - kSlack && other.y < bottom() - kSlack;
}

}  // namespace typeset
