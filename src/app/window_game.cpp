#include "app/window_game.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/command_line.h"
#include "app/race_extras.h"
#include "app/records_screen.h"
#include "app/replay_viewer.h"
#include "platform/disk_files.h"
#include "replay/records.h"
#include "replay/replay_file.h"
#include "shell/kelto1.h"

namespace kelto1 {

namespace {
constexpr uint64_t kTimerMs = 20;

// The records table in the edition's window.
class WindowRecords final : public RecordsWindow {
 public:
  explicit WindowRecords(WindowPlatform& window) : window_(window) {}
  Platform& screen() override { return window_; }
  void ShowPanel(std::vector<std::string> lines, int pick) override { window_.ShowPanel(std::move(lines), pick); }
  bool Between(Kelto1& game) override {
    window_.HandleEvents(game);
    if (window_.ended()) return false;
    window_.WaitForEvents(window_.Now() + kTimerMs);
    return !window_.ended();
  }
  void ShowReplayPaused(bool paused) override { window_.ShowReplayPaused(paused); }
  void ShowTitleLine(const std::string& line) override { window_.ShowTitleLine(line); }

 private:
  WindowPlatform& window_;
};
}  // namespace

int RunWindowGame(int argc, char** argv, const WindowEdition& edition) {
  const CommandLine command = ParseCommandLine(argc, argv);
  if (command.action == CommandLine::Action::Exit) {
    std::fputs(command.text.c_str(), command.exit_code == 0 ? stdout : stderr);
    return command.exit_code;
  }
  if (command.action == CommandLine::Action::Records) {
    DiskFileStore files;
    return PrintRecords(files, edition.program_folder(), DefaultUserDataFolder());
  }
  if (edition.clamp_range_faults) SetRangeFaultMode(RangeFaultMode::Clamp);
  // kelto1 --replay FILE: plays a recorded race in the window, then ends.
  std::optional<std::vector<uint8_t>> replay;
  if (command.action == CommandLine::Action::Replay) {
    DiskFileStore files;
    std::string why;
    replay = ReadReplayFile(files, command.replay_file, why);
    if (!replay) {
      std::fprintf(stderr, "kelto1: %s: %s\n", command.replay_file.c_str(), why.c_str());
      return 2;
    }
  }
  std::string error;
  std::unique_ptr<WindowPlatform> platform = edition.open(error);
  if (!platform) {
    std::fprintf(stderr, "kelto1: %s\n", error.c_str());
    return 1;
  }
  platform->OpenAudio();
  const auto on_pause = [&](bool paused) { platform->ShowReplayPaused(paused); };
  if (replay) {
    const WatchResult watched = WatchReplay(*platform, *replay, on_pause);
    std::fprintf(stderr, "kelto1: %s\n", watched.line.c_str());
    return !watched.played ? 2 : watched.diverged ? 1 : 0;
  }
  // The ghost is drawn on the way to the screen, below the recorder, so no race sees it.
  RaceExtras extras(*platform);
  auto game = std::make_unique<Kelto1>(extras.platform());
  game->Form_Load();
  extras.Start(*game, command.ghost_file);
  extras.ghost().ShownWhen([&] { return platform->ghost_shown(); });
  extras.OnRaceResult([&](const std::string& line) { platform->ShowTitleLine(line); });
  platform->PrepareSounds(game->sounds.SoundData);
  game->Repaint(Element::Window);  // the window appears once start-up is done

  WindowRecords records(*platform);
  TitleScreenPresses presses;
  uint64_t next_tick = platform->Now() + kTimerMs;
  while (!platform->ended()) {
    platform->HandleEvents(*game);
    TitleScreenKeys(records, *game, extras.records(), presses);
    const uint64_t now = platform->Now();
    if (now < next_tick) {
      platform->WaitForEvents(next_tick);
      continue;
    }
    // A tick that comes while an earlier one still runs is not delivered: after a long
    // tick (a whole race) the next one follows at once, not a burst of them.
    next_tick = std::max(next_tick + kTimerMs, now);
    game->Timer1_Timer();
    extras.AfterTick(*game);
  }
  return 0;
}

}  // namespace kelto1
