// The product's name and version as the program shows them: the first line of the main menu
// and the notice line of every report heading.
#pragma once

namespace cb {

inline constexpr const char* kNoticeLine = "Korvane v3a  chess grading";

}  // namespace cb
