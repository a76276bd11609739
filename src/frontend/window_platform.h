// The machine under the game in a window of its own, the same in every desktop edition:
// the game's time less the race's pauses, the keys through the player's bindings and the
// pause, the window's queue for the title screen's boxes, the frame limiter, the composed
// picture with what lies over it (PAUSED, the title's line, the records table), the
// player's choices and what the front end's own keys do to them, screenshots.
//
// An edition derives from it and brings its devices only: it puts the composed picture on
// its screen, draws text (the painter), turns its window's events into the On... calls
// below, plays sound, keeps files and time, and shows, fills or scales its window.
// Window events are taken whenever the game asks for keys or time (PumpDevices), so input
// stays live inside the blocking race loop; keys and clicks wait in the window's queue
// until the game returns, and the boxes get what the game's flushes left.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frontend/edit_boxes.h"
#include "frontend/frame_pacer.h"
#include "frontend/key_bindings.h"
#include "frontend/key_state.h"
#include "frontend/player_choices.h"
#include "frontend/preferences.h"
#include "frontend/race_pause.h"
#include "frontend/screen_picture.h"
#include "frontend/settings_screen.h"
#include "frontend/text_painter.h"
#include "frontend/timing_notes.h"
#include "frontend/window_messages.h"
#include "platform/disk_files.h"
#include "platform/platform.h"
#include "platform/shown_window.h"

namespace kelto1 {

class WindowPlatform : public Platform {
 public:
  ~WindowPlatform() override = default;
  WindowPlatform(const WindowPlatform&) = delete;
  WindowPlatform& operator=(const WindowPlatform&) = delete;

  // ---- Platform: answered alike by every window -------------------------------------
  uint32_t GetTickCount() override;
  void Idle(uint32_t remaining_ms) override { SleepPiece(remaining_ms); }
  bool QuitWanted() override;
  int16_t GetAsyncKeyState(int virtual_key) override;
  void DiscardKeyMessage() override;
  void Repaint(const ShownWindow& shown, Element which) override;
  std::string ProgramFolder() override { return program_folder_; }
  std::string UserDataFolder() override { return DefaultUserDataFolder(); }
  FileStore& Files() override { return files_; }
  void Note(const std::string& line) override { note_(line); }
  void EndProgram() override;

  // ---- Between the game's ticks ------------------------------------------------------
  // Window events, the queued messages for the boxes, and the picture when it changed.
  void HandleEvents(BoxTexts& texts);
  // Sleeps until an event comes or the clock reaches tick.
  void WaitForEvents(uint64_t tick);
  bool ended() const { return ended_; }
  // A line shown on the title screen below its texts (how a replay went), until the
  // next race.
  void ShowTitleLine(const std::string& line);
  // A replay being watched was paused or resumed with Space.
  void ShowReplayPaused(bool paused);
  // A table over the view (the records), its first line a heading, the line picked
  // highlighted; while it shows, no key types into the title screen's boxes. No lines:
  // the view again.
  void ShowPanel(std::vector<std::string> lines, int pick);
  // Whether the player wants the ghost shown (G switches it, and it is remembered).
  bool ghost_shown() const { return prefs_.prefs().ghost; }
  // Writes the remembered choices if any changed.
  void SavePreferences() { prefs_.SaveIfChanged(); }

  // ---- What the edition brings ---------------------------------------------------------
  // The machine's millisecond clock (the pauses not left out).
  virtual uint64_t Now() const = 0;
  // Makes the tune ready and sets the sound's levels as the player left them; without a
  // sound device the game runs silently.
  virtual void OpenAudio() = 0;
  // The game's sound effects, handed over before the first race (to decode them early).
  virtual void PrepareSounds(std::span<const std::vector<uint8_t>> images) { (void)images; }

 protected:
  // painter draws the window's texts and must outlive the platform (it may be a member
  // of the edition's: it is not used before the first repaint). note tells a line to
  // the player.
  WindowPlatform(TextPainter& painter, std::function<void(const std::string&)> note);

  // Takes the window's pending events, telling them through the On... calls.
  virtual void PumpDevices() = 0;
  // Sleeps up to ms, waking early for a window event.
  virtual void WaitForDevices(uint32_t ms) = 0;
  // A piece of a sleep of ms that the game or the frame limiter wants: the edition
  // sleeps what suits its timers (short enough to notice the window being closed or
  // uncovered), waking for window events where it can.
  virtual void SleepPiece(uint32_t ms) = 0;
  // Puts the picture just composed on the screen (ShownPicture, its changes).
  virtual void ShowPicture() = 0;
  // The first repaint of the whole window: it appears.
  virtual void RevealWindow() = 0;
  virtual bool full_screen() const = 0;
  virtual void SetFullScreen(bool on) = 0;
  virtual void SetScaling(ScaleMode mode) = 0;
  // The scaling shown now (ShownMode of the choice, the window and full screen).
  virtual ScaleMode shown_mode() const = 0;
  // What the timings' last line adds about the picture's own cost (empty: nothing).
  virtual std::string PictureCost() const { return {}; }
  // The sound's levels as the choices have them, held while the race is paused.
  virtual void ApplySound(const Preferences& prefs, bool race_paused) = 0;
  // The player's pictures folder and home folder, where screenshots go (empty: none).
  virtual std::string PicturesFolder() = 0;
  virtual std::string HomeFolder() { return {}; }
  // Processor time the program has taken so far, in milliseconds (0: not known).
  virtual uint64_t ProcessorMs() { return 0; }

  // ---- What the edition's devices tell -------------------------------------------------
  // A key went down or up. name: as the preferences file names keys; plain_key: the
  // virtual key the game knows it by when no binding takes it (-1: none); at: when, on
  // the edition's clock.
  void OnKey(const std::string& name, int plain_key, EditKey edit, bool down, bool repeat, uint64_t at);
  // Characters typed (UTF-8). Dropped when the key that made them did something else.
  void OnText(const std::string& text);
  // Whether the text of the key just pressed is to be dropped; clears it (for an edition
  // that must know before it makes the text).
  bool TakeDroppedText();
  void OnMouseDown(Point at);
  void OnMouseMove(Point at);
  // Another window took the keyboard.
  void OnFocusLost();
  // The window's close button, or the system asked the program to end.
  void OnCloseRequested(uint64_t at);
  // The window was uncovered or resized: drawn again at the next look.
  void OnExposed() { exposed_ = true; }
  // The screen lost what it was sent: all of the picture is sent again.
  void OnScreenLost() {
    screen_.ChangeAll();
    exposed_ = true;
  }

  // ---- For the edition's own drawing ----------------------------------------------------
  // Whether the game has shown its window yet.
  bool has_picture() const { return shown_.has_value(); }
  // The picture as last composed, composed anew first if it changed since (for a window
  // the system asks to paint).
  const Picture& CurrentPicture();
  const ScreenPicture& screen() const { return screen_; }
  const Preferences& prefs() const { return prefs_.prefs(); }
  // Presents the picture now: composed, then handed to ShowPicture.
  void Present();
  void MarkDirty() { dirty_ = true; }
  bool dirty() const { return dirty_; }
  // The folder the program was started from, where its sounds and tune are.
  void SetProgramFolder(std::string folder) { program_folder_ = std::move(folder); }
  // Starts the timing lines (KELTO1_TIMINGS).
  void TellTimings(bool on) { tell_timings_ = on; }
  // Takes the window's events unless they were taken this millisecond.
  void PumpIfDue();

 private:
  void Pump();
  bool CaretOn() const;
  // The game's time: the clock less the race's pauses.
  uint64_t GameNow() const;
  // Sleeps until tick, watching the window, unless the person wants to stop first.
  void SleepUntilOrQuit(uint64_t tick);
  // While the race is paused: shows the window and waits, until it is resumed or the
  // person wants to stop.
  void WaitWhilePaused();
  void SetPaused(bool on);
  // A key bound to one of the front end's own actions was pressed.
  void Do(Action action);
  void TakeScreenshot();
  void ShowSign(std::string words);
  // F1 on the title screen: the settings screen over the view, taking every key.
  void OpenSettings();
  // Carries out what the settings screen changed, and shows it as it is now.
  void Settle(const SettingsChange& change);
  Overlay CurrentOverlay() const;
  void NoteTimings();
  void NoteEndTimings();

  std::function<void(const std::string&)> note_;
  TextPainter& painter_;
  DiskFileStore files_;
  ScreenPicture screen_;
  EditBoxes boxes_;
  KeyState keys_;
  MessageQueue queue_;
  FramePacer pacer_;
  PreferencesFile prefs_;
  RacePause pause_{keys_};
  VehicleMemory vehicle_;
  OverlayState overlay_;
  SettingsScreen settings_;

  std::string program_folder_;
  // The game's window, from its first repaint on.
  std::optional<ShownWindow> shown_;
  uint64_t last_pump_ = UINT64_MAX;
  uint64_t caret_since_ = 0;
  bool caret_shown_ = false;
  bool window_shown_ = false;
  bool dirty_ = false;
  bool exposed_ = false;
  bool waited_since_shown_ = false;
  bool close_requested_ = false;
  bool ended_ = false;
  bool in_race_ = false;    // a race (or a replay) runs: keys are the driver's
  bool drop_text_ = false;  // the key just pressed did something: it types nothing
  // KELTO1_TIMINGS set: how long the GET READY banner stayed on screen after Ctrl, each
  // race; at the end how long it took after Escape or the request to close, and how many
  // race views were shown a second with how much of a processor core.
  bool tell_timings_ = false;
  TimingNotes timings_;
  uint64_t last_present_ = 0;
  uint64_t views_ = 0;
  uint64_t first_view_at_ = 0;
  uint64_t processor_ms_at_first_view_ = 0;
};

}  // namespace kelto1
