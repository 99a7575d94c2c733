#include "clubbook/core/report_tally.h"

#include <cstdint>

namespace cb {

namespace {

constexpr int kPlainDigits = 15;  // any 15 digits make an integer below 2^53
constexpr double kPowersOfTen[kPlainDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

double number_of(FieldSpan span) {
  double value;
  return plain_number(span, &value) ? value : span_number(span);
}

}  // namespace

// The digits as an integer and the power of ten are both exact, so the one division rounds
// the value as the general reading does.
bool plain_number(FieldSpan span, double* out) {
  if (span.at == nullptr || span.type == 'D' || span.width > kPlainDigits) return false;
  const char* s = span.at;
  int end = span.width;
  int i = 0;
  while (i < end && s[i] == ' ') ++i;
  bool negative = i < end && s[i] == '-';
  if (negative) ++i;
  std::uint64_t digits = 0;
  int digit_count = 0;
  int point = -1;
  for (; i < end; ++i) {
    if (is_digit(s[i])) {
      digits = digits * 10 + static_cast<std::uint64_t>(s[i] - '0');
      ++digit_count;
    } else if (s[i] == '.' && point < 0) {
      point = i;
    } else {
      return false;
    }
  }
  if (digit_count == 0) return false;
  double value = static_cast<double>(digits);
  if (point >= 0) value /= kPowersOfTen[end - point - 1];
  *out = negative ? -value : value;
  return true;
}

GameOutcome game_outcome(double result) {
  if (result == 1) return GameOutcome::kWin;
  if (result == 0) return GameOutcome::kLoss;
  if (result == 0.5) return GameOutcome::kDraw;
  return GameOutcome::kError;
}

GameOutcome tally_game(ReportState& state, FieldRef result, FieldRef grade) {
  return tally_game(state, field_span(result), field_span(grade));
}

GameOutcome tally_game(ReportState& state, FieldSpan result, FieldSpan grade) {
  ReportTallies& t = state.tallies;
  t.games += 1;
  GameOutcome outcome = game_outcome(number_of(result));
  double opponent = number_of(grade);
  double movement = state.settings.movement;
  double score = opponent;
  switch (outcome) {
    case GameOutcome::kWin:
      t.won += 1;
      score = opponent + movement;
      break;
    case GameOutcome::kLoss:
      t.lost += 1;
      score = opponent - movement;
      break;
    case GameOutcome::kDraw:
      t.drawn += 1;
      break;
    case GameOutcome::kError:
      t.errors += 1;
      break;
  }
  t.gradings_total += score;
  return outcome;
}

bool grade_printable(const ReportTallies& tallies) {
  return tallies.gradings_total != 0 && tallies.games != 0;
}

double grade_of(const ReportTallies& tallies) {
  return tallies.gradings_total / tallies.games;
}

}  // namespace cb
