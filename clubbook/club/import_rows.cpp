/*
 * Reads an import file through to its writer. The reader for the format passes each record to one
 * taker, which has it checked and then added to the current chunk; full chunks are digested,
 * compared if need be, and written. Problems from the readers and the checks meet in one counting
 * sink, and the last, partly filled chunk goes on only if that count is still 0. The outcome is
 * shared by all these steps, and its stopped flag tells that the reading was cut short.
 */
#include "clubbook/club/import_rows.h"

#include <iterator>
#include <string_view>

#include "clubbook/club/csv_import.h"
#include "clubbook/club/import_checks.h"
#include "clubbook/club/json_import.h"
#include "clubbook/club/pgn_import.h"
#include "clubbook/formats/pgn_reader.h"

namespace cb {

namespace {

// Sound records gathered into chunks for the writer, each chunk's digest kept or matched.
class Chunks {
 public:
  Chunks(const ImportReading& reading, ImportOutcome& outcome)
      : reading_(reading), outcome_(outcome) {
    if (reading_.writer) records_.reserve(kImportChunkRecords);
  }

  // False only when this record filled the chunk and handing it on failed; until then records just
  // gather.
  bool add(const std::string& image) {
    ++outcome_.records;
    for (unsigned char c : image) digest_ = (digest_ ^ c) * 1099511628211ull;
    if (reading_.writer) records_.push_back(image);
    return ++count_ < kImportChunkRecords || hand_on();
  }

  // Hands the chunk so far on; false when the reading must stop.
  bool hand_on() {
    if (count_ == 0) return true;
    std::vector<std::uint64_t>* digests = reading_.digests;
    if (digests != nullptr && !reading_.match_digests) digests->push_back(digest_);
    // A chunk beyond the first reading's count is a mismatch too. The test precedes the writer, so
    // a chunk that differs is not written.
    if (digests != nullptr && reading_.match_digests &&
        (chunk_ >= digests->size() || (*digests)[chunk_] != digest_)) {
      outcome_.stopped = true;
      return false;
    }
    ++chunk_;
    count_ = 0;
    digest_ = kDigestStart;
    if (reading_.writer) {
      bool more = reading_.writer(records_);
      records_.clear();
      if (!more) outcome_.stopped = true;
      return more;
    }
    return true;
  }

  // After the last record: every chunk of the first reading met again.
  bool all_met() const {
    // Catches a second reading that ends early: two chunks that both match are still one short of
    // three digests.
    return !reading_.match_digests || reading_.digests == nullptr ||
           chunk_ == reading_.digests->size();
  }

 private:
  static constexpr std::uint64_t kDigestStart = 1469598103934665603ull;
  const ImportReading& reading_;
  ImportOutcome& outcome_;
  std::vector<std::string> records_;
  std::size_t count_ = 0;
  std::size_t chunk_ = 0;
  std::uint64_t digest_ = kDigestStart;
};

void pgn_records(std::streambuf& file, const ImportReading& reading, ImportOutcome& outcome,
                 const ProblemSink& problems, const RecordTaker& take) {
  std::string text{std::istreambuf_iterator<char>(&file), std::istreambuf_iterator<char>()};
  PgnFile pgn = pgn_read(text);
  if (!pgn.problem.empty()) {
    problems({pgn.problem_line, "", pgn.problem});
    return;
  }
  auto last = reading.facts.last_game_no.find(0);
  PersonalGames games =
      personal_games(pgn.games, reading.settings.player, reading.fields,
                     last == reading.facts.last_game_no.end() ? 0 : last->second, &outcome.folded);
  outcome.left_out = std::move(games.left_out);
  // The records and the problems in line order, as a CSV file's come.
  std::size_t next_problem = 0;
  for (ReadRecord& record : games.records) {
    while (next_problem < games.problems.size() &&
           games.problems[next_problem].line < record.line) {
      problems(games.problems[next_problem++]);
    }
    if (!take(record)) return;
  }
  while (next_problem < games.problems.size()) problems(games.problems[next_problem++]);
}

}  // namespace

ImportOutcome read_import(std::streambuf& file, const ImportReading& reading) {
  ImportOutcome outcome;
  ProblemSink problems = [&](const RowProblem& p) {
    ++outcome.problems;
    reading.problems(p);
  };
  bool checked_before = reading.match_digests;
  ImportChecks checks(reading.fields, reading.facts, reading.settings, problems, checked_before);
  Chunks chunks(reading, outcome);
  // A refused record still returns true, so the reading goes on and finds the problems of later
  // rows; only a failed chunk stops it.
  RecordTaker take = [&](ReadRecord& record) {
    return !checks.check(record) || chunks.add(record.image);
  };
  ValueReading values;
  values.date_order = reading.settings.date_order;
  values.this_year = reading.settings.this_year;
  values.folded = &outcome.folded;
  Utf8Input text(file, reading.settings.encoding);
  switch (reading.settings.format) {
    case ImportFormat::kCsv:
      csv_records(text, reading.fields, reading.settings, values, problems, outcome, take);
      break;
    case ImportFormat::kJson:
      json_records(text, reading.fields, reading.settings, values, problems, outcome, take);
      break;
    case ImportFormat::kPgn:
      pgn_records(text, reading, outcome, problems, take);
      break;
  }
  if (outcome.stopped) return outcome;
  checks.finish();
  // The last chunk must be handed on before all_met counts the chunks. When hand_on fails it has
  // set stopped itself.
  if (outcome.problems == 0 && chunks.hand_on() && !chunks.all_met()) outcome.stopped = true;
  return outcome;
}

}  // namespace cb
