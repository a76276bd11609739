// What every edition keeps around its races that the original never kept: the records
// table each decided race enters, and the ghost of the best one (or of a named replay)
// driving beside the player. Neither changes a race.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ghost.h"
#include "replay/race_recorder.h"
#include "replay/records.h"

namespace kelto1 {

class Kelto1;

// The local date and time, "YYYY-MM-DD HH:MM:SS", for the records table.
std::string LocalTimeText();

// Each line of the text as the title's notice shows it: control characters, the marks
// that turn a line's direction and bytes that are no UTF-8 written out; "\n" ends each.
std::string EscapedLines(const std::string& text);

// kelto1 --records: prints the table from where the game keeps its settings (beside the
// program when it may write there, else the player's own folder), and its problems.
int PrintRecords(FileStore& files, const std::string& program_folder, const std::string& user_folder);

// The distance a race drove, in the player's units: "850 m", "12.3 km". A course entry
// is two tile rows of road, 64 pixels, at the ghost's eight pixels to the metre.
inline constexpr int kMetresPerCourseEntry = 64 / kPixelsPerMetre;
std::string DistanceText(int64_t course_entries);
// The line under the title after a decided race: "RANK 12   4 PLACES   1.3 km   NEW BEST",
// or the race's place in the records ("NO. 3 IN YOUR RECORDS"), or neither.
std::string AfterRaceLine(const RaceRecorder::Result& result);

class RaceExtras {
 public:
  explicit RaceExtras(Platform& screen) : overlay_(screen) {}
  // The machine the game is to be made with: the screen, with the ghost drawn in.
  Platform& platform() { return overlay_; }

  // After the game's start-up: the records beside its settings, and the ghost of
  // ghost_file, or else of the best race in the table. Problems are told in one line.
  void Start(Kelto1& game, const std::string& ghost_file);
  // After every idle tick: a race that ended may have set a new best, whose ghost then
  // drives from the next race on.
  void AfterTick(const Kelto1& game);
  // Told after every decided race the line saying how it went (AfterRaceLine).
  void OnRaceResult(std::function<void(const std::string&)> tell) { tell_result_ = std::move(tell); }

  // Ghosts are traced here and now rather than on a thread, for a machine without
  // threads; between is called every so many frames of the tracing (before Start).
  void TraceHere(std::function<void()> between) {
    trace_here_ = true;
    between_ = std::move(between);
  }

  GhostOverlay& ghost() { return overlay_; }
  RecordsKeeper* records() { return records_ ? &*records_ : nullptr; }

 private:
  void FollowBest();

  GhostOverlay overlay_;
  std::optional<RecordsKeeper> records_;
  bool trace_here_ = false;
  std::function<void()> between_;
  bool named_ghost_ = false;
  std::string ghost_of_;
  uint32_t races_seen_ = 0;
  std::function<void(const std::string&)> tell_result_;
};

}  // namespace kelto1
