#include "frontend/window_platform.h"

#include <algorithm>
#include <cstdio>

#include "frontend/screenshot.h"

namespace kelto1 {

namespace {
constexpr uint64_t kCaretBlinkMs = 530;
// While paused the window is looked at this often.
constexpr uint32_t kPausedWaitMs = 100;
}  // namespace

WindowPlatform::WindowPlatform(TextPainter& painter, std::function<void(const std::string&)> note)
    : note_(std::move(note)),
      painter_(painter),
      boxes_(painter),
      prefs_(files_, DefaultPreferencesPath(), [this](const std::string& line) { note_(line); }) {}

// ---- Time ----------------------------------------------------------------------------

uint32_t WindowPlatform::GetTickCount() {
  PumpIfDue();
  WaitWhilePaused();
  waited_since_shown_ = true;
  return static_cast<uint32_t>(GameNow());
}

uint64_t WindowPlatform::GameNow() const { return pause_.GameTime(Now()); }

void WindowPlatform::WaitWhilePaused() {
  while (pause_.paused()) {
    if (close_requested_ || keys_.Pending(vk::kEscape)) {
      SetPaused(false);  // the game ends as it would have without the pause
      return;
    }
    if (dirty_ || exposed_) Present();
    WaitForDevices(kPausedWaitMs);
    Pump();
  }
}

void WindowPlatform::SetPaused(bool on) {
  if (on == pause_.paused()) return;
  if (on) pause_.Pause(Now());
  else pause_.Resume(Now());
  ApplySound(prefs_.prefs(), on);
  dirty_ = true;
  if (shown_) Present();
}

bool WindowPlatform::QuitWanted() {
  PumpIfDue();
  // Escape is only looked at here, not taken: the game's own check still sees it.
  return close_requested_ || keys_.Pending(vk::kEscape);
}

void WindowPlatform::SleepUntilOrQuit(uint64_t tick) {
  for (uint64_t now = GameNow(); now < tick && !QuitWanted(); now = GameNow()) {
    if (pause_.paused()) {
      WaitWhilePaused();
      continue;
    }
    SleepPiece(static_cast<uint32_t>(std::min<uint64_t>(tick - now, UINT32_MAX)));
  }
}

// ---- Keys ------------------------------------------------------------------------------

int16_t WindowPlatform::GetAsyncKeyState(int virtual_key) {
  PumpIfDue();
  // The window's key messages alone, through the player's keys and the pause: the
  // keyboard's own state would show a key by its place, not by what it is bound to.
  const int16_t state = keys_.Query(virtual_key);
  // A request to close the window is answered as Escape held down: the game saves its
  // settings, stops the music and ends, as it does for Escape.
  if (virtual_key == vk::kEscape && close_requested_) return static_cast<int16_t>(0x8000);
  return state;
}

void WindowPlatform::DiscardKeyMessage() {
  PumpIfDue();
  queue_.DiscardFirstKeyboardMessage();
}

void WindowPlatform::OnKey(const std::string& name, int plain_key, EditKey edit, bool down, bool repeat,
                           uint64_t at) {
  if (down) drop_text_ = false;
  if (settings_.open()) {
    // Every key is the settings screen's while it shows; none reaches the game.
    if (down) {
      drop_text_ = true;
      Settle(settings_.Key(name, edit, plain_key == vk::kEscape, prefs_.prefs()));
    }
    return;
  }
  const KeyUse use = UseOfKey(prefs_.prefs().keys, name, boxes_.focus() && !in_race_);
  if (down && !repeat && use.kind == KeyUse::Kind::Plain && CanonicalKeyName(name) == "f1") {
    drop_text_ = true;
    OpenSettings();
    return;
  }
  if (use.kind == KeyUse::Kind::Own) {
    if (down && !repeat) timings_.KeyDown(false, false, !in_race_, at);
    if (down) drop_text_ = true;
    if (down && !repeat) Do(use.action);
    return;
  }
  const int vkey = use.kind == KeyUse::Kind::Driving ? use.virtual_key : plain_key;
  // Driving keys never type into the boxes.
  if (down && !use.types) drop_text_ = true;
  if (vkey >= 0 && vkey < 256) {
    // Escape ends the game even from a pause.
    if (down && vkey == vk::kEscape) keys_.Press(vkey);
    else if (down) pause_.Press(vkey);
    else pause_.Release(vkey);
  }
  if (down && !repeat) timings_.KeyDown(vkey == vk::kControl, vkey == vk::kEscape, !in_race_, at);
  if (overlay_.panel_shown()) return;  // the records table takes the keys, not the boxes
  WindowMessage m;
  m.type = down ? WindowMessage::Type::KeyDown : WindowMessage::Type::KeyUp;
  m.key = edit;
  queue_.Post(std::move(m));
}

bool WindowPlatform::TakeDroppedText() {
  // The key that made it did something else, or the records table or the settings are up.
  const bool drop = drop_text_ || overlay_.panel_shown();
  drop_text_ = false;
  return drop;
}

void WindowPlatform::OnText(const std::string& text) {
  if (!TakeDroppedText()) queue_.PostText(text);
}

void WindowPlatform::OnMouseDown(Point at) {
  if (settings_.open()) {
    Settle(settings_.Tap(PanelLineAt(at.x, at.y, PanelLineHeight(painter_)), prefs_.prefs()));
    return;
  }
  WindowMessage m;
  m.type = WindowMessage::Type::MouseDown;
  m.x = at.x;
  m.y = at.y;
  queue_.Post(std::move(m));
}

void WindowPlatform::OnMouseMove(Point at) {
  if (boxes_.PointerAt(at.x, at.y)) dirty_ = true;
}

void WindowPlatform::OnFocusLost() {
  // Keys let go while another window had the keyboard would stay down for ever.
  keys_.ReleaseAll();
  // A race left alone waits for the player.
  if (in_race_) SetPaused(true);
}

void WindowPlatform::OnCloseRequested(uint64_t at) {
  close_requested_ = true;
  timings_.EndRequested(at);
}

void WindowPlatform::Do(Action action) {
  Preferences& p = prefs_.prefs();
  if (action == Action::Pause) {
    if (in_race_) SetPaused(!pause_.paused());
    return;
  }
  if (action == Action::Screenshot) {
    TakeScreenshot();
    return;
  }
  // The window manager may carry full screen out later: the choice is what was asked.
  const ChoiceChange change = ApplyAction(p, action, full_screen(), shown_mode());
  if (!change.changed) return;
  if (!change.note.empty()) Note(change.note);
  ShowSign(change.sign);
  switch (action) {
    case Action::Mute:
      ApplySound(p, pause_.paused());
      break;
    case Action::FullScreen:
      SetFullScreen(p.full_screen);
      exposed_ = true;
      break;
    case Action::Scaling:
      SetScaling(p.scaling);
      exposed_ = true;
      break;
    default:
      break;
  }
  dirty_ = true;
  SavePreferences();
}

void WindowPlatform::TakeScreenshot() {
  if (!shown_) return;
  // The picture as the window shows it, without the pause's word over it.
  Overlay overlay = CurrentOverlay();
  overlay.paused = false;
  screen_.Compose(*shown_, boxes_.View(caret_shown_), painter_, overlay);
  const std::string folder = ScreenshotFolder(PicturesFolder(), HomeFolder(), DefaultUserDataFolder());
  const std::string told = SaveScreenshot(files_, screen_.picture(), folder, ScreenshotStem());
  Note(told);
  screen_.ChangeAll();  // what that compose changed never went to the screen
  ShowSign(ScreenshotSign(told));
  if (pause_.paused()) Present();
}

void WindowPlatform::ShowSign(std::string words) {
  if (words.empty()) return;
  overlay_.ShowSign(std::move(words), Now() + kSignMs);
  dirty_ = true;
}

void WindowPlatform::OpenSettings() {
  // Only over the title screen, and not over the records table.
  if (!shown_ || in_race_ || overlay_.panel_shown() || !shown_->elements.Painted(Element::GameTitle).visible) return;
  keys_.ReleaseAll();
  settings_.Open();
  Settle(SettingsChange{});
}

void WindowPlatform::Settle(const SettingsChange& change) {
  Preferences& p = prefs_.prefs();
  if (change.sound) ApplySound(p, pause_.paused());
  if (change.full_screen) SetFullScreen(p.full_screen);
  if (change.scaling) SetScaling(p.scaling);
  if (change.full_screen || change.scaling) exposed_ = true;
  if (change.changed) SavePreferences();
  std::vector<std::string> lines;
  if (settings_.open()) lines = settings_.Lines(p);
  overlay_.ShowPanel(std::move(lines), settings_.pick());
  dirty_ = true;
  if (shown_) Present();
}

// ---- The window ----------------------------------------------------------------------

void WindowPlatform::Repaint(const ShownWindow& shown, Element which) {
  shown_.emplace(shown);  // a replay shows a window of its own game
  screen_.Repainted(shown, which);
  dirty_ = true;
  // A race has begun once the delay box is hidden: keys from now on are the driver's.
  if (!shown.elements.Painted(Element::Gamewait).visible && !in_race_) {
    queue_.KeepTyping(false);
    in_race_ = true;
    overlay_.RaceBegun();
    if (settings_.open()) {
      settings_.Close();
      overlay_.ShowPanel({}, -1);
    }
    // The hints have been seen once a race has been run.
    prefs_.prefs().title_hints = false;
  }
  if (which == Element::Window && !window_shown_) {
    window_shown_ = true;
    RevealWindow();
    SetFullScreen(prefs_.prefs().full_screen);
  }
  if (which != Element::Display && which != Element::Window) return;
  if (which == Element::Display && views_++ == 0 && tell_timings_) {
    first_view_at_ = Now();
    processor_ms_at_first_view_ = ProcessorMs();
  }
  // The frame limiter: the first view shown after each of the game's waits comes no
  // sooner than a sixtieth of a second plus the frame delay after the one before.
  if (which == Element::Display && waited_since_shown_) {
    waited_since_shown_ = false;
    SleepUntilOrQuit(pacer_.ShowAt(GameNow(), shown.frame_delay_ms));
  }
  Present();
}

void WindowPlatform::Present() {
  if (!shown_) return;
  caret_shown_ = CaretOn();
  screen_.Compose(*shown_, boxes_.View(caret_shown_), painter_, CurrentOverlay());
  dirty_ = false;
  exposed_ = false;
  ShowPicture();
  last_present_ = Now();
  if (tell_timings_) NoteTimings();
}

const Picture& WindowPlatform::CurrentPicture() {
  if (shown_ && dirty_) screen_.Compose(*shown_, boxes_.View(caret_shown_), painter_, CurrentOverlay());
  return screen_.picture();
}

void WindowPlatform::EndProgram() {
  ended_ = true;
  SavePreferences();
  if (tell_timings_) NoteEndTimings();
}

void WindowPlatform::NoteTimings() {
  const ElementState& banner = shown_->elements.Painted(Element::GETREADY);
  const std::string line = timings_.Banner(banner.visible && banner.text == "PLAYER 1 GET READY", last_present_);
  if (!line.empty()) Note(line);
}

void WindowPlatform::NoteEndTimings() {
  if (const std::string ended = timings_.Ended(Now()); !ended.empty()) Note(ended);
  const uint64_t elapsed = Now() - first_view_at_;
  const uint64_t processor_at_end = ProcessorMs();
  if (views_ < 2 || elapsed == 0 || processor_at_end == 0) return;
  const uint64_t processor = processor_at_end - processor_ms_at_first_view_;
  char line[200];
  std::snprintf(line, sizeof line,
                "kelto1: timings: %llu race views in %.1f s, %.1f a second; %.1f s of processor time, %.0f %% of one core",
                static_cast<unsigned long long>(views_ - 1), elapsed / 1000.0, (views_ - 1) * 1000.0 / elapsed,
                processor / 1000.0, processor * 100.0 / elapsed);
  Note(line + PictureCost());
}

bool WindowPlatform::CaretOn() const {
  if (!boxes_.focus()) return false;
  return ((Now() - caret_since_) / kCaretBlinkMs) % 2 == 0;
}

Overlay WindowPlatform::CurrentOverlay() const { return overlay_.Now(pause_.paused(), prefs_.prefs()); }

void WindowPlatform::ShowPanel(std::vector<std::string> lines, int pick) {
  if (!overlay_.ShowPanel(std::move(lines), pick)) return;
  dirty_ = true;
  if (shown_) Present();
}

void WindowPlatform::ShowReplayPaused(bool paused) {
  overlay_.ShowReplayPaused(paused);
  dirty_ = true;
  if (shown_) Present();
}

void WindowPlatform::ShowTitleLine(const std::string& line) {
  overlay_.ShowTitleLine(line);
  dirty_ = true;
}

// ---- Events ----------------------------------------------------------------------------

void WindowPlatform::PumpIfDue() {
  if (Now() != last_pump_) Pump();
}

void WindowPlatform::Pump() {
  last_pump_ = Now();
  PumpDevices();
  if (overlay_.SignEnds(Now())) dirty_ = exposed_ = true;
  // An uncovered window is drawn again at once, even in the middle of a race; the
  // game's own repaints are shown when it repaints the view or the window, or by the
  // main loop between ticks.
  if (exposed_ && shown_) Present();
}

void WindowPlatform::HandleEvents(BoxTexts& texts) {
  // Between the game's ticks the title screen shows: what is typed now is for the boxes.
  queue_.KeepTyping(true);
  in_race_ = false;
  SetPaused(false);
  Pump();
  if (!shown_) return;  // nothing shown yet: typing waits for the window
  // The remembered vehicle is offered once, then the one chosen is remembered.
  if (vehicle_.Follow(prefs_.prefs(), texts)) SavePreferences();
  const BoxTarget boxes{texts, shown_->elements};
  bool changed = false;
  while (auto m = queue_.Take()) changed |= boxes_.Deliver(*m, boxes);
  boxes_.Follow(boxes);
  if (changed) {
    caret_since_ = Now();
    dirty_ = true;
  }
  if (dirty_ || exposed_ || CaretOn() != caret_shown_) Present();
}

void WindowPlatform::WaitForEvents(uint64_t tick) {
  const uint64_t now = Now();
  if (tick <= now) return;
  uint64_t timeout = tick - now;
  if (boxes_.focus()) timeout = std::min(timeout, kCaretBlinkMs - (now - caret_since_) % kCaretBlinkMs);
  WaitForDevices(static_cast<uint32_t>(timeout));
}

}  // namespace kelto1
