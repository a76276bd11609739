/*
 * Decides what a pressed key does, given the player's bindings and whether a title-screen box has
 * the keyboard, and carries out the front end's own actions on the remembered choices, returning
 * what to save and what to show. VehicleMemory watches the vehicle selector between the game's
 * ticks: its first call offers the remembered vehicle, and later calls record a different listed
 * item the player picks. TitleLineFor and OverlayState choose the dim title line in one order: a
 * replay's report first, then the muted notice, then the hints.
 */
#include "frontend/player_choices.h"

#include <algorithm>

#include "platform/window_elements.h"

namespace kelto1 {

KeyUse UseOfKey(const KeyBindings& keys, std::string_view key_name, bool typing) {
  KeyUse use;
  const std::optional<Action> action = keys.ActionOf(key_name);
  // A key bound to no action keeps the default Plain use, so the game and the boxes see it as
  // itself and it may type.
  if (!action) return use;
  // A driving key reaches the game as the virtual key it asks about, even while a box is being
  // typed into.
  if (IsDriving(*action)) {
    use.kind = KeyUse::Kind::Driving;
    use.action = *action;
    use.virtual_key = VirtualKeyOf(*action);
    use.types = false;
    return use;
  }
  // A letter or digit goes on typing into the box being typed into.
  if (key_name.size() == 1 && typing) return use;
  use.kind = KeyUse::Kind::Own;
  use.action = *action;
  use.types = false;
  return use;
}

ChoiceChange ApplyAction(Preferences& p, Action action, bool full_screen_now, ScaleMode shown_now) {
  ChoiceChange c;
  switch (action) {
    case Action::Mute:
      p.muted = !p.muted;
      c.note = p.muted ? "kelto1: sound off" : "kelto1: sound on";
      c.sign = p.muted ? "SOUND OFF" : "SOUND ON";
      break;
    case Action::FullScreen:
      // Full screen and scaling flip what is shown now, not the stored choice: with scaling Auto
      // but showing Sharp, the new choice is Whole.
      p.full_screen = !full_screen_now;
      c.sign = p.full_screen ? "FULL SCREEN" : "WINDOW";
      break;
    case Action::Scaling:
      // Auto is never picked here: a shown Sharp gives Whole, anything else gives Sharp.
      p.scaling = shown_now == ScaleMode::Sharp ? ScaleMode::Whole : ScaleMode::Sharp;
      c.sign = p.scaling == ScaleMode::Sharp ? "SHARP FIT" : "WHOLE PIXELS";
      break;
    case Action::Ghost:
      p.ghost = !p.ghost;
      c.note = p.ghost ? "kelto1: ghost shown" : "kelto1: ghost hidden";
      c.sign = p.ghost ? "GHOST SHOWN" : "GHOST HIDDEN";
      break;
    // Pause, the screenshot and the driving actions leave changed false, with no note and no sign.
    default:
      return c;
  }
  c.changed = true;
  return c;
}

bool VehicleMemory::Follow(Preferences& p, BoxTexts& texts) {
  const std::string& chosen = texts.BoxText(Element::CarSel);
  // The first call only records the game's own choice and types the remembered vehicle in when it
  // differs; nothing needs writing, so it answers false.
  if (!offered_) {
    offered_ = true;
    first_ = chosen;
    if (!p.vehicle.empty() && chosen != p.vehicle) texts.BoxTyped(Element::CarSel, p.vehicle);
    return false;
  }
  // The game's own first choice is not a choice of the player's: nothing to write yet.
  if (p.vehicle.empty() && chosen == first_) return false;
  // Only an item of the selector's list is remembered, so text that is not one of them never
  // reaches the file.
  const bool item = std::any_of(kCarSelItems.begin(), kCarSelItems.end(), [&](const char* n) { return chosen == n; });
  if (!item || chosen == p.vehicle) return false;
  p.vehicle = chosen;
  return true;
}

std::string MutedLine(const Preferences& p) { return "SOUND OFF   " + KeyHint(p.keys, Action::Mute) + " SOUND ON"; }

std::string TitleLineFor(const std::string& told, const Preferences& p) {
  if (!told.empty()) return told;
  if (p.muted) return MutedLine(p);
  return p.title_hints ? TitleHintLine(p.keys) : std::string();
}

bool OverlayState::ShowPanel(std::vector<std::string> lines, int pick) {
  if (lines == panel_ && pick == pick_) return false;
  panel_ = std::move(lines);
  pick_ = pick;
  return true;
}

Overlay OverlayState::Now(bool race_paused, const Preferences& prefs) const {
  Overlay o;
  o.paused = race_paused || replay_paused_;
  // An edition's own hints take the place of the player's key hints only when no replay report or
  // muted notice is due; title_hints off still blanks them.
  if (hints_ && told_.empty() && !prefs.muted) o.title_line = prefs.title_hints ? *hints_ : std::string();
  else o.title_line = TitleLineFor(told_, prefs);
  o.panel = panel_;
  o.panel_pick = pick_;
  o.sign = sign_;
  return o;
}

}  // namespace kelto1
