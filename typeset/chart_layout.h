#pragma once

#include "typeset/chart_view.h"
#include "typeset/page_layout.h"
#include "typeset/typesetter.h"

// One chart laid out on one page: the heading and the root line, the
// fifteen boxes in four generations from left to right joined by lines, the
// spouse's box under person 1. Every box's text is set to fit the box.
namespace typeset {

PageLayout layoutChart(const Typesetter& typesetter, const ChartView& chart,
                       const PaperSize& paper);

}  // namespace typeset
