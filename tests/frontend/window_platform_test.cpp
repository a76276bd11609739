// The window every edition shares, driven as a player would through a scripted edition
// with a clock of its own: a race run with the settings screen, the signs, a screenshot
// and a pause in use is the same race, to the state hash and the replay's bytes, as the
// one run without them.
#include "frontend/window_platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "frontend/fake_text_painter.h"
#include "shell/kelto1.h"

namespace kelto1 {
namespace {

// A key going down or up at a moment of the edition's clock.
struct ScriptedKey {
  uint64_t at;
  const char* name;
  int plain_key;
  EditKey edit;
  bool down;
};

// An edition whose devices are a script and whose clock moves only when it sleeps.
class ScriptedEdition final : public WindowPlatform {
 public:
  ScriptedEdition(TextPainter& painter, std::vector<ScriptedKey> script, const std::string& folder)
      : WindowPlatform(painter, [](const std::string&) {}), script_(std::move(script)), folder_(folder) {
    SetProgramFolder(folder);
  }
  uint64_t Now() const override { return now_; }
  void OpenAudio() override {}
  void CentreWindow() override {}
  uint32_t JoyGetPos(uint32_t, JoyPosition&) override { return kJoystickUnplugged; }
  uint32_t JoyGetDevCaps(uint32_t) override { return kJoystickUnplugged; }
  void PlaySoundFromMemory(const std::vector<uint8_t>&) override {}
  int32_t SendMusicCommand(const std::string&, std::string& reply, int32_t) override {
    reply.clear();
    return 0;
  }
  int shown = 0, sound_changes = 0, scalings = 0;

 private:
  void PumpDevices() override {
    while (next_ < script_.size() && script_[next_].at <= now_) {
      const ScriptedKey& k = script_[next_++];
      OnKey(k.name, k.plain_key, k.edit, k.down, false, now_);
    }
  }
  void WaitForDevices(uint32_t ms) override { now_ += std::max<uint32_t>(ms, 1); }
  void SleepPiece(uint32_t ms) override { now_ += std::max<uint32_t>(ms, 1); }
  void ShowPicture() override { ++shown; }
  void RevealWindow() override {}
  bool full_screen() const override { return false; }
  void SetFullScreen(bool) override {}
  void SetScaling(ScaleMode) override { ++scalings; }
  ScaleMode shown_mode() const override { return ScaleMode::Whole; }
  void ApplySound(const Preferences&, bool) override { ++sound_changes; }
  std::string PicturesFolder() override { return folder_ + "/pictures"; }

  std::vector<ScriptedKey> script_;
  size_t next_ = 0;
  uint64_t now_ = 1000;
  std::string folder_;
};

struct RaceRun {
  uint64_t state_hash = 0;
  std::vector<uint8_t> replay;
  int shown = 0, sound_changes = 0, scalings = 0;
  bool screenshot = false;
};

// Presses and lets go of a key at `at`.
void Tap(std::vector<ScriptedKey>& s, uint64_t at, const char* name, int plain_key = -1, EditKey edit = EditKey::Other) {
  s.push_back({at, name, plain_key, edit, true});
  s.push_back({at + 40, name, plain_key, edit, false});
}

// The title screen, Ctrl for a race, Alt held and the car steered left a while, and the
// race stopped after its 300th frame; with `comforts`, the settings screen is opened on
// the title and the music turned down, and in the race M, F10, G, F12 and a pause (with a
// key pressed during it) are used.
RaceRun RunRace(bool comforts) {
  const std::string folder = ::testing::TempDir() + "kelto1_window_" + std::to_string(getpid()) +
                             (comforts ? "_comforts" : "_plain");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder + "/config");
  setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
  std::vector<ScriptedKey> s;
  if (comforts) {
    Tap(s, 1200, "F1");
    Tap(s, 1300, "Left", vk::kLeft, EditKey::Left);  // the music at 90 %
    Tap(s, 1400, "Down", vk::kDown, EditKey::Down);
    Tap(s, 1500, "Escape", vk::kEscape);
  }
  Tap(s, 2000, "Left Ctrl");
  s.push_back({2100, "Left Alt", -1, EditKey::Other, true});
  s.push_back({5000, "Left", vk::kLeft, EditKey::Left, true});
  s.push_back({5600, "Left", vk::kLeft, EditKey::Left, false});
  if (comforts) {
    Tap(s, 4000, "M");
    Tap(s, 4300, "F10");
    Tap(s, 4600, "G");
    Tap(s, 5200, "F12");
    Tap(s, 6000, "P");
    Tap(s, 7000, "Right", vk::kRight, EditKey::Right);  // pressed while paused: not the race's
    Tap(s, 9000, "P");
  }
  std::stable_sort(s.begin(), s.end(), [](const ScriptedKey& a, const ScriptedKey& b) { return a.at < b.at; });

  testing::FakeTextPainter painter;
  ScriptedEdition edition(painter, s, folder);
  Kelto1 game(edition);
  long frames = 0;
  game.SetAfterFrame([&frames](Kelto1&) { return ++frames < 300; });
  game.Form_Load();
  game.Repaint(Element::Window);
  uint64_t next_tick = edition.Now() + 20;
  while (!edition.ended() && game.recorder.races_ended() == 0 && edition.Now() < 60000) {
    edition.HandleEvents(game);
    if (edition.Now() < next_tick) {
      edition.WaitForEvents(next_tick);
      continue;
    }
    next_tick = std::max(next_tick + 20, edition.Now());
    game.Timer1_Timer();
  }
  RaceRun run;
  run.state_hash = game.StateHash();
  run.replay = game.recorder.last_file();
  run.shown = edition.shown;
  run.sound_changes = edition.sound_changes;
  run.scalings = edition.scalings;
  run.screenshot = std::filesystem::exists(folder + "/pictures/kelto1");
  edition.SavePreferences();
  std::filesystem::remove_all(folder);
  return run;
}

TEST(WindowPlatform, ARaceWithTheComfortsInUseIsTheSameRace) {
  const RaceRun plain = RunRace(false);
  const RaceRun comforts = RunRace(true);
  ASSERT_FALSE(plain.replay.empty()) << "the race was not recorded";
  // The comforts were used: the sound changed, the scaling too, a screenshot was saved.
  EXPECT_GE(comforts.sound_changes, 2) << "the settings' music and M";
  EXPECT_EQ(comforts.scalings, 1);
  EXPECT_TRUE(comforts.screenshot);
  EXPECT_GT(comforts.shown, plain.shown) << "the settings, the signs and the pause were shown";
  EXPECT_EQ(comforts.state_hash, plain.state_hash);
  EXPECT_TRUE(comforts.replay == plain.replay) << "the replays differ";
}

}  // namespace
}  // namespace kelto1
