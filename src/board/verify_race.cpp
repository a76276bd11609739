// Racing a replay again on the simulated machine.
#include "board/verify_race.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "headless/headless_platform.h"
#include "replay/race_snapshot.h"
#include "replay/replay_file.h"
#include "replay/replay_player.h"
#include "shell/game_version.h"
#include "shell/kelto1.h"

namespace kelto1::board {
namespace {

// The vehicle a selector text drives: one of the game's named types, or for any other
// text the open two-seater, which the selector lists as "RoadStar".
std::string VehicleDriven(const std::string& car) {
  for (const char* name : {"RacingCar", "MotorBike", "KeiTrack", "Track", "FamilyCar"})
    if (car == name) return name;
  return "RoadStar";
}

Verdict Refuse(Verdict v, const std::string& why) {
  v.accepted = false;
  v.reason = why;
  return v;
}

// The start of a fresh game's first race with this vehicle: the program started, the
// title shown once, Ctrl pressed. Nothing when the game could not make one.
std::optional<std::vector<uint8_t>> FreshStart(const std::string& car) {
  HeadlessPlatform machine;
  auto game = std::make_unique<Kelto1>(machine);
  game->recorder.set_hash_views(false);
  game->Form_Load();
  game->Repaint(Element::Window);
  game->Timer1_Timer();
  game->window[Element::CarSel].text = car;
  game->SetAfterFrame([](Kelto1&) { return false; });
  machine.ReleaseAll();
  machine.Tap(vk::kControl);
  game->Timer1_Timer();
  std::string error;
  auto replay = DecodeReplay(game->recorder.last_file(), error);
  if (!replay) return std::nullopt;
  return replay->start;
}

// Whether the race started where a fresh game starts, but for the generator's state, the
// best rank shown, the delay box and what the machine itself gave (the keyboard's flush
// count, which moves with every title tick, and the joystick's readings).
bool IsFreshStart(Kelto1& raced, const Replay& replay) {
  std::optional<std::vector<uint8_t>> fresh = FreshStart(replay.car);
  if (!fresh) return false;
  Replay other;
  other.car = replay.car;
  other.start = std::move(*fresh);
  HeadlessPlatform machine;
  ReplayPlayer player(machine, std::move(other));
  std::string error;
  if (!player.Prepare(error)) return false;
  Kelto1& f = player.game();
  f.shell.FlushCount = raced.shell.FlushCount;
  f.shell.LastWaitMs = raced.shell.LastWaitMs;
  f.input = raced.input;
  f.random.set_state(raced.random.state());
  f.window[Element::HighSc].text = raced.window[Element::HighSc].text;
  f.window[Element::Gamewait].text = raced.window[Element::Gamewait].text;
  return CaptureRaceStart(f) == CaptureRaceStart(raced);
}

}  // namespace

Verdict VerifyReplay(const std::vector<uint8_t>& file) {
  Verdict v;
  if (file.empty()) return Refuse(v, "the replay is empty");
  if (file.size() > kMaxReplayBytes) return Refuse(v, "the replay is larger than 64 KiB");
  std::string error;
  std::optional<Replay> replay = DecodeReplay(file, error);
  if (!replay) return Refuse(v, error);
  v.game_version = replay->game_version;
  v.vehicle = VehicleDriven(replay->car);
  if (replay->frames > kMaxBoardFrames)
    return Refuse(v, "too long: " + std::to_string(replay->frames) + " frames, the board takes at most " +
                         std::to_string(kMaxBoardFrames));
  if (replay->frames == 0) return Refuse(v, "did not finish: the replay holds no race frame");

  HeadlessPlatform machine;
  ReplayPlayer player(machine, std::move(*replay));
  // The outcome is the verifier's own race: its checkpoints and its end state are
  // compared with the recording's; the pictures, a function of that state, are not hashed.
  player.set_check_views(false);
  if (!player.Prepare(error)) return Refuse(v, error);
  Kelto1& g = player.game();
  v.random = g.random.state();
  v.fresh_start = IsFreshStart(g, player.replay());

  // How far the race comes, followed as the recorder follows it for the records table.
  int32_t last_pos = -1;
  int last_place = 0;
  int places = 1;
  int64_t distance = 0;
  player.after_frame = [&](long) {
    const int32_t pos = g.course.CoursePos;
    const int place = g.course.PlaceIndex;
    if (last_pos >= 0) {
      distance += pos >= last_pos ? pos - last_pos : pos + g.course.CourseLength - last_pos;
      if (place != last_place) ++places;
    }
    last_pos = pos;
    last_place = place;
  };
  const ReplayOutcome outcome = player.Play();
  v.frames = static_cast<uint32_t>(outcome.frames);
  v.rank = std::clamp(std::atoi(g.window[Element::Rank].text.c_str()), 1, 30);
  v.places = places;
  v.place = g.window[Element::CityDisp].text;
  v.distance = distance;
  v.delay_ms = PacedDelayMs(g.FrameDelayMs());
  if (outcome.diverged) {
    v.diverged_frame = outcome.diverged_frame;
    return Refuse(v, "diverged at frame " + std::to_string(outcome.diverged_frame));
  }
  if (g.shell.RaceOver != 1) return Refuse(v, "did not finish: the race was left before it was decided");
  v.accepted = true;
  return v;
}

}  // namespace kelto1::board
