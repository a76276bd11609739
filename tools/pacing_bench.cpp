// kelto1-pacing-bench: the frame limiter on the real desktop machine. Runs race frames
// through the SDL platform (on SDL's dummy video driver unless another is asked for)
// and prints, for frame delays of 0, 10 and 20 ms, the frames per second and the share
// of one processor core the process used: all of it, SDL's renderer's part (sending the
// picture and drawing it), the rest ("ours": the game's frames, composing, the copies,
// pacing and events), and of that the game's own frames, measured apart on the headless
// machine. Prints figures; never fails on time.
//
// With --picture it runs on the display it is given (DISPLAY: tools/picture_bench.sh starts
// Xvfb at each screen size) at the game's own pace only, in the window or full screen and
// with the scaling the preferences file names, and prints the frames per second, the
// process's share of a core and the picture's own work (scaling, sending it to the screen
// and drawing it) in milliseconds a frame.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "headless/headless_platform.h"
#include "sdl/sdl_platform.h"
#include "sdl/sdl_timer.h"
#include "shell/kelto1.h"

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of one race frame of the game itself, on the headless machine.
double GameFrameSeconds(long frames) {
  kelto1::HeadlessPlatform headless;
  kelto1::Kelto1 game(headless);
  game.Form_Load();
  game.Timer1_Timer();
  game.StartRace();
  long counted = 0;
  game.SetAfterFrame([&](kelto1::Kelto1&) { return ++counted < frames; });
  const double cpu0 = CpuSeconds();
  game.RunRace();
  return (CpuSeconds() - cpu0) / double(std::max(counted, 1L));
}

// The race at the game's pace on a real display: frames a second, the process's processor
// share and the picture's own milliseconds a frame.
int PictureBench(kelto1::Kelto1& game, kelto1::SdlPlatform& platform, long& counted, long& limit, long frames) {
  game.window[kelto1::Element::Gamewait].text = "0";
  // Long enough for a window manager to carry out full screen and the limiter to settle.
  counted = 0;
  limit = 90;
  game.RunRace();
  int w = 0, h = 0;
  if (SDL_Window* window = SDL_GetWindowFromID(1)) SDL_GetWindowSize(window, &w, &h);
  counted = 0;
  limit = frames;
  const uint64_t shown_before = platform.presents();
  const uint64_t t0 = SDL_GetPerformanceCounter();
  const double cpu0 = CpuSeconds();
  const double render0 = platform.render_seconds();
  game.RunRace();
  const double seconds = double(SDL_GetPerformanceCounter() - t0) / double(SDL_GetPerformanceFrequency());
  const double cpu = CpuSeconds() - cpu0;
  const double render = platform.render_seconds() - render0;
  const double shown = double(std::max<uint64_t>(platform.presents() - shown_before, 1));
  SDL_Renderer* renderer = SDL_GetWindowFromID(1) ? SDL_GetRenderer(SDL_GetWindowFromID(1)) : nullptr;
  SDL_RendererInfo info{};
  if (renderer) SDL_GetRendererInfo(renderer, &info);
  std::printf("window %dx%d  renderer %s  fps=%5.1f  cpu=%5.1f%% of one core  picture=%5.2f ms a frame  frames=%ld\n", w,
              h, info.name ? info.name : "none (the window's own surface)", double(counted) / seconds, 100.0 * cpu / seconds, 1000.0 * render / shown,
              counted);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  long frames = 300;
  bool picture = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::strtol(argv[++i], nullptr, 10);
    if (std::strcmp(argv[i], "--picture") == 0) picture = true;
  }
  if (frames < 10) frames = 10;
  if (!picture) setenv("SDL_VIDEODRIVER", "dummy", 0);
  std::string error;
  auto platform = kelto1::SdlPlatform::Create(error);
  if (!platform) {
    std::fprintf(stderr, "kelto1-pacing-bench: %s\n", error.c_str());
    return 1;
  }
  kelto1::Kelto1 game(*platform);
  game.Form_Load();
  game.Repaint(kelto1::Element::Window);
  game.Timer1_Timer();  // the title screen
  // Recorded as every race is, its views hashed.
  game.recorder.RaceStarts(game);
  game.StartRace();

  long counted = 0, limit = 0;
  game.SetAfterFrame([&](kelto1::Kelto1&) { return ++counted < limit; });
  if (picture) return PictureBench(game, *platform, counted, limit, frames);
  const double game_frame = GameFrameSeconds(std::max(frames, 2000L));
  std::printf("video driver: %s, %ld frames per delay; the game's own frame: %.1f us\n", SDL_GetCurrentVideoDriver(),
              frames, game_frame * 1e6);
  for (int delay : {0, 10, 20}) {
    game.window[kelto1::Element::Gamewait].text = std::to_string(delay);
    counted = 0;
    limit = 20;  // settles the limiter on the new delay
    game.RunRace();
    counted = 0;
    limit = frames;
    const uint64_t shown_before = platform->presents();
    const uint64_t t0 = SDL_GetPerformanceCounter();
    const double cpu0 = CpuSeconds();
    const double render0 = platform->render_seconds();
    game.RunRace();
    const double seconds = double(SDL_GetPerformanceCounter() - t0) / double(SDL_GetPerformanceFrequency());
    const double cpu = CpuSeconds() - cpu0;
    const double render = platform->render_seconds() - render0;
    const double share = 100.0 / seconds;
    std::printf(
        "gamewait=%-2d  fps=%5.1f (aim %4.1f)  cpu=%4.1f%% of one core: renderer %4.1f%%, ours %4.1f%% (the game's "
        "frames %4.1f%%)  frames=%ld shown=%llu\n",
        delay, double(counted) / seconds, 1000.0 / (1000.0 / 60.0 + delay), share * cpu, share * render,
        share * (cpu - render), share * game_frame * double(counted), counted,
        static_cast<unsigned long long>(platform->presents() - shown_before));
    if (game.Ended()) break;
  }
  return 0;
}
