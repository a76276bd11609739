// The Windows machine under the game.
#include "win32/win32_platform.h"

#include <algorithm>
#include <cstdio>

#include "frontend/scaling.h"
#include "frontend/screenshot.h"
#include "platform/disk_files_win32.h"

// Last, as its macros take names the game's headers use.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <knownfolders.h>
#include <mmsystem.h>
#include <objbase.h>
#include <shlobj.h>
#include <xinput.h>

namespace kelto1 {

namespace {

constexpr wchar_t kWindowClass[] = L"Kelto1Window";
constexpr wchar_t kTitle[] = L"KELTO1";
constexpr int kIconResource = 1;
// Sleeps inside the game's waits are cut into pieces this long, so that a long wait
// still notices the window being closed or uncovered.
constexpr uint32_t kLongestSleepMs = 10;
constexpr DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kFullScreenStyle = WS_POPUP;

uint32_t SendMci(const std::string& command, std::string& reply) {
  wchar_t answer[128] = {};
  const MCIERROR error = mciSendStringW(WidePath(command).c_str(), answer, 128, nullptr);
  reply = Utf8Path(answer);
  return static_cast<uint32_t>(error);
}

void PlayWavImage(const uint8_t* image) {
  if (image) PlaySoundW(reinterpret_cast<LPCWSTR>(image), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
  else PlaySoundW(nullptr, nullptr, 0);
}

HWND Hwnd(void* window) { return static_cast<HWND>(window); }

// The performance counter in microseconds.
uint64_t Microseconds() {
  static const LONGLONG frequency = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return static_cast<uint64_t>(now.QuadPart / frequency * 1000000 + now.QuadPart % frequency * 1000000 / frequency);
}

// Processor time the program has taken, user and kernel, in milliseconds.
uint64_t ProcessTimeMs() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  const auto ms = [](const FILETIME& t) {
    return ((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000;  // 100 ns units
  };
  return ms(kernel) + ms(user);
}


// The player's Pictures folder, empty when Windows knows none.
std::string KnownPicturesFolder() {
  PWSTR path = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &path)) && path) folder = Utf8Path(path);
  CoTaskMemFree(path);
  return folder;
}

void NoteLine(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  OutputDebugStringW(WidePath(line + "\n").c_str());
}

}  // namespace

std::string ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return ".";
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? "." : Utf8Path(path.substr(0, slash));
}

// The window procedure: hands the window's messages to the platform that made it.
struct WindowEvents {
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
};

uint64_t TicksNow() { return Microseconds() / 1000; }

Win32Platform::Win32Platform(TextPainter& painter)
    : WindowPlatform(painter, NoteLine),
      effects_(PlayWavImage),
      tune_(SendMci),
      music_(tune_, [this](const std::string& line) { Note("kelto1: " + line); }) {}

std::unique_ptr<Win32Platform> Win32Platform::Create(TextPainter& painter, std::string& error) {
  std::unique_ptr<Win32Platform> p(new Win32Platform(painter));
  if (!p->Open(error)) return nullptr;
  return p;
}

Win32Platform::~Win32Platform() {
  PlaySoundW(nullptr, nullptr, 0);
  tune_.Unload();
  if (window_) DestroyWindow(Hwnd(window_));
  if (timer_period_set_) timeEndPeriod(1);
}

bool Win32Platform::Open(std::string& error) {
  // Sleep(1) sleeps one millisecond, not a whole scheduler tick of 15.6.
  timer_period_set_ = timeBeginPeriod(1) == TIMERR_NOERROR;
  SetProgramFolder(ExecutableFolder());
  TellTimings(GetEnvironmentVariableW(L"KELTO1_TIMINGS", nullptr, 0) > 0);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WindowEvents::Procedure;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
  wc.hIconSm = wc.hIcon;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = nullptr;  // the whole client area is painted every time
  wc.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&wc)) {
    error = "cannot register the window class (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  window_ = CreateWindowExW(0, kWindowClass, kTitle, kWindowedStyle, CW_USEDEFAULT, CW_USEDEFAULT, kScreenWidth,
                            kScreenHeight, nullptr, nullptr, instance, this);
  if (!window_) {
    error = "cannot open the window (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  CentreWindow();
  return true;
}

// The effects' level by their copies; the tune's by the MIDI synthesizer's volume, held
// where it is while the sound is off, the music at nothing or the race paused.
void Win32Platform::ApplySound(const Preferences& p, bool race_paused) {
  effects_.SetLevel(p.muted ? 0 : p.effects_volume);
  const DWORD side = static_cast<DWORD>(0xFFFF * p.music_volume / 100);
  midiOutSetVolume(reinterpret_cast<HMIDIOUT>(static_cast<UINT_PTR>(0)), side | (side << 16));
  tune_.Hold(race_paused || p.muted || p.music_volume == 0);
}

// ---- Time ----------------------------------------------------------------------------

void Win32Platform::SleepAtMost(uint32_t ms) {
  // Wakes early for any message, so keys and the close button are seen at once.
  if (ms > 0) MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
}

// All but the last millisecond is slept; the game's own wait takes that one.
void Win32Platform::SleepPiece(uint32_t ms) {
  if (ms > 1) SleepAtMost(std::min(ms - 1, kLongestSleepMs));
}

uint64_t Win32Platform::ProcessorMs() { return ProcessTimeMs(); }

std::string Win32Platform::PicturesFolder() { return KnownPicturesFolder(); }

// ---- Joystick --------------------------------------------------------------------------

// XInput comes with Windows 8 and later (xinput1_4.dll): it is looked for when first
// needed, so kelto1.exe imports nothing more and starts where it is missing.
bool Win32Platform::PadPosition(JoyPosition& position) {
  if (!pad_looked_for_) {
    pad_looked_for_ = true;
    HMODULE dll = LoadLibraryW(L"xinput1_4.dll");
    if (!dll) dll = LoadLibraryW(L"xinput9_1_0.dll");
    if (dll) pad_state_ = reinterpret_cast<void (*)()>(GetProcAddress(dll, "XInputGetState"));
  }
  if (!pad_state_) return false;
  using GetState = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);
  XINPUT_STATE state{};
  if (reinterpret_cast<GetState>(pad_state_)(0, &state) != ERROR_SUCCESS) return false;
  position = PadToPosition(state.Gamepad.sThumbLX, state.Gamepad.wButtons);
  return true;
}

// The first game pad, when there is one, knows its own layout; otherwise the joystick
// as Windows' joystick calls see it.
uint32_t Win32Platform::JoyGetPos(uint32_t id, JoyPosition& position) {
  if (id == 0 && PadPosition(position)) return 0;
  JOYINFOEX info{};
  info.dwSize = sizeof info;
  info.dwFlags = JOY_RETURNALL;
  const MMRESULT result = joyGetPosEx(id, &info);
  if (result != JOYERR_NOERROR) return result;
  position.x = info.dwXpos;
  position.y = info.dwYpos;
  position.z = info.dwZpos;
  position.buttons = info.dwButtons;
  return 0;
}

uint32_t Win32Platform::JoyGetDevCaps(uint32_t id) {
  JoyPosition pad;
  if (id == 0 && PadPosition(pad)) return 0;
  JOYCAPSW caps{};
  return joyGetDevCapsW(id, &caps, sizeof caps);
}

// ---- The window ----------------------------------------------------------------------

void Win32Platform::CentreWindow() {
  if (full_screen_) return;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int scale = OpeningScale(work.right - work.left, work.bottom - work.top);
  RECT r{0, 0, kScreenWidth * scale, kScreenHeight * scale};
  AdjustWindowRectEx(&r, kWindowedStyle, FALSE, 0);
  const int w = r.right - r.left, h = r.bottom - r.top;
  SetWindowPos(Hwnd(window_), nullptr, work.left + (work.right - work.left - w) / 2,
               work.top + std::max(0L, (work.bottom - work.top - h) / 2), w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Platform::SetFullScreen(bool on) {
  if (on == full_screen_) return;
  if (on) {
    RECT was{};
    GetWindowRect(Hwnd(window_), &was);
    windowed_[0] = was.left;
    windowed_[1] = was.top;
    windowed_[2] = was.right - was.left;
    windowed_[3] = was.bottom - was.top;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(Hwnd(window_), MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& m = monitor.rcMonitor;
    SetWindowLongPtrW(Hwnd(window_), GWL_STYLE, kFullScreenStyle | WS_VISIBLE);
    SetWindowPos(Hwnd(window_), HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                 SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    full_screen_ = true;
  } else {
    SetWindowLongPtrW(Hwnd(window_), GWL_STYLE, kWindowedStyle | WS_VISIBLE);
    SetWindowPos(Hwnd(window_), nullptr, windowed_[0], windowed_[1], windowed_[2], windowed_[3],
                 SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    full_screen_ = false;
  }
  MarkDirty();
}

void Win32Platform::SetScaling(ScaleMode) {
  MarkDirty();
  InvalidateRect(Hwnd(window_), nullptr, FALSE);
}

void Win32Platform::ClientSize(int& width, int& height) const {
  RECT r{};
  GetClientRect(Hwnd(window_), &r);
  width = r.right - r.left;
  height = r.bottom - r.top;
}

Point Win32Platform::ToPicture(intptr_t l) const {
  int w = 0, h = 0;
  ClientSize(w, h);
  const int x = static_cast<int16_t>(LOWORD(l)), y = static_cast<int16_t>(HIWORD(l));
  return kelto1::ToPicture(x, y, FitPicture(w, h, ShownMode(prefs().scaling, full_screen_, w, h)));
}

void Win32Platform::RevealWindow() {
  ::ShowWindow(Hwnd(window_), SW_SHOW);
  SetForegroundWindow(Hwnd(window_));
}

void Win32Platform::ShowPicture() {
  fitted_.Take(screen().changes());
  if (HDC dc = GetDC(Hwnd(window_))) {
    const uint64_t started = Microseconds();
    PaintTo(dc, false);
    picture_us_ += Microseconds() - started;
    ++pictures_;
    ReleaseDC(Hwnd(window_), dc);
  }
}

ScaleMode Win32Platform::shown_mode() const {
  int w = 0, h = 0;
  ClientSize(w, h);
  return ShownMode(prefs().scaling, full_screen_, w, h);
}

std::string Win32Platform::PictureCost() const {
  char text[80];
  std::snprintf(text, sizeof text, "; the picture (scaling and sending it) %.2f ms a frame",
                pictures_ ? double(picture_us_) / 1000.0 / double(pictures_) : 0.0);
  return text;
}

namespace {

// Black around the picture, never over it, so nothing flickers.
void BlackAround(HDC dc, int w, int h, const Rect& at) {
  PatBlt(dc, 0, 0, w, at.y, BLACKNESS);
  PatBlt(dc, 0, at.y + at.h, w, h - at.y - at.h, BLACKNESS);
  PatBlt(dc, 0, at.y, at.x, at.h, BLACKNESS);
  PatBlt(dc, at.x + at.w, at.y, w - at.x - at.w, at.h, BLACKNESS);
}

// A top-down 32-bit picture `width` pixels a row, `height` rows.
BITMAPINFO PictureInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // the rows from the top down, as the picture holds them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace

// The picture at its fit on black. Whole factors: every pixel a block of whole pixels,
// stretched by the system without blending (Wine has the X server do it). The sharp fit:
// scaled by our own hand and sent at 1:1, only what changed; no HALFTONE stretch.
void Win32Platform::PaintTo(void* device, bool all) {
  HDC dc = static_cast<HDC>(device);
  int w = 0, h = 0;
  ClientSize(w, h);
  if (ShownMode(prefs().scaling, full_screen_, w, h) != ScaleMode::Sharp) {
    fitted_.Forget();  // the sharp fit, when it comes back, starts afresh
    const Rect at = FitPicture(w, h);
    const Picture& p = CurrentPicture();
    BlackAround(dc, w, h, at);
    if (p.width() <= 0 || p.height() <= 0) return;
    const BITMAPINFO info = PictureInfo(p.width(), p.height());
    SetStretchBltMode(dc, COLORONCOLOR);  // nearest pixel, no blending
    StretchDIBits(dc, at.x, at.y, at.w, at.h, 0, 0, p.width(), p.height(), p.Row(0), &info, DIB_RGB_COLORS,
                  SRCCOPY);
    return;
  }
  const FittedPicture::Update u = fitted_.Fit(w, h, prefs().scaling, full_screen_);
  const Rect& at = u.placed;
  if (at.w <= 0 || at.h <= 0) return;
  if (all || u.fresh) BlackAround(dc, w, h, at);
  const Rect r = all || u.fresh ? at : u.changed;
  if (r.w <= 0 || r.h <= 0) return;
  // The rows sent, described as a picture of their own from their first row down.
  const SharpScaler& picture = fitted_.scaler();
  const BITMAPINFO info = PictureInfo(picture.width(), r.h);
  SetDIBitsToDevice(dc, r.x, r.y, static_cast<DWORD>(r.w), static_cast<DWORD>(r.h), r.x - at.x, 0, 0,
                    static_cast<UINT>(r.h), picture.Row(r.y - at.y), &info, DIB_RGB_COLORS);
}

// ---- Messages --------------------------------------------------------------------------

void Win32Platform::PumpDevices() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      OnCloseRequested(TicksNow());
      continue;
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

LRESULT CALLBACK WindowEvents::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Platform*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && self->window_ == window) return self->Handle(message, w, l);
  return DefWindowProcW(window, message, w, l);
}

// Keys down and up, with Alt's own messages: Alt is the accelerator, so it must reach the
// game rather than open the window's menu. Returns false for what Windows should handle.
bool Win32Platform::Key(unsigned message, uintptr_t w, intptr_t l) {
  const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  const bool repeat = down && (l & (1 << 30));
  const unsigned key = static_cast<unsigned>(w);
  if (message == WM_SYSKEYDOWN && key == VK_F4) return false;  // Alt+F4 closes the window
  OnKey(KeyNameOfVirtualKey(key, (l >> 24) & 1, (l >> 16) & 0xFF), static_cast<int>(key), EditKeyOfVirtualKey(key),
        down, repeat, TicksNow());
  return true;
}

intptr_t Win32Platform::Handle(unsigned message, uintptr_t w, intptr_t l) {
  switch (message) {
    case WM_CLOSE:
      OnCloseRequested(TicksNow());
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(w) != WA_INACTIVE) break;
      [[fallthrough]];
    case WM_KILLFOCUS:
      OnFocusLost();
      if (message == WM_KILLFOCUS) return 0;
      break;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Hwnd(window_), &ps);
      if (has_picture()) {
        const bool recomposed = dirty();
        CurrentPicture();
        if (recomposed) fitted_.Take(screen().changes());
        PaintTo(dc, true);
      } else {
        PatBlt(dc, 0, 0, ps.rcPaint.right, ps.rcPaint.bottom, BLACKNESS);
      }
      EndPaint(Hwnd(window_), &ps);
      return 0;
    }
    case WM_SIZE:
      InvalidateRect(Hwnd(window_), nullptr, FALSE);
      return 0;
    case WM_GETMINMAXINFO: {
      // Never smaller than the picture at its own size would make it.
      RECT r{0, 0, kScreenWidth / 2, kScreenHeight / 2};
      AdjustWindowRectEx(&r, kWindowedStyle, FALSE, 0);
      auto* limits = reinterpret_cast<MINMAXINFO*>(l);
      limits->ptMinTrackSize = {r.right - r.left, r.bottom - r.top};
      return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      if (Key(message, w, l)) return 0;
      break;
    case WM_SYSCHAR:
      return 0;  // Alt with a letter: no menu to open, and no beep
    case WM_CHAR: {
      const auto unit = static_cast<uint16_t>(w);
      if (unit < 0x20 || unit == 0x7F) return 0;  // Backspace, Enter, Tab and Escape come as keys
      if (TakeDroppedText()) return 0;
      if (const std::string text = typed_.Feed(unit); !text.empty()) OnText(text);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      SetFocus(Hwnd(window_));
      OnMouseDown(ToPicture(l));
      return 0;
    }
    case WM_MOUSEMOVE: {
      OnMouseMove(ToPicture(l));
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(Hwnd(window_), message, w, l);
}

}  // namespace kelto1
