/*
 * Turns keys and taps into changes to the player's preferences, and turns those preferences back
 * into the table's lines. Key and Tap move pick_ over the rows and hand the picked row to Change:
 * the choice rows change a value at once, and a key's row sets waiting_ so that the next Key call
 * goes to NewKey instead. said_ carries what the last key did until any later key clears it, and
 * Lines shows it in place of the help line. Open resets the pick, the waiting and the message, and
 * leaves the preferences as they are.
 */
#include "frontend/settings_screen.h"

#include <algorithm>
#include <cctype>

namespace kelto1 {

namespace {

// Rows follow the order of the choice lines in Lines below the heading, so pick_ values 0 to 7
// select these rows, and kChoiceRows equals their count.
enum Row { kMusic, kEffects, kSound, kScaling, kFullScreen, kGhost, kHints, kRumble };

// Volumes move in tens and are clamped, so 95 plus one step gives 100 and 0 minus one step stays
// 0.
constexpr int kVolumeStep = 10;
constexpr const char* kHelp = "[UP] [DOWN] PICK   [LEFT] [RIGHT] CHANGE   [ENTER] NEW KEY   [ESC] BACK";

std::string Upper(std::string_view text) {
  std::string out(text);
  // Each char goes through unsigned char, so bytes above 127 never reach toupper as negative
  // values.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The action's name as the table shows it: "steer_left" is "STEER LEFT".
std::string ActionTitle(Action action) {
  std::string title = Upper(ActionName(action));
  std::replace(title.begin(), title.end(), '_', ' ');
  // Only actions that are not driving get " KEY" after their name.
  return title + (IsDriving(action) ? "" : " KEY");
}

std::string KeysTitle(const KeyBindings& keys, Action action) {
  const std::string list = Upper(keys.ListOf(action));
  return list.empty() ? "NONE" : list;
}

// A key as the preferences file keeps it: its name without blanks ("Left Alt" is LeftAlt),
// so that a list of keys stays a list.
std::string StoredKeyName(std::string_view name) {
  std::string out;
  for (char c : name)
    if (c != ' ') out += c;
  return out;
}

}  // namespace

void SettingsScreen::Open() {
  open_ = true;
  waiting_ = false;
  pick_ = 0;
  said_.clear();
}

SettingsChange SettingsScreen::Key(std::string_view name, EditKey edit, bool escape, Preferences& prefs) {
  // While waiting, every key, arrows and Enter included, is taken as the new key; Escape keeps the
  // old one.
  if (waiting_) return NewKey(name, escape, prefs);
  SettingsChange c;
  c.shown = true;
  // Clearing the message here brings the help line back after any key.
  said_.clear();
  if (escape || CanonicalKeyName(name) == "f1") {
    open_ = false;
    c.closed = true;
    return c;
  }
  switch (edit) {
    case EditKey::Up:
      pick_ = (pick_ + kRows - 1) % kRows;
      return c;
    case EditKey::Down:
      pick_ = (pick_ + 1) % kRows;
      return c;
    case EditKey::Left:
      return Change(pick_, -1, prefs);
    case EditKey::Right:
    case EditKey::Enter:
      return Change(pick_, +1, prefs);
    default:
      // Other keys leave everything as it was, and shown stays false.
      c.shown = false;
      return c;
  }
}

SettingsChange SettingsScreen::Tap(int line, Preferences& prefs) {
  SettingsChange c;
  if (waiting_ || line < 1 || line > kRows) return c;
  // A first tap only picks the line; a second tap on the same line changes it as Right would.
  if (line - 1 != pick_) {
    pick_ = line - 1;
    said_.clear();
    c.shown = true;
    return c;
  }
  return Change(pick_, +1, prefs);
}

SettingsChange SettingsScreen::Change(int row, int step, Preferences& p) {
  SettingsChange c;
  c.shown = true;
  if (row >= kChoiceRows) {
    // A key's line: Enter or either arrow waits for the new key.
    waiting_ = true;
    // Row kChoiceRows + i belongs to action i.
    said_ = "PRESS THE NEW KEY FOR " + ActionTitle(static_cast<Action>(row - kChoiceRows)) + "   [ESC] KEEP";
    return c;
  }
  // Each choice row counts as changed, and the default case undoes this for rows outside the enum.
  c.changed = true;
  switch (row) {
    case kMusic:
      p.music_volume = std::clamp(p.music_volume + step * kVolumeStep, 0, 100);
      c.sound = true;
      break;
    case kEffects:
      p.effects_volume = std::clamp(p.effects_volume + step * kVolumeStep, 0, 100);
      c.sound = true;
      break;
    case kSound:
      p.muted = !p.muted;
      c.sound = true;
      break;
    case kScaling:
      // Only Sharp and Whole alternate; any other mode, shown as AUTO, becomes Sharp.
      p.scaling = p.scaling == ScaleMode::Sharp ? ScaleMode::Whole : ScaleMode::Sharp;
      c.scaling = true;
      break;
    case kFullScreen:
      p.full_screen = !p.full_screen;
      c.full_screen = true;
      break;
    case kGhost:
      p.ghost = !p.ghost;
      break;
    case kHints:
      p.title_hints = !p.title_hints;
      break;
    case kRumble:
      p.rumble = !p.rumble;
      break;
    default:
      c.changed = false;
      break;
  }
  return c;
}

SettingsChange SettingsScreen::NewKey(std::string_view name, bool escape, Preferences& prefs) {
  SettingsChange c;
  c.shown = true;
  // Waiting ends with whatever key came, so a refused key needs Enter again before another try.
  waiting_ = false;
  const auto action = static_cast<Action>(pick_ - kChoiceRows);
  if (escape) {
    said_.clear();
    return c;
  }
  const std::string key = StoredKeyName(name);
  // A name made only of blanks is empty after StoredKeyName and is said as "THAT KEY".
  if (key.empty() || !IsBindableKey(key)) {
    said_ = (key.empty() ? std::string("THAT KEY") : Upper(key)) + " CANNOT BE BOUND";
    return c;
  }
  // A key already bound to this same action is not refused here and goes on to Bind.
  if (const std::optional<Action> other = prefs.keys.ActionOf(key); other && *other != action) {
    said_ = Upper(key) + " IS ALREADY USED FOR " + ActionTitle(*other);
    return c;
  }
  std::string why;
  if (!prefs.keys.Bind(action, key, why)) {
    said_ = Upper(why);
    return c;
  }
  said_ = ActionTitle(action) + " IS NOW " + Upper(key);
  c.changed = true;
  return c;
}

std::vector<std::string> SettingsScreen::Lines(const Preferences& p) const {
  const auto on_off = [](bool on) { return std::string(on ? "ON" : "OFF"); };
  std::vector<std::string> lines = {
      "SETTINGS\t",
      "MUSIC VOLUME\t" + std::to_string(p.music_volume) + " %",
      "EFFECTS VOLUME\t" + std::to_string(p.effects_volume) + " %",
      "SOUND\t" + on_off(!p.muted),
      "SCALING\t" + std::string(p.scaling == ScaleMode::Sharp   ? "SHARP FIT"
                                 : p.scaling == ScaleMode::Whole ? "WHOLE PIXELS"
                                                                 : "AUTO"),
      "FULL SCREEN\t" + on_off(p.full_screen),
      "GHOST\t" + std::string(p.ghost ? "SHOWN" : "HIDDEN"),
      "TITLE HINTS\t" + std::string(p.title_hints ? "SHOWN" : "HIDDEN"),
      "PAD RUMBLE\t" + on_off(p.rumble),
  };
  for (int i = 0; i < kActionCount; ++i) {
    const auto action = static_cast<Action>(i);
    // Only the line waiting for its key shows "...".
    const bool waiting_here = waiting_ && pick_ == kChoiceRows + i;
    lines.push_back(ActionTitle(action) + "\t" + (waiting_here ? "..." : KeysTitle(p.keys, action)));
  }
  lines.push_back(said_.empty() ? kHelp : said_);
  return lines;
}

}  // namespace kelto1
