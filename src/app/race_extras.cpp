// The records table and the ghost, wired to a game the same way on every edition.
#include "app/race_extras.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "app/command_line.h"
#include "frontend/notice_line.h"
#include "replay/replay_file.h"
#include "shell/kelto1.h"

namespace kelto1 {

namespace {

// Cuts at the last '/' or '\', so both separators work. For example, "a/b/car.dat" gives "a/b",
// and a bare "car.dat" gives an empty folder.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The ghost's race, traced beside the window (or here, when between is given).
std::shared_ptr<const GhostTracing> GhostOf(FileStore& files, const std::string& file, std::string& why,
                                            const std::function<void()>* between) {
  bool too_big = false;
  // Reads no more than kMaxReplayFileSize bytes. too_big separates an oversized file from one that
  // cannot be read, which only changes the reason given.
  const std::optional<std::vector<uint8_t>> bytes = files.ReadAtMost(file, kMaxReplayFileSize, too_big);
  if (!bytes) {
    why = too_big ? "too large to be a replay" : "cannot be read";
    return nullptr;
  }
  // A between hook means tracing runs synchronously now; otherwise a thread is started. In both
  // cases a file that does not decode gives null with why filled in.
  return between ? GhostTracing::TraceNow(*bytes, why, *between) : GhostTracing::Start(*bytes, why);
}

}  // namespace

std::string EscapedLines(const std::string& text) {
  std::string out;
  // Each piece up to a '\n' is escaped on its own and ends with one '\n'. "a\n\nb" gives three
  // lines, the middle one empty. A trailing '\n' adds no extra empty line, and empty text gives
  // empty output.
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    out += EscapedForOneLine(text.substr(start, end - start)) + "\n";
    start = end + 1;
  }
  return out;
}

std::string LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // If the local time cannot be worked out, this fixed text is returned unchanged.
  char text[32] = "1970-01-01 00:00:00";
#ifdef _WIN32
  const bool known = localtime_s(&local, &now) == 0;
#else
  const bool known = localtime_r(&now, &local) != nullptr;
#endif
  if (known) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

int PrintRecords(FileStore& files, const std::string& program_folder, const std::string& user_folder) {
  // This is the same folder choice as for the settings: the program's folder when it is writable,
  // otherwise the user's folder.
  const std::string folder = files.FolderWritable(program_folder) ? program_folder : user_folder;
  RecordsKeeper keeper(files, folder, LocalTimeText);
  const DecodedRecords loaded = keeper.Load();
  for (const std::string& problem : loaded.problems)
    std::fprintf(stderr, "%s\n", EscapedForOneLine("kelto1: " + keeper.table_path() + " " + problem).c_str());
  // The table's path as the player's system writes it: on Windows with backslashes only.
  std::string path = keeper.table_path();
  if (kOnWindows) std::replace(path.begin(), path.end(), '/', '\\');
  std::fputs(EscapedLines(RecordsListing(loaded.table, path)).c_str(), stdout);
  // Returns 0 even when loading reported problems; those went to standard error above.
  return 0;
}

void RaceExtras::Start(Kelto1& game, const std::string& ghost_file) {
  // Follow comes first so the overlay has the game before any ghost is set.
  overlay_.Follow(game);
  // Without a settings path there is no records keeper. The recorder is then never given one, and
  // FollowBest finds nothing.
  if (!game.SettingsPath.empty()) {
    records_.emplace(overlay_.Files(), FolderOf(game.SettingsPath), LocalTimeText);
    records_->RemoveUnfinishedSaves();
    game.recorder.set_records(&*records_);
  }
  // Starts counting from the races already ended, so AfterTick reacts only to races that end after
  // Start.
  races_seen_ = game.recorder.races_ended();
  named_ghost_ = !ghost_file.empty();
  if (named_ghost_) {
    std::string why;
    overlay_.SetTrack(GhostOf(overlay_.Files(), ghost_file, why, trace_here_ ? &between_ : nullptr));
    if (!why.empty()) overlay_.Note("kelto1: no ghost from " + ghost_file + ": " + why);
    // A named ghost stays for the whole session. FollowBest is skipped both here and in AfterTick.
    return;
  }
  FollowBest();
}

std::string DistanceText(int64_t course_entries) {
  // Negative counts clamp to 0. At 8 metres an entry, 100 entries give "800 m", and 200 entries
  // give 1600 m, shown as "1.6 km".
  const int64_t metres = std::max<int64_t>(0, course_entries) * kMetresPerCourseEntry;
  if (metres < 1000) return std::to_string(metres) + " m";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f km", static_cast<double>(metres) / 1000.0);
  return text;
}

std::string AfterRaceLine(const RaceRecorder::Result& r) {
  std::string line = "RANK " + std::to_string(r.race.rank) + "   " + std::to_string(r.race.places) +
                     (r.race.places == 1 ? " PLACE   " : " PLACES   ") + DistanceText(r.race.distance);
  // place_in_records == 0u holds only when the optional has a value and it is 0, meaning first in
  // the table. A place of 2 prints as "NO. 3".
  if (r.new_best || r.place_in_records == 0u) return line + "   NEW BEST";
  if (r.place_in_records) return line + "   NO. " + std::to_string(*r.place_in_records + 1) + " IN YOUR RECORDS";
  return line;
}

void RaceExtras::AfterTick(const Kelto1& game) {
  if (game.recorder.races_ended() == races_seen_) return;
  races_seen_ = game.recorder.races_ended();
  if (tell_result_ && game.recorder.last_result()) tell_result_(AfterRaceLine(*game.recorder.last_result()));
  if (!named_ghost_) FollowBest();
}

void RaceExtras::FollowBest() {
  if (!records_) return;
  const DecodedRecords table = records_->Load();
  // The front of the table is taken as the best race. An empty table gives "", which clears the
  // ghost.
  const std::string best = table.table.empty() ? "" : records_->replay_path(table.table.front().replay);
  // The ghost is only retraced when the best race's path changes, not after every race.
  if (best == ghost_of_) return;
  ghost_of_ = best;
  std::string why;
  overlay_.SetTrack(best.empty() ? nullptr : GhostOf(overlay_.Files(), best, why, trace_here_ ? &between_ : nullptr));
  if (!why.empty()) overlay_.Note("kelto1: no ghost from " + best + ": " + why);
}

}  // namespace kelto1
