// What the player's keys are for, what the front end's actions change in the remembered
// choices, the vehicle remembered, and the line under the title: the same in every
// desktop edition.
#include "frontend/player_choices.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/window_elements.h"

namespace kelto1 {
namespace {

// Accelerate moves to A and Mute to both M and Insert, so Left Alt no longer belongs to the car
// and comes out Plain. Own keys keep their action while typing unless they are characters: P types
// into a box, but Pause, Insert and F12 do not. Driving keys never type, and A reports vk::kMenu,
// not a code for the letter.
TEST(UseOfKey, OwnDrivingOrPlainByTheBindingsAndWhetherABoxIsTypedInto) {
  KeyBindings keys;
  std::string why;
  ASSERT_TRUE(keys.Bind(Action::Accelerate, "A", why)) << why;
  // Two key names in one string, separated by a space, bind both keys.
  ASSERT_TRUE(keys.Bind(Action::Mute, "M Insert", why)) << why;
  using K = KeyUse::Kind;
  const struct {
    const char* key;
    bool typing;
    K kind;
    Action action;
    int virtual_key;
    bool types;
  } cases[] = {
      {"P", false, K::Own, Action::Pause, -1, false},
      {"P", true, K::Plain, Action::Count, -1, true},  // a letter typed into a box
      {"Pause", true, K::Own, Action::Pause, -1, false},
      {"M", false, K::Own, Action::Mute, -1, false},
      {"Insert", true, K::Own, Action::Mute, -1, false},  // not a character: never typed
      {"F12", true, K::Own, Action::Screenshot, -1, false},
      {"F10", false, K::Own, Action::Scaling, -1, false},
      {"A", true, K::Driving, Action::Accelerate, vk::kMenu, false},  // the car's keys never type
      {"Left Alt", false, K::Plain, Action::Count, -1, true},          // Alt is no longer the car's
      {"Left", true, K::Driving, Action::SteerLeft, vk::kLeft, false},
      {"Right Ctrl", false, K::Driving, Action::Brake, vk::kControl, false},
      {"Q", false, K::Plain, Action::Count, -1, true},
      {"", false, K::Plain, Action::Count, -1, true},
  };
  for (const auto& c : cases) {
    const KeyUse use = UseOfKey(keys, c.key, c.typing);
    EXPECT_EQ(use.kind, c.kind) << c.key << " typing " << c.typing;
    EXPECT_EQ(use.action, c.action) << c.key;
    EXPECT_EQ(use.virtual_key, c.virtual_key) << c.key;
    EXPECT_EQ(use.types, c.types) << c.key;
  }
}

// Each case starts from default preferences and compares the whole struct with a default changed
// in one field only, so an action that touched any other choice would fail. Only Mute and Ghost
// give a note. Pause, Screenshot and Accelerate change no choice at all.
TEST(ApplyAction, EachActionChangesItsOwnChoiceAndSaysSoWhereThePlayerHearsNothing) {
  const struct {
    Action action;
    bool full_screen_now;
    bool changed;
    const char* note;
  } cases[] = {
      {Action::Mute, false, true, "kelto1: sound off"},
      {Action::Ghost, false, true, "kelto1: ghost hidden"},
      {Action::FullScreen, false, true, ""},
      {Action::FullScreen, true, true, ""},
      {Action::Scaling, false, true, ""},
      {Action::Pause, false, false, ""},
      {Action::Screenshot, false, false, ""},
      {Action::Accelerate, false, false, ""},
  };
  for (const auto& c : cases) {
    Preferences p;
    const ChoiceChange change = ApplyAction(p, c.action, c.full_screen_now, ScaleMode::Whole);
    EXPECT_EQ(change.changed, c.changed) << ActionName(c.action);
    EXPECT_EQ(change.note, c.note) << ActionName(c.action);
    Preferences expected;
    if (c.action == Action::Mute) expected.muted = true;
    if (c.action == Action::Ghost) expected.ghost = false;
    // Full screen flips from the state passed in, not from p.full_screen. With full_screen_now
    // true, a default p ends false, equal to the default, yet changed is still true.
    if (c.action == Action::FullScreen) expected.full_screen = !c.full_screen_now;
    if (c.action == Action::Scaling) expected.scaling = ScaleMode::Sharp;
    EXPECT_EQ(p, expected) << ActionName(c.action);
  }
  // Pressed again, each comes back.
  Preferences p;
  // Each action is pressed twice on the same p. The second Scaling press passes p.scaling, by then
  // Sharp, as the shown mode, so it turns to Whole.
  for (Action a : {Action::Mute, Action::Ghost, Action::Scaling}) {
    ApplyAction(p, a, false, ScaleMode::Whole);
    const ChoiceChange back = ApplyAction(p, a, false, p.scaling);
    EXPECT_TRUE(back.changed);
    if (a == Action::Mute) {
      EXPECT_EQ(back.note, "kelto1: sound on");
    }
    if (a == Action::Ghost) {
      EXPECT_EQ(back.note, "kelto1: ghost shown");
    }
  }
  // Scaling comes back to what was shown, now as the player's own choice.
  Preferences whole;
  whole.scaling = ScaleMode::Whole;
  EXPECT_EQ(p, whole);
}

// The result is the opposite of the shown mode, and the chosen mode matters only through what is
// shown. So Auto shown as Sharp becomes Whole, and Auto shown as Whole becomes Sharp.
TEST(ApplyAction, ScalingTurnsToTheModeNotShownWhateverWasChosen) {
  // A player who never chose sees the sharp fit in full screen; F10 gives whole factors.
  const struct {
    ScaleMode chosen, shown, after;
  } cases[] = {
      {ScaleMode::Auto, ScaleMode::Sharp, ScaleMode::Whole},
      {ScaleMode::Auto, ScaleMode::Whole, ScaleMode::Sharp},
      {ScaleMode::Whole, ScaleMode::Whole, ScaleMode::Sharp},
      {ScaleMode::Sharp, ScaleMode::Sharp, ScaleMode::Whole},
  };
  for (const auto& c : cases) {
    Preferences p;
    p.scaling = c.chosen;
    EXPECT_TRUE(ApplyAction(p, Action::Scaling, true, c.shown).changed);
    EXPECT_EQ(p.scaling, c.after) << int(c.chosen) << " " << int(c.shown);
  }
}

// The selector's text, as the game holds it.
struct Selector : BoxTexts {
  // BoxText uses at(), so reading a box that was never set throws; each test fills Element::CarSel
  // first. typed counts how often the code under test wrote into a box.
  std::map<Element, std::string> texts;
  int typed = 0;
  const std::string& BoxText(Element box) const override { return texts.at(box); }
  void BoxTyped(Element box, const std::string& text) override {
    texts[box] = text;
    ++typed;
  }
};

// Follow returns true only when it stores a new vehicle in p. With nothing remembered, the first
// look only notes what the box shows. A later change to another whole item is stored, a text that
// is no item ("Racing") is ignored, and the box is never written.
TEST(VehicleMemory, TheRememberedVehicleIsOfferedOnceAndANewChoiceRemembered) {
  {  // Nothing remembered: the game's own first choice is not written down.
    Selector s;
    s.texts[Element::CarSel] = "RacingCar";
    Preferences p;
    VehicleMemory m;
    EXPECT_FALSE(m.Follow(p, s));
    EXPECT_FALSE(m.Follow(p, s));
    EXPECT_EQ(p.vehicle, "");
    s.texts[Element::CarSel] = "MotorBike";
    EXPECT_TRUE(m.Follow(p, s));
    EXPECT_EQ(p.vehicle, "MotorBike");
    EXPECT_FALSE(m.Follow(p, s)) << "remembered once";
    s.texts[Element::CarSel] = "RacingCar";
    EXPECT_TRUE(m.Follow(p, s)) << "back to the game's first choice is a choice too";
    s.texts[Element::CarSel] = "Racing";  // half typed: not an item
    EXPECT_FALSE(m.Follow(p, s));
    EXPECT_EQ(p.vehicle, "RacingCar");
    EXPECT_EQ(s.typed, 0);
  }
  {  // Remembered: offered at the first look, once, and the player may choose again.
    Selector s;
    s.texts[Element::CarSel] = "RacingCar";
    Preferences p;
    p.vehicle = "KeiTrack";
    VehicleMemory m;
    EXPECT_FALSE(m.Follow(p, s));
    EXPECT_EQ(s.texts[Element::CarSel], "KeiTrack");
    EXPECT_EQ(s.typed, 1);
    s.texts[Element::CarSel] = "RoadStar";
    EXPECT_TRUE(m.Follow(p, s));
    EXPECT_EQ(p.vehicle, "RoadStar");
    EXPECT_EQ(s.typed, 1) << "offered only once";
    // A new game is offered the remembered vehicle again.
    Selector next;
    next.texts[Element::CarSel] = "RacingCar";
    // Reset makes the next Follow offer the remembered vehicle again, which is now the latest
    // choice, RoadStar.
    m.Reset();
    EXPECT_FALSE(m.Follow(p, next));
    EXPECT_EQ(next.texts[Element::CarSel], "RoadStar");
  }
}

// A non-empty text passed in always wins. Without one, the sound-off line comes first, then the
// hint line if title_hints is on, and otherwise nothing.
TEST(TitleLineFor, WhatAReplayToldThenTheHintsUntilARaceIsRun) {
  Preferences p;
  EXPECT_EQ(TitleLineFor("replay matches the race (1:23)", p), "replay matches the race (1:23)");
  EXPECT_EQ(TitleLineFor("", p), TitleHintLine(p.keys));
  p.title_hints = false;
  EXPECT_EQ(TitleLineFor("", p), "");
  EXPECT_EQ(TitleLineFor("told", p), "told");
  // A game started with the sound off says so, whether or not the hints were seen.
  p.muted = true;
  EXPECT_EQ(TitleLineFor("", p), "SOUND OFF   [M] SOUND ON");
  p.title_hints = true;
  EXPECT_EQ(TitleLineFor("", p), "SOUND OFF   [M] SOUND ON");
  EXPECT_EQ(TitleLineFor("told", p), "told");
}

// UseHints replaces the hint line built from the keys. An empty one leaves the title line empty,
// while the sound-off line and a shown title line still take its place.
TEST(OverlayState, AnEditionsOwnHintsAndTheMutedLine) {
  OverlayState o;
  Preferences p;
  o.UseHints("[F3] RECORDS");
  EXPECT_EQ(o.Now(false, p).title_line, "[F3] RECORDS");
  p.muted = true;
  EXPECT_EQ(o.Now(false, p).title_line, "SOUND OFF   [M] SOUND ON");
  p.muted = false;
  o.UseHints("");  // a touch screen names no keys
  EXPECT_EQ(o.Now(false, p).title_line, "");
  o.ShowTitleLine("replay matches the race");
  EXPECT_EQ(o.Now(false, p).title_line, "replay matches the race");
}

TEST(ApplyAction, EveryChoiceKeySaysWhatItDidInASign) {
  struct Case {
    Action action;
    const char* first;
    const char* second;
  } cases[] = {
      {Action::Mute, "SOUND OFF", "SOUND ON"},
      {Action::Scaling, "SHARP FIT", "WHOLE PIXELS"},
      {Action::Ghost, "GHOST HIDDEN", "GHOST SHOWN"},
  };
  for (const Case& c : cases) {
    Preferences p;
    // Both calls act on the same p, so the second press undoes the first. For Scaling, the first
    // press passes the default Auto as the shown mode and turns to the sharp fit.
    EXPECT_EQ(ApplyAction(p, c.action, false, p.scaling).sign, c.first);
    EXPECT_EQ(ApplyAction(p, c.action, false, p.scaling).sign, c.second);
  }
  Preferences p;
  // The full-screen sign names the state after the press, which is taken from full_screen_now.
  EXPECT_EQ(ApplyAction(p, Action::FullScreen, false, p.scaling).sign, "FULL SCREEN");
  EXPECT_EQ(ApplyAction(p, Action::FullScreen, true, p.scaling).sign, "WINDOW");
  EXPECT_EQ(ApplyAction(p, Action::Pause, false, p.scaling).sign, "") << "the pause says PAUSED itself";
}

// ShowSign takes the time at which the sign ends. SignEnds reports true once, when that time is
// reached, and takes the sign down; a replaced sign's earlier end time no longer counts.
TEST(OverlayState, ASignShowsForItsTimeThenGoes) {
  OverlayState o;
  Preferences p;
  EXPECT_FALSE(o.SignEnds(0));
  o.ShowSign("SOUND OFF", 1000 + kSignMs);
  EXPECT_EQ(o.Now(false, p).sign, "SOUND OFF");
  EXPECT_FALSE(o.SignEnds(1000 + kSignMs - 1));
  o.ShowSign("SHARP FIT", 1500 + kSignMs);  // the latest replaces it, with its own time
  EXPECT_FALSE(o.SignEnds(1000 + kSignMs));
  EXPECT_EQ(o.Now(true, p).sign, "SHARP FIT");
  EXPECT_TRUE(o.SignEnds(1500 + kSignMs));
  EXPECT_EQ(o.Now(false, p).sign, "");
  EXPECT_FALSE(o.SignEnds(1500 + kSignMs)) << "taken down once";
}

TEST(OverlayState, PausedTheLineAndTheTableAsTheWindowIsToDrawThem) {
  OverlayState o;
  Preferences p;
  // Overlay holds, in order: whether the game is paused, the title line, the panel rows, the
  // picked row and the sign. By default the title line is the hint line, the panel is empty and
  // the pick is -1.
  EXPECT_EQ(o.Now(false, p), (Overlay{false, TitleHintLine(p.keys), {}, -1, ""}));
  // paused is true when either the argument or a paused replay says so.
  EXPECT_TRUE(o.Now(true, p).paused);
  o.ShowReplayPaused(true);
  EXPECT_TRUE(o.Now(false, p).paused) << "a paused replay says so too";
  o.ShowReplayPaused(false);
  o.ShowTitleLine("replay matches the race (1:23)");
  EXPECT_EQ(o.Now(false, p).title_line, "replay matches the race (1:23)");
  // RaceBegun clears the told title line. With hints off, "told" would otherwise still show, as
  // the TitleLineFor test proves.
  o.RaceBegun();
  p.title_hints = false;
  EXPECT_EQ(o.Now(false, p).title_line, "");
  EXPECT_FALSE(o.panel_shown());
  // ShowPanel returns true only when the rows or the pick differ from what is shown. A different
  // pick alone is enough, and empty rows take the panel down.
  EXPECT_TRUE(o.ShowPanel({"heading", "1"}, 0));
  EXPECT_FALSE(o.ShowPanel({"heading", "1"}, 0)) << "nothing new to show";
  EXPECT_TRUE(o.ShowPanel({"heading", "1"}, -1));
  EXPECT_TRUE(o.panel_shown());
  EXPECT_EQ(o.Now(false, p).panel, (std::vector<std::string>{"heading", "1"}));
  EXPECT_EQ(o.Now(false, p).panel_pick, -1);
  EXPECT_TRUE(o.ShowPanel({}, -1));
  EXPECT_FALSE(o.panel_shown());
}

}  // namespace
}  // namespace kelto1
