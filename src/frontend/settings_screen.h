// F1 on the title screen: the player's choices as a table over the view, in the records
// table's look, the same in every edition. Up and Down pick a line, Left and Right (or
// Enter) change its value at once; Enter on a key's line waits for the new key, and a key
// already used by another action is said, not taken; Escape (or F1) gives the title
// screen back. Nothing here touches the game: the choices are the front end's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontend/key_bindings.h"
#include "frontend/preferences.h"
#include "frontend/window_messages.h"

namespace kelto1 {

// What a key or a tap on the screen changed, for the edition to carry out.
struct SettingsChange {
  bool changed = false;      // a choice changed: the preferences file is written
  bool sound = false;        // the volumes or the sound's being off
  bool full_screen = false;
  bool scaling = false;
  bool shown = false;        // the screen itself looks different
  bool closed = false;       // the title screen is back

  bool operator==(const SettingsChange&) const = default;
};

class SettingsScreen {
 public:
  // The lines below the heading, in their order: the choices, then every action's keys.
  static constexpr int kChoiceRows = 8;
  static constexpr int kRows = kChoiceRows + kActionCount;

  bool open() const { return open_; }
  void Open();
  void Close() { open_ = false; }

  // A key pressed while the screen shows. name: as the preferences file names keys;
  // edit: what it means for moving about (Up, Down, Left, Right, Enter); escape: Escape.
  SettingsChange Key(std::string_view name, EditKey edit, bool escape, Preferences& prefs);
  // A tap on line `line` of the table (0 is its heading): picks that line, or changes
  // it when it was picked already.
  SettingsChange Tap(int line, Preferences& prefs);

  // The table: a heading, a line a choice ("MUSIC VOLUME\t80 %"), and a last line of
  // help or of what the last key did.
  std::vector<std::string> Lines(const Preferences& prefs) const;
  // The line picked, counted from the first below the heading.
  int pick() const { return pick_; }
  // Waiting for the new key of an action.
  bool waiting_for_key() const { return waiting_; }

 private:
  SettingsChange Change(int row, int step, Preferences& prefs);
  SettingsChange NewKey(std::string_view name, bool escape, Preferences& prefs);

  bool open_ = false;
  bool waiting_ = false;
  int pick_ = 0;
  std::string said_;  // the last line: what the last key did, or empty for the help
};

}  // namespace kelto1
