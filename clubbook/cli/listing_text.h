// What the command line's listings (the grading list, the ratings) write alike: a player's
// stored name in UTF-8, padded to a column, a stored date as YYYY-MM-DD, an empty cell (CSV)
// or null (JSON).
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace cb {

// The stored name (CP437) without its trailing blanks, in UTF-8.
std::string display_name(std::string_view stored);
// display_name padded to a width counted in characters (a CP437 letter takes 2 UTF-8 bytes).
std::string padded_name(std::string_view stored, std::size_t width);
// CCYYMMDD as YYYY-MM-DD, CCYYMM as YYYY-MM.
std::string iso_date(std::string_view stored);
// The number, or an empty cell.
std::string number_or_empty(const std::optional<long>& value);

nlohmann::ordered_json number_or_null(const std::optional<long>& value);
// iso_date of a stored date, or null.
nlohmann::ordered_json date_or_null(const std::optional<std::string>& stored);

}  // namespace cb
