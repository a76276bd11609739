// The records table: its order, its file and the replays that belong to it.
#include "replay/records.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace kelto1 {

namespace {

// DecodeRecords compares the first line with this exactly, and reports any other first line that
// starts with "kelto1 records " as a newer or unknown kind.
constexpr const char kHeader[] = "kelto1 records 1";
// The columns, in file order: when, vehicle, rank, places, place, distance, frames and replay
// name, as ParseLine reads them and EncodeRecords writes them.
constexpr size_t kFields = 8;
constexpr size_t kMaxVehicleBytes = 1024;
constexpr size_t kMaxPlaceBytes = 256;
constexpr uint32_t kMaxFrames = 1u << 24;
constexpr int64_t kMaxDistance = int64_t{1} << 40;

// Every tab ends a field, so n tabs always give n+1 fields. An empty line gives one empty field,
// "a\t\tb" gives "a", "", "b", and a trailing tab gives a last empty field.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// A whole number in [low, high], written plainly: digits only, no sign, no spaces.
std::optional<int64_t> ParseNumber(const std::string& text, int64_t low, int64_t high) {
  // The 15-digit cap keeps every accepted text below the int64 limit before the range check. The
  // leading-minus test matters because from_chars accepts "-0", which would otherwise pass a low
  // bound of 0.
  if (text.empty() || text.size() > 15) return std::nullopt;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text[0] == '-' || text[0] == '+') return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// Checks the shape only: each 'd' place takes any digit and each other place takes its exact
// character, so a month written "99" still passes.
bool WellFormedWhen(const std::string& when) {
  static const char kShape[] = "dddd-dd-dd dd:dd:dd";
  if (when.size() != sizeof(kShape) - 1) return false;
  for (size_t i = 0; i < when.size(); ++i) {
    const bool digit = when[i] >= '0' && when[i] <= '9';
    if (kShape[i] == 'd' ? !digit : when[i] != kShape[i]) return false;
  }
  return true;
}

// One line of the table, or why it was left out.
std::optional<RaceRecord> ParseLine(const std::string& line, std::string& why) {
  // All fields are parsed first; then the if-chain names only the first failing check, in the
  // order written. The caller must pass in an empty why, since a non-empty one is taken as
  // failure.
  const std::vector<std::string> f = SplitTabs(line);
  if (f.size() != kFields) {
    why = "has " + std::to_string(f.size()) + " fields, not " + std::to_string(kFields);
    return std::nullopt;
  }
  RaceRecord r;
  const std::optional<std::string> vehicle = UnescapeField(f[1]);
  const std::optional<std::string> place = UnescapeField(f[4]);
  const std::optional<int64_t> rank = ParseNumber(f[2], 1, 30);
  const std::optional<int64_t> places = ParseNumber(f[3], 1, 1000000);
  const std::optional<int64_t> distance = ParseNumber(f[5], 0, kMaxDistance);
  const std::optional<int64_t> frames = ParseNumber(f[6], 1, kMaxFrames);
  if (!WellFormedWhen(f[0])) why = "has no date and time";
  else if (!vehicle || vehicle->size() > kMaxVehicleBytes) why = "has a bad vehicle";
  else if (!rank) why = "has a rank outside 1..30";
  else if (!places) why = "has a bad count of places";
  else if (!place || place->size() > kMaxPlaceBytes) why = "has a bad place name";
  else if (!distance) why = "has a bad distance";
  else if (!frames) why = "has a bad race length";
  else if (!SafeReplayName(f[7])) why = "names a replay outside the records folder";
  // Every optional dereferenced below is tested somewhere in the chain above, so an empty why
  // means all of them hold values.
  if (!why.empty()) return std::nullopt;
  r.when = f[0];
  r.vehicle = *vehicle;
  r.rank = static_cast<int>(*rank);
  r.places = static_cast<int>(*places);
  r.place = *place;
  r.distance = *distance;
  r.frames = static_cast<uint32_t>(*frames);
  r.replay = f[7];
  return r;
}

}  // namespace

// Lower rank wins; then more places; then the greater distance. Races equal on all three are
// neither better, which is what lets the stable sort and upper_bound keep older races ahead.
// Example: rank 2 with 10 places beats rank 2 with 8 places.
bool BetterRace(const RaceRecord& a, const RaceRecord& b) {
  if (a.rank != b.rank) return a.rank < b.rank;
  if (a.places != b.places) return a.places > b.places;
  return a.distance > b.distance;
}

std::optional<size_t> PlaceInTable(const std::vector<RaceRecord>& table, const RaceRecord& race) {
  // upper_bound puts the new race after every entry it is not strictly better than, so it lands
  // below older equal races. Example: with ranks 1, 3, 3 and an equal new rank-3 race, the index
  // is 3.
  const auto at = std::upper_bound(table.begin(), table.end(), race,
                                   [](const RaceRecord& r, const RaceRecord& entry) { return BetterRace(r, entry); });
  const size_t index = static_cast<size_t>(at - table.begin());
  // An index at or past kRecordsKept means the race would drop off as soon as it went in, so it
  // gets no place.
  if (index >= kRecordsKept) return std::nullopt;
  return index;
}

// The stem must be non-empty and the whole name at most 64 characters, ending in ".k1r" with that
// exact case. The stem holds only ASCII letters, digits, '-' and '_', so it can carry no slash or
// dot.
bool SafeReplayName(const std::string& name) {
  constexpr std::string_view kEnd = ".k1r";
  if (name.size() <= kEnd.size() || name.size() > 64 || !name.ends_with(kEnd)) return false;
  return std::all_of(name.begin(), name.end() - kEnd.size(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
  });
}

// Names that differ only in ASCII letter case count as the same replay, both for duplicate lines
// in DecodeRecords and for the files Enter removes.
bool SameReplayName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// The output never holds a raw tab, newline or other control byte, so a field stays in its own
// column and line. Backslash, tab and newline get two-character escapes, other bytes below 0x20
// and 0x7F become \xHH in upper-case hex (0x01 gives "\x01"), and bytes from 0x80 up pass as they
// are.
std::string EscapeField(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (u < 0x20 || u == 0x7F) {
      // Room for the backslash, the 'x', two hex digits and the terminating NUL.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// Rejects raw control bytes, a lone trailing backslash, unknown escapes and \x without two hex
// digits. Lower-case hex is accepted too, and "\x0a" decodes to a newline even though EscapeField
// would have written "\n".
std::optional<std::string> UnescapeField(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if (u < 0x20 || u == 0x7F) return std::nullopt;  // a raw control character: not ours
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'x': {
        // Here i is at the 'x'; both hex digits, at i+1 and i+2, must lie inside the text.
        if (i + 2 >= text.size()) return std::nullopt;
        unsigned value = 0;
        const auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        if (error != std::errc() || end != text.data() + i + 3) return std::nullopt;
        out += static_cast<char>(value);
        // Steps over the two hex digits; the loop's ++i then moves past the escape.
        i += 2;
        break;
      }
      default: return std::nullopt;
    }
  }
  return out;
}

// Every record line ends in a newline, so DecodeRecords never finds the last line cut short.
std::string EncodeRecords(const std::vector<RaceRecord>& table) {
  std::string text = std::string(kHeader) + "\n";
  for (const RaceRecord& r : table) {
    text += r.when + '\t' + EscapeField(r.vehicle) + '\t' + std::to_string(r.rank) + '\t' + std::to_string(r.places) +
            '\t' + EscapeField(r.place) + '\t' + std::to_string(r.distance) + '\t' + std::to_string(r.frames) + '\t' +
            r.replay + '\n';
  }
  return text;
}

DecodedRecords DecodeRecords(const std::string& text) {
  DecodedRecords out;
  // With no newline, first_end is npos: the header is the whole text, and if it matches, the loop
  // below never runs and the table is empty.
  const size_t first_end = text.find('\n');
  const std::string header = text.substr(0, first_end);
  if (header != kHeader) {
    out.problems.push_back(header.rfind("kelto1 records ", 0) == 0 ? "is of a newer or unknown kind"
                                                                   : "is not a records table");
    return out;
  }
  size_t number = 1;
  // start always holds the position of the newline before the next line. The loop stops when that
  // newline is the text's last character.
  for (size_t start = first_end; start != std::string::npos && start + 1 < text.size();) {
    ++number;
    const size_t end = text.find('\n', start + 1);
    const std::string line = text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    start = end;
    // A last line with no closing newline is reported and its contents are dropped.
    if (end == std::string::npos) {
      out.problems.push_back("ends inside line " + std::to_string(number));
      break;
    }
    std::string why;
    std::optional<RaceRecord> r = ParseLine(line, why);
    // Of two lines that name the same replay, ignoring case, the earlier one is kept and the later
    // one is reported.
    if (r && std::any_of(out.table.begin(), out.table.end(), [&](const RaceRecord& e) { return SameReplayName(e.replay, r->replay); }))
      why = "names a replay that an earlier line names";
    if (!why.empty()) {
      out.problems.push_back("line " + std::to_string(number) + " " + why);
      continue;
    }
    out.table.push_back(std::move(*r));
  }
  // The file's order is the age order among equals: a stable sort keeps the older ahead.
  std::stable_sort(out.table.begin(), out.table.end(), BetterRace);
  // The cut happens after sorting, so the worst races are the ones dropped.
  if (out.table.size() > kRecordsKept) {
    out.problems.push_back("holds more than " + std::to_string(kRecordsKept) + " races");
    out.table.resize(kRecordsKept);
  }
  return out;
}

RecordsKeeper::RecordsKeeper(FileStore& files, std::string folder, std::function<std::string()> now)
    : files_(files), folder_(std::move(folder)), now_(std::move(now)) {}

void RecordsKeeper::RemoveUnfinishedSaves() {
  // Clears leftovers for the table, its .bak copy, and the replay path built with "*" as the name.
  for (const std::string& path : {table_path(), table_path() + ".bak", replay_path("*")}) files_.RemoveUnfinishedSaves(path);
}

DecodedRecords RecordsKeeper::Load() {
  const std::string path = table_path();
  // A missing table reads as an empty one with no problems.
  if (!files_.Exists(path)) return {};
  bool too_big = false;
  // An unreadable table, or one over kMaxRecordsFileSize, gives one problem and an empty table.
  const std::optional<std::vector<uint8_t>> bytes = files_.ReadAtMost(path, kMaxRecordsFileSize, too_big);
  DecodedRecords out;
  if (!bytes) {
    out.problems.push_back(too_big ? "is too large to be a records table" : "cannot be read");
    return out;
  }
  return DecodeRecords(std::string(bytes->begin(), bytes->end()));
}

// Keeps only the digits of when, adding a '-' where a space follows the eighth digit. A when of
// the expected shape therefore gives eight digits, '-', then six digits.
std::string RecordsKeeper::NewReplayName(const std::string& when) {
  std::string stem;
  for (const char c : when) {
    if (c >= '0' && c <= '9') stem += c;
    if (stem.size() == 8 && c == ' ') stem += '-';
  }
  if (stem.empty()) stem = "race";
  // Tries stem.k1r, then stem_2.k1r, stem_3.k1r and so on, until no replay file of that name
  // exists.
  for (int n = 1;; ++n) {
    const std::string name = stem + (n == 1 ? "" : "_" + std::to_string(n)) + ".k1r";
    if (!files_.Exists(replay_path(name))) return name;
  }
}

// Order of steps: load, then back up a damaged table or refuse. Next, stamp the time, find the
// place, write the replay, then write the table. Finally remove the replays of races that fell
// out. Returns the new race's index, or nullopt if it was not entered.
std::optional<size_t> RecordsKeeper::Enter(RaceRecord race, const std::vector<uint8_t>& replay_file,
                                           const std::function<void(const std::string&)>& note) {
  const std::string path = table_path();
  DecodedRecords loaded = Load();
  if (!loaded.problems.empty()) {
    std::string line = "kelto1: " + path + " " + loaded.problems.front();
    if (loaded.problems.size() > 1) line += " (and " + std::to_string(loaded.problems.size() - 1) + " more)";
    // A table we cannot read whole is never written over without a copy of it.
    bool too_big = false;
    // Read again as raw bytes, because Load gives back only the decoded table.
    const std::optional<std::vector<uint8_t>> old = files_.ReadAtMost(path, kMaxRecordsFileSize, too_big);
    if (!old || !files_.Replace(path + ".bak", *old)) {
      note(line + "; it is left as it is and this race is not entered");
      return std::nullopt;
    }
    note(line + "; a copy is kept as " + path + ".bak");
  }
  std::vector<RaceRecord>& table = loaded.table;
  race.when = now_();
  const std::optional<size_t> at = PlaceInTable(table, race);
  // A race that earns no place writes nothing at all.
  if (!at) return std::nullopt;

  race.replay = NewReplayName(race.when);
  const std::string replay = replay_path(race.replay);
  // The replay goes in before the table, so a saved table never names a replay that failed to
  // write. If the table write then fails, the replay is removed again.
  if (!files_.MakeFolders(folder_ + "/" + kRecordsFolderName) || !files_.Replace(replay, replay_file)) {
    note("kelto1: could not keep the race's replay as " + replay);
    return std::nullopt;
  }
  table.insert(table.begin() + static_cast<std::ptrdiff_t>(*at), race);
  // Everything past kRecordsKept after the insert. With a loaded table of at most kRecordsKept
  // races, that is at most one race.
  std::vector<RaceRecord> dropped(table.begin() + static_cast<std::ptrdiff_t>(std::min(table.size(), kRecordsKept)),
                                  table.end());
  table.resize(std::min(table.size(), kRecordsKept));
  const std::string text = EncodeRecords(table);
  if (!files_.Replace(path, std::vector<uint8_t>(text.begin(), text.end()))) {
    note("kelto1: could not save the records to " + path);
    files_.Remove(replay);
    return std::nullopt;
  }
  // A race that falls out of the table takes its replay with it, unless the file is one
  // a race kept names too.
  for (const RaceRecord& gone : dropped) {
    const bool kept = std::any_of(table.begin(), table.end(),
                                  [&](const RaceRecord& r) { return SameReplayName(r.replay, gone.replay); });
    if (!kept) files_.Remove(replay_path(gone.replay));
  }
  return at;
}

// Each line is tab-separated columns under a header line. Rows are numbered from 1, and when is
// cut to its first 16 characters, which for the expected shape drops the seconds.
std::vector<std::string> RecordsPanelLines(const std::vector<RaceRecord>& table, bool by_touch) {
  std::vector<std::string> lines = {"\tRECORDS\tRANK\tPLACES\tDISTANCE\tCAR / PLACE"};
  if (table.empty()) lines.push_back("\tNo race yet: finish one and it is kept here.");
  for (size_t i = 0; i < table.size(); ++i) {
    const RaceRecord& r = table[i];
    lines.push_back(std::to_string(i + 1) + "\t" + r.when.substr(0, 16) + "\t" + std::to_string(r.rank) + "\t" +
                    std::to_string(r.places) + "\t" + std::to_string(r.distance) + "\t" + EscapeField(r.vehicle) +
                    " / " + EscapeField(r.place));
  }
  lines.push_back("");
  lines.push_back(by_touch ? "\tTap a race: pick   Tap it again: watch   Title: back"
                           : "\tUp, Down: pick   Enter: watch   Esc, F3: back");
  return lines;
}

std::string RecordsListing(const std::vector<RaceRecord>& table, const std::string& where) {
  std::string out = "Kelto1 records, kept in " + where + "\n";
  if (table.empty()) return out + "No race has been entered yet: finish a race and it is kept here.\n";
  // Only the fixed-width columns go through this buffer. Vehicle and place, each up to a thousand
  // bytes or more, are appended outside it.
  char line[256];
  std::snprintf(line, sizeof line, "%2s  %-19s  %4s  %6s  %8s  %7s  %s\n", "", "date", "rank", "places", "distance",
                "frames", "vehicle / place reached / replay");
  out += line;
  for (size_t i = 0; i < table.size(); ++i) {
    const RaceRecord& r = table[i];
    std::snprintf(line, sizeof line, "%2zu  %-19s  %4d  %6d  %8lld  %7u  ", i + 1, r.when.c_str(), r.rank, r.places,
                  static_cast<long long>(r.distance), r.frames);
    out += line + EscapeField(r.vehicle) + " / " + EscapeField(r.place) + " / " + kRecordsFolderName + "/" + r.replay +
           "\n";
  }
  return out;
}

}  // namespace kelto1
