// The desktop machine under the game.
#include "sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "sdl/display_message.h"
#include "sdl/sdl_keys.h"
#include "sdl/sdl_timer.h"

namespace kelto1 {

namespace {
// Sleeps inside the game's waits are cut into pieces this long, so that a long wait
// still notices the window being closed or uncovered.
constexpr uint32_t kLongestSleepMs = 20;

// Notes go to standard error, one per line.
void NoteLine(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }
}  // namespace

SdlPlatform::SdlPlatform() : WindowPlatform(painter_, NoteLine) {}

// Only the parts that Start got going are shut down, in reverse order: text drawing, then the
// joystick, then SDL itself.
SdlPlatform::Session::~Session() {
  if (ttf) TTF_Quit();
  if (joystick) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  if (video) SDL_Quit();
}

// A failed Start gives null with error filled in. Destroying the half-started platform shuts down
// whatever its session recorded as started.
std::unique_ptr<SdlPlatform> SdlPlatform::Create(std::string& error) {
  std::unique_ptr<SdlPlatform> p(new SdlPlatform());
  if (!p->Start(error)) return nullptr;
  return p;
}

SdlPlatform::~SdlPlatform() = default;

// Video and events start first, then text drawing, then the window and the painter, then the
// joystick if the machine has one. Each session_ flag is set right after its part starts, so the
// Session destructor undoes only what is running.
bool SdlPlatform::Start(std::string& error) {
  if (!StartVideo(error)) return false;
  if (TTF_Init() != 0) {
    error = std::string("cannot start the text drawing: ") + TTF_GetError();
    return false;
  }
  session_.ttf = true;
  if (!video_.Open(error) || !painter_.Open(error)) return false;
  // A machine without joystick support plays on the keyboard alone.
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0) {
    session_.joystick = true;
    joystick_.OpenFirst();
  }
  // OpenAudio looks for bgm.mid in this folder.
  SetProgramFolder(ExecutableFolder());
  video_.SetScaleMode(prefs().scaling);
  // Timings are reported whenever the variable is set, whatever its value.
  TellTimings(SDL_getenv("KELTO1_TIMINGS") != nullptr);
  return true;
}

void SdlPlatform::OpenAudio() {
  const Preferences& p = prefs();
  audio_.SetLevels(p.music_volume, p.effects_volume, p.muted);
  // The tune is prepared only when audio opened, so a machine without sound still plays, silently.
  if (audio_.Open()) audio_.PrepareTune(ProgramFolder() + "/bgm.mid");
}

void SdlPlatform::PrepareSounds(std::span<const std::vector<uint8_t>> images) {
  for (const std::vector<uint8_t>& image : images) audio_.PrepareWav(image);
}

void SdlPlatform::ApplySound(const Preferences& p, bool race_paused) {
  audio_.SetLevels(p.music_volume, p.effects_volume, p.muted);
  audio_.SetPaused(race_paused);
}

// Refuses before SDL_Init when no X or Wayland display is named and no driver was asked for, so
// the player gets a message instead of a window that cannot appear.
bool SdlPlatform::StartVideo(std::string& error) {
  // Scaled pictures use nearest-pixel sampling, which keeps the pixels sharp.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  const char* display = SDL_getenv("DISPLAY");
  const char* wayland_display = SDL_getenv("WAYLAND_DISPLAY");
  const bool asked_for_driver = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
  if (!asked_for_driver && !display && !wayland_display) {
    error = NoDisplayMessage(display, wayland_display, "");
    return false;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = NoDisplayMessage(display, wayland_display, SDL_GetError());
    return false;
  }
  session_.video = true;
  // SDL falls back to drawing into memory when it finds no display; only the pacing
  // benchmark asks for that on purpose, by naming the driver.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!asked_for_driver && (driver == "offscreen" || driver == "dummy")) {
    error = NoDisplayMessage(display, wayland_display, "");
    return false;
  }
  return true;
}

// SDL's string is freed with SDL_free. Trailing slashes are trimmed except on "/", so "/opt/game/"
// becomes "/opt/game". When SDL cannot tell the folder, the result is ".".
std::string SdlPlatform::ExecutableFolder() {
  std::string folder;
  if (char* base = SDL_GetBasePath()) {
    folder = base;
    SDL_free(base);
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder.empty() ? "." : folder;
}

// The player's pictures folder as xdg-user-dir tells it, empty without the tool.
std::string SdlPlatform::PicturesFolder() {
  std::string folder;
  // The tool's errors are thrown away, and its output is read in pieces of up to 4095 characters
  // and joined. Trailing line ends are then removed.
  if (FILE* p = popen("xdg-user-dir PICTURES 2>/dev/null", "r")) {
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, p)) folder += buffer;
    pclose(p);
  }
  while (!folder.empty() && (folder.back() == '\n' || folder.back() == '\r')) folder.pop_back();
  return folder;
}

std::string SdlPlatform::HomeFolder() {
  const char* home = std::getenv("HOME");
  // Empty when HOME is not set.
  return home ? home : "";
}

// ---- Time ----------------------------------------------------------------------------

uint64_t SdlPlatform::Now() const { return TicksNow(); }

// A sleep is cut into pieces of at most kLongestSleepMs.
void SdlPlatform::SleepPiece(uint32_t ms) { SleepFor(ms, kLongestSleepMs); }

uint64_t SdlPlatform::ProcessorMs() {
  timespec t{};
  // This is the processor time used by this process in milliseconds, or 0 when the clock cannot be
  // read.
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
  return static_cast<uint64_t>(t.tv_sec) * 1000 + static_cast<uint64_t>(t.tv_nsec) / 1000000;
}

// ---- Joystick --------------------------------------------------------------------------

uint32_t SdlPlatform::JoyGetPos(uint32_t id, JoyPosition& position) {
  // Only joystick 0 exists. Events are pumped first when due, so the position reflects the latest
  // device changes.
  if (id != 0) return kJoystickUnplugged;
  PumpIfDue();
  return joystick_.Position(position);
}

uint32_t SdlPlatform::JoyGetDevCaps(uint32_t id) { return id == 0 ? joystick_.Capabilities() : kJoystickUnplugged; }

// ---- The window ----------------------------------------------------------------------

void SdlPlatform::ShowPicture() {
  // Only the changed parts of the screen are handed to the video; presents_ counts the pictures
  // shown.
  video_.Present(screen().changes());
  ++presents_;
}

// With a null event, SDL only waits for an event or the timeout and takes nothing from the queue,
// so PumpDevices still sees every event.
void SdlPlatform::WaitForDevices(uint32_t ms) { SDL_WaitEventTimeout(nullptr, static_cast<int>(ms)); }

void SdlPlatform::PumpDevices() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
}

// Turns each SDL event into the matching window-platform call; any other event is ignored.
void SdlPlatform::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      OnCloseRequested(e.quit.timestamp);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) OnCloseRequested(e.window.timestamp);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) OnFocusLost();
      // A change of size is treated like an uncovered window, so the picture is shown again.
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) OnExposed();
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // When the renderer's targets or device are reset, OnScreenLost is told the screen was lost.
      OnScreenLost();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keysym& k = e.key.keysym;
      OnKey(SDL_GetScancodeName(k.scancode), VirtualKeyOf(k.scancode), EditKeyOf(k.sym), e.type == SDL_KEYDOWN,
            e.key.repeat != 0, e.key.timestamp);
      break;
    }
    case SDL_TEXTINPUT:
      OnText(e.text.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Only the left button counts. Window coordinates are mapped into picture coordinates before
      // the base class sees them.
      if (e.button.button == SDL_BUTTON_LEFT) OnMouseDown(video_.ToPicture(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      OnMouseMove(video_.ToPicture(e.motion.x, e.motion.y));
      break;
    case SDL_JOYDEVICEADDED:
      joystick_.DeviceAdded(e.jdevice.which);
      break;
    case SDL_JOYDEVICEREMOVED:
      joystick_.DeviceRemoved(e.jdevice.which);
      break;
    default:
      break;
  }
}

}  // namespace kelto1
