// Playing a recorded race.
#include "replay/replay_player.h"

#include <algorithm>

#include "replay/race_snapshot.h"

namespace kelto1 {

// The view hash is built the way the replay's format made it, so a format-1 file is compared using
// its own hash kind.
ReplayPlatform::ReplayPlatform(Platform& inner, const Replay& replay)
    : ForwardingPlatform(inner), replay_(replay), files_(inner.Files()), views_(replay.view_hash_kind()) {}

// Called before every race frame. It moves past runs that are used up and points answers_ at the
// current run's pattern. For example, with runs of 3 and 2 frames, frames 1 to 3 use run 0; at
// frame 4 run_frames_ is 3, so run 1 begins with run_frames_ at 1.
void ReplayPlatform::FrameStarts() {
  ++frame_;
  in_frame_ = true;
  next_answer_ = 0;
  answers_ = nullptr;
  while (run_ < replay_.runs.size() && run_frames_ >= replay_.runs[run_].frames) {
    ++run_;
    run_frames_ = 0;
  }
  if (run_ < replay_.runs.size()) {
    ++run_frames_;
    answers_ = &replay_.patterns[replay_.runs[run_].pattern];
  } else {
    // answers_ stays null here, so every question in such a frame also mismatches. Mismatch keeps
    // only the first frame it sees.
    Mismatch();  // the game goes on past the recording
  }
}

void ReplayPlatform::FrameEnds() {
  // A frame that asked fewer questions than were recorded differs too. With answers_ null, the
  // mismatch was already noted when the frame started.
  if (in_frame_ && answers_ && next_answer_ != answers_->size()) Mismatch();
  in_frame_ = false;
}

// Hands out the recorded answers strictly in order. The next answer must be of the asked kind and
// for the same key or joystick; otherwise the frame mismatches, null comes back, and next_answer_
// does not move.
const InputAnswer* ReplayPlatform::Next(InputAnswer::Kind kind, uint32_t key_or_id) {
  if (!in_frame_ || !answers_ || next_answer_ >= answers_->size()) {
    Mismatch();
    return nullptr;
  }
  const InputAnswer& a = (*answers_)[next_answer_];
  const uint32_t asked = kind == InputAnswer::Kind::Key ? a.key : a.joy_id;
  if (a.kind != kind || asked != key_or_id) {
    Mismatch();
    return nullptr;
  }
  ++next_answer_;
  return &a;
}

int16_t ReplayPlatform::GetAsyncKeyState(int virtual_key) {
  // Outside the race frames (the race start) the recording has nothing to say.
  if (!in_frame_) return 0;
  // A question that differs from the recording gets 0, the state of a key that is not pressed.
  const InputAnswer* a = Next(InputAnswer::Kind::Key, static_cast<uint32_t>(virtual_key));
  return a ? a->key_state : 0;
}

uint32_t ReplayPlatform::JoyGetPos(uint32_t id, JoyPosition& position) {
  // Outside race frames, and on a mismatch, the joystick reads as unplugged.
  if (!in_frame_) return kJoystickUnplugged;
  const InputAnswer* a = Next(InputAnswer::Kind::Joystick, id);
  if (!a) return kJoystickUnplugged;
  // The position is written only for a successful read, as it was recorded.
  if (a->joy_result == 0) position = a->position;
  return a->joy_result;
}

// While quiet, nothing is painted or hashed. Only display repaints inside race frames go into the
// hash, so painting during the race start does not change it.
void ReplayPlatform::Repaint(const ShownWindow& shown, Element which) {
  if (quiet_) return;
  if (which == Element::Display && in_frame_ && hash_views_) views_.Add(shown.view);
  ForwardingPlatform::Repaint(shown, which);
}

ReplayPlayer::ReplayPlayer(Platform& outer, Replay replay)
    : replay_(std::move(replay)), platform_(outer, replay_), game_(std::make_unique<Kelto1>(platform_)) {
  game_->recorder.set_hash_views(false);
}

bool ReplayPlayer::Prepare(std::string& error) {
  Kelto1& g = *game_;
  g.LoadSounds();
  g.BuildSpriteTables();
  g.BuildCourseTables();
  if (!IsBoxText(replay_.car)) {
    error = "the replay's vehicle is no text the selector can hold";
    return false;
  }
  g.window[Element::CarSel].text = replay_.car;
  platform_.set_quiet(true);
  const bool restored = RestoreRaceStart(g, replay_.start, replay_.format_version, error);
  platform_.set_quiet(false);
  if (!restored) return false;
  g.SettingsPath.clear();  // a replay keeps no settings
  return true;
}

// Compares only on every 100th frame, and only until the first mismatch; frame 300 is compared
// with checkpoints[2]. A frame beyond the recorded checkpoints counts as a mismatch.
void ReplayPlayer::CheckPoint(const Kelto1& game, long frame) {
  if (frame % kCheckpointEvery != 0 || checkpoint_mismatch_ != 0) return;
  const size_t i = static_cast<size_t>(frame / kCheckpointEvery) - 1;
  if (i >= replay_.checkpoints.size() || replay_.checkpoints[i] != RaceHash(game)) checkpoint_mismatch_ = frame;
}

ReplayOutcome ReplayPlayer::Play() {
  Kelto1& g = *game_;
  ReplayOutcome out;
  g.SetBeforeFrame([this](Kelto1&) {
    // The viewer is told the number of the frame about to start, one more than frame() reports
    // before FrameStarts.
    if (before_frame) before_frame(platform_.frame() + 1);
    platform_.FrameStarts();
    frame_open_ = true;
  });
  g.SetAfterFrame([this](Kelto1& game) {
    platform_.FrameEnds();
    frame_open_ = false;
    const long f = platform_.frame();
    CheckPoint(game, f);
    if (after_frame) after_frame(f);
    if (keep_going && !keep_going()) stop_ = true;
    // The race goes on while nobody has stopped it and fewer frames than recorded have been
    // played.
    return !stop_ && f < static_cast<long>(replay_.frames);
  });
  g.StartRace();
  g.shell.EndFrames = 0;
  // keep_going is asked once after the race start, so a viewer who left during the start never
  // sees the race itself.
  if (keep_going && !keep_going()) {
    stop_ = true;  // left during the race start
  } else {
    g.RunRace();
  }
  // A race left with Escape ends inside its last frame; it still ends as recorded.
  if (frame_open_) {
    platform_.FrameEnds();
    CheckPoint(g, platform_.frame());
  }
  g.StopMusic();
  out.frames = platform_.frame();
  // Stopping counts only before the recording's end; a stop on the last frame is checked like a
  // full playback.
  out.stopped = stop_ && out.frames < static_cast<long>(replay_.frames);
  out.state_hash = g.StateHash();
  out.view_hash = platform_.view_hash();
  if (out.stopped) return out;
  long first = 0;
  for (long f : {platform_.first_mismatch(), checkpoint_mismatch_})
    if (f > 0 && (first == 0 || f < first)) first = f;
  // With no frame flagged but an end that differs, the divergence is put at the last frame both
  // reached, and never before 1. For example, 500 frames played against 480 recorded gives 480.
  // The view hash is compared only when it was both recorded and computed.
  if (first == 0 && (out.frames != static_cast<long>(replay_.frames) || out.state_hash != replay_.state_hash ||
                     (replay_.has_view_hash && platform_.hash_views() && out.view_hash != replay_.view_hash)))
    first = std::max<long>(1, std::min<long>(out.frames, replay_.frames));
  out.diverged = first != 0;
  out.diverged_frame = first;
  return out;
}

std::string RaceClock(long frames) {
  // Negative counts are treated as 0. For example, 5000 frames make 83 seconds, shown as "1:23".
  const long seconds = std::max(0L, frames) / kRaceFramesPerSecond;
  const long s = seconds % 60;
  return std::to_string(seconds / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

std::string DescribeOutcome(const ReplayOutcome& o) {
  if (o.stopped) return "replay left at " + RaceClock(o.frames);
  if (o.diverged) return "replay differs from the race at " + RaceClock(o.diverged_frame);
  return "replay matches the race (" + RaceClock(o.frames) + ")";
}

}  // namespace kelto1
