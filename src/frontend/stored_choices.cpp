/*
 * Turns a Preferences into stored name and text pairs, and reads such pairs back. StoredChoices
 * lists each stored name with its text. ChoicesFromStored takes its names from a default
 * Preferences, adds unknown or too-long entries to problems, splits each kept name at its dot and
 * passes the entries to PreferencesFrom.
 */
#include "frontend/stored_choices.h"

#include <algorithm>

namespace kelto1 {

namespace {

const char* YesNo(bool b) { return b ? "yes" : "no"; }

}  // namespace

std::vector<std::pair<std::string, std::string>> StoredChoices(const Preferences& p) {
  return {
      {"game.vehicle", p.vehicle},
      {"game.title_hints", YesNo(p.title_hints)},
      {"game.ghost", YesNo(p.ghost)},
      {"game.rumble", YesNo(p.rumble)},
      {"sound.music_volume", std::to_string(p.music_volume)},
      {"sound.effects_volume", std::to_string(p.effects_volume)},
      {"sound.mute", YesNo(p.muted)},
  };
}

Preferences ChoicesFromStored(const std::vector<std::pair<std::string, std::string>>& stored,
                              std::vector<std::string>& problems) {
  // Only the names matter here; the default values are never read.
  const auto known = StoredChoices(Preferences{});
  std::vector<PreferenceEntry> entries;
  for (const auto& pair : stored) {
    const std::string& name = pair.first;
    const std::string& value = pair.second;
    const bool ours = std::any_of(known.begin(), known.end(), [&](const auto& k) { return k.first == name; });
    if (!ours) {
      // The unknown name is cut to kMaxStoredChoiceSize characters, so one long name cannot make a
      // long message.
      problems.push_back("unknown choice " + name.substr(0, kMaxStoredChoiceSize));
      continue;
    }
    if (value.size() > kMaxStoredChoiceSize) {
      problems.push_back(name + " is too long");
      continue;
    }
    // An empty vehicle is the game's own choice, as the file writes it.
    if (name == "game.vehicle" && value.empty()) continue;
    // Every known name holds a dot, so "sound.mute" splits into "sound" and "mute".
    const size_t dot = name.find('.');
    entries.push_back({name.substr(0, dot), name.substr(dot + 1), value});
  }
  return PreferencesFrom(entries, problems);
}

}  // namespace kelto1
