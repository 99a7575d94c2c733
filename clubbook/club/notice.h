// The product's name and version as the program shows them: the first line of the main menu
// and the notice line of every report heading. Its length sets the main menu's width: at 38
// characters the menu is wide enough for the reindex messages written inside it.
#pragma once

namespace cb {

inline constexpr const char* kNoticeLine = "Korvane v3a  Chess club grading system";

}  // namespace cb
