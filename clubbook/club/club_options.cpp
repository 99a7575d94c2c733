/*
 * Reads the settings record into plain values, falling back to the struct's defaults when the
 * table, its index or the record is missing. club_options moves the store to the record, and
 * options_in_buffer then converts what the buffer holds. The notice takes its numbers from the
 * same defaults, so the two agree.
 */
#include "clubbook/club/club_options.h"

#include <cstring>

#include "clubbook/club/chess_tables.h"
#include "clubbook/store/store.h"

namespace cb {

namespace {

std::int16_t option_integer(FieldRef field) {
  return static_cast<std::int16_t>(field_integer(field));
}

}  // namespace

ClubOptions club_options() {
  const ChessTables& t = chess_tables();
  ClubOptions options;
  if (t.chess1 < 0 || t.ch1 < 0) return options;
  table_select(t.chess1);
  index_select(t.ch1);
  seek_number(1);
  // The seek also settles on a later key when 1 is absent, so only end of file means no record.
  if (is_eof()) return options;
  options = options_in_buffer();
  // Set after the copy, which would otherwise reset it to false.
  options.from_record = true;
  return options;
}

ClubOptions options_in_buffer() {
  const OptionsFields& f = chess_tables().options;
  ClubOptions options;
  options.range_start = option_integer(f.from_no);
  options.range_end = option_integer(f.to_no);
  options.page_length = option_integer(f.page);
  options.pause = option_integer(f.pause);
  options.device = option_integer(f.reptype);
  options.movement = option_integer(f.movement);
  const char* name = field_text(f.yourn);
  options.user_name.assign(name, strnlen(name, static_cast<std::size_t>(field_width(f.yourn))));
  return options;
}

std::string no_options_record_notice() {
  const ClubOptions d;
  return "clubbook: CHESS1.DBF has no options record: using movement " +
         std::to_string(d.movement) + ", players " + std::to_string(d.range_start) + " to " +
         std::to_string(d.range_end) + ", games " + std::to_string(d.range_start) + " to " +
         std::to_string(d.range_end) + ", page length " + std::to_string(d.page_length) +
         " unless options say otherwise";
}

}  // namespace cb
