// The desktop machine under the game: SDL2's window, keyboard, joystick, clock and sound,
// under the window every edition shares (frontend/window_platform.h).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "frontend/window_platform.h"
#include "platform/platform.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_fonts.h"
#include "sdl/sdl_joystick.h"
#include "sdl/sdl_video.h"

namespace kelto1 {

class SdlPlatform final : public WindowPlatform {
 public:
  // Starts SDL, opens the (hidden) window, the fonts and the first joystick. Nothing,
  // with the reason, when there is no display or the window cannot be made.
  static std::unique_ptr<SdlPlatform> Create(std::string& error);
  // The folder the program was started from (no trailing slash).
  static std::string ExecutableFolder();
  ~SdlPlatform() override;

  // The window's icon, from a PNG file's bytes.
  void SetWindowIcon(std::span<const uint8_t> png) { video_.SetIcon(png); }
  void OpenAudio() override;
  // Decodes the game's sound effects, so that none is decoded in the middle of a race.
  void PrepareSounds(std::span<const std::vector<uint8_t>> images) override;

  // ---- Platform --------------------------------------------------------------------
  void CentreWindow() override { video_.Centre(); }
  uint32_t JoyGetPos(uint32_t id, JoyPosition& position) override;
  uint32_t JoyGetDevCaps(uint32_t id) override;
  void PlaySoundFromMemory(const std::vector<uint8_t>& image) override { audio_.PlayWav(image); }
  int32_t SendMusicCommand(const std::string& command, std::string& reply, int32_t reply_length) override {
    return audio_.MusicCommand(command, reply, reply_length);
  }
  uint64_t Now() const override;

  // Frames shown so far (the pacing benchmark counts them).
  uint64_t presents() const { return presents_; }
  // Seconds spent in SDL's renderer so far (the benchmark tells it apart from ours).
  double render_seconds() const { return video_.render_seconds(); }

 private:
  // Started first and stopped last, so SDL outlives everything that uses it.
  struct Session {
    ~Session();
    bool video = false, joystick = false, ttf = false;
  };

  SdlPlatform();
  bool Start(std::string& error);
  bool StartVideo(std::string& error);
  void Handle(const SDL_Event& event);

  // ---- WindowPlatform ----------------------------------------------------------------
  void PumpDevices() override;
  void WaitForDevices(uint32_t ms) override;
  void SleepPiece(uint32_t ms) override;
  void ShowPicture() override;
  void RevealWindow() override { video_.Show(); }
  bool full_screen() const override { return video_.fullscreen(); }
  void SetFullScreen(bool on) override { video_.SetFullscreen(on); }
  void SetScaling(ScaleMode mode) override { video_.SetScaleMode(mode); }
  ScaleMode shown_mode() const override { return video_.shown_mode(); }
  void ApplySound(const Preferences& prefs, bool race_paused) override;
  std::string PicturesFolder() override;
  std::string HomeFolder() override;
  uint64_t ProcessorMs() override;

  Session session_;
  Video video_;
  TtfTextPainter painter_;
  Joystick joystick_;
  SdlAudio audio_;
  uint64_t presents_ = 0;
};

}  // namespace kelto1
