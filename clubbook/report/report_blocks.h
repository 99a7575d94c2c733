// Blocks of lines that several reports print: the title block with the range, and the totals
// block of the analysis reports. Each line adds to the line counter as it is written.
#pragma once

#include "clubbook/report/report_state.h"

namespace cb {

struct TitleTexts {
  const char* title;
  const char* underline;
  const char* from_label;  // "From Player No " or "From Game No "
  const char* to_label;
};

void print_title_block(ReportState& state, const TitleTexts& texts);

// The section form keeps "Players's Grade is " on the gradings total's line; the closing form
// gives it a line of its own.
enum class TotalsForm { kSection, kClosing };

void print_totals_block(ReportState& state, TotalsForm form);

}  // namespace cb
