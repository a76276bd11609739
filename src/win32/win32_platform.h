// The Windows machine under the game, on the Win32 API alone: a window painted with
// StretchDIBits, the window's keyboard messages, the joystick through joyGetPosEx, the
// effects through PlaySound, the tune through the MCI sequencer, and the files in
// %APPDATA%\Kelto1. Window messages are taken whenever the game asks for keys or time,
// so input stays live inside the blocking race loop; keys and clicks wait in the
// window's queue until the game returns, and the boxes get what the game's flushes left.
// The header leaves <windows.h> out: its macros take names the game's headers use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/scaling.h"
#include "frontend/sharp_scaler.h"
#include "frontend/text_painter.h"
#include "frontend/window_platform.h"
#include "platform/music_commands.h"
#include "platform/platform.h"
#include "win32/game_pad.h"
#include "win32/mci_tune.h"
#include "win32/wav_effects.h"
#include "win32/win32_keys.h"

namespace kelto1 {

// Milliseconds on the high-resolution counter.
uint64_t TicksNow();

struct WindowEvents;

// The folder kelto1.exe was started from.
std::string ExecutableFolder();

class Win32Platform final : public WindowPlatform {
 public:
  // Opens the (hidden) window; nothing, with the reason, when it cannot be made. The
  // painter draws the window's texts and must outlive the platform.
  static std::unique_ptr<Win32Platform> Create(TextPainter& painter, std::string& error);
  ~Win32Platform() override;

  // ---- Platform --------------------------------------------------------------------
  void CentreWindow() override;
  uint32_t JoyGetPos(uint32_t id, JoyPosition& position) override;
  uint32_t JoyGetDevCaps(uint32_t id) override;
  void PlaySoundFromMemory(const std::vector<uint8_t>& image) override { effects_.Play(image); }
  int32_t SendMusicCommand(const std::string& command, std::string& reply, int32_t reply_length) override {
    return music_.Send(command, reply, reply_length);
  }
  uint64_t Now() const override { return TicksNow(); }
  void OpenAudio() override { ApplySound(prefs(), false); }

 private:
  explicit Win32Platform(TextPainter& painter);
  bool Open(std::string& error);
  friend struct WindowEvents;  // the window procedure, in the source file
  intptr_t Handle(unsigned message, uintptr_t w, intptr_t l);
  bool Key(unsigned message, uintptr_t w, intptr_t l);
  // The picture's changes since the last paint, at its fit on black; all of it with
  // `all` (the window was uncovered).
  void PaintTo(void* dc, bool all);
  void ClientSize(int& width, int& height) const;
  Point ToPicture(intptr_t l) const;
  void SleepAtMost(uint32_t ms);
  bool PadPosition(JoyPosition& position);

  // ---- WindowPlatform ----------------------------------------------------------------
  void PumpDevices() override;
  void WaitForDevices(uint32_t ms) override { SleepAtMost(ms); }
  void SleepPiece(uint32_t ms) override;
  void ShowPicture() override;
  void RevealWindow() override;
  bool full_screen() const override { return full_screen_; }
  void SetFullScreen(bool on) override;
  void SetScaling(ScaleMode mode) override;
  ScaleMode shown_mode() const override;
  std::string PictureCost() const override;
  void ApplySound(const Preferences& prefs, bool race_paused) override;
  std::string PicturesFolder() override;
  uint64_t ProcessorMs() override;

  void* window_ = nullptr;  // the HWND
  TypedCharacters typed_;
  WavEffects effects_;
  MciTune tune_;
  MusicCommands music_;

  int windowed_[4] = {};  // where the window was before full screen: left, top, width, height
  bool full_screen_ = false;
  bool timer_period_set_ = false;
  // The picture at its fit, whole factors or the sharp fit, sent to the window at 1:1.
  FittedPicture fitted_;
  uint64_t picture_us_ = 0, pictures_ = 0;  // wall time of the pictures sent, for the timings
  // XInputGetState, once looked for (nullptr: Windows has no XInput).
  void (*pad_state_)() = nullptr;
  bool pad_looked_for_ = false;
};

}  // namespace kelto1
