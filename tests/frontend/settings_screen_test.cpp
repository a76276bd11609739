/*
 * Drives SettingsScreen through Key and Tap against a Preferences it edits in place. Each call
 * returns a SettingsChange saying whether preferences changed and which effects (sound, scaling,
 * full screen) the caller must apply, or whether the screen closed. Lines renders a heading, one
 * tab-separated line per row, and a last line that carries help or the screen's messages. Choice
 * rows come first, then one row per Action from kChoiceRows on. Rebinding takes two steps: Enter
 * on an action row starts waiting for a key, and the next press is taken, refused, or dropped by
 * Escape.
 */
#include "frontend/settings_screen.h"

#include <gtest/gtest.h>

namespace kelto1 {
namespace {

// Presses a key on the screen by name alone, or one that moves about.
SettingsChange Press(SettingsScreen& s, Preferences& p, const char* name, EditKey edit = EditKey::Other) {
  // The third argument tells Key the press is Escape; here that is decided by the name alone.
  return s.Key(name, edit, std::string(name) == "Escape", p);
}

// Down wraps at the last row, so any row in range is reached; a row outside the range would loop
// forever.
void PickRow(SettingsScreen& s, Preferences& p, int row) {
  while (s.pick() != row) Press(s, p, "Down", EditKey::Down);
}

// Action rows follow the choice rows in the Action enum's order.
int RowOf(Action a) { return SettingsScreen::kChoiceRows + static_cast<int>(a); }

TEST(SettingsScreen, ArrowsPickAndChangeEveryChoiceAtOnce) {
  SettingsScreen s;
  Preferences p;
  s.Open();
  ASSERT_TRUE(s.open());
  EXPECT_EQ(s.Lines(p).size(), 1u + SettingsScreen::kRows + 1u) << "a heading, the rows, a line of help";
  EXPECT_EQ(s.Lines(p)[1], "MUSIC VOLUME\t100 %");
  // Up from the first line goes round to the last.
  Press(s, p, "Up", EditKey::Up);
  EXPECT_EQ(s.pick(), SettingsScreen::kRows - 1);
  Press(s, p, "Down", EditKey::Down);
  EXPECT_EQ(s.pick(), 0);

  // Left lowers the volume by 10. Three Rights from 90 stop at 100, showing the top is clamped.
  SettingsChange c = Press(s, p, "Left", EditKey::Left);
  EXPECT_TRUE(c.changed && c.sound);
  EXPECT_EQ(p.music_volume, 90);
  EXPECT_EQ(s.Lines(p)[1], "MUSIC VOLUME\t90 %");
  for (int i = 0; i < 3; ++i) Press(s, p, "Right", EditKey::Right);
  EXPECT_EQ(p.music_volume, 100) << "no louder than full";

  struct Case {
    int row;
    // Scaling is not a bool, so its row is checked through p.scaling instead.
    bool Preferences::*flag;  // null: the scaling
    bool SettingsChange::*effect;
  } cases[] = {
      {2, &Preferences::muted, &SettingsChange::sound},
      {3, nullptr, &SettingsChange::scaling},
      {4, &Preferences::full_screen, &SettingsChange::full_screen},
      {5, &Preferences::ghost, nullptr},
      {6, &Preferences::title_hints, nullptr},
      {7, &Preferences::rumble, nullptr},
  };
  for (const Case& k : cases) {
    PickRow(s, p, k.row);
    const Preferences before = p;
    c = Press(s, p, "Return", EditKey::Enter);
    EXPECT_TRUE(c.changed) << k.row;
    if (k.effect) {
      EXPECT_TRUE(c.*k.effect) << k.row;
    }
    if (k.flag) {
      EXPECT_NE(p.*k.flag, before.*k.flag) << k.row;
    } else {
      EXPECT_NE(p.scaling, before.scaling);
    }
    // Expected preferences are "before" with only the toggled field copied in. Equality proves
    // Enter touched nothing else.
    Preferences only_that = before;
    if (k.flag) only_that.*k.flag = p.*k.flag;
    else only_that.scaling = p.scaling;
    EXPECT_EQ(p, only_that) << "row " << k.row << " changed something else";
  }
  c = Press(s, p, "Escape");
  EXPECT_TRUE(c.closed);
  EXPECT_FALSE(s.open());
}

TEST(SettingsScreen, ANewKeyIsTakenAndAKeyAlreadyUsedIsSaid) {
  SettingsScreen s;
  Preferences p;
  s.Open();
  PickRow(s, p, RowOf(Action::Accelerate));
  EXPECT_EQ(s.Lines(p)[1 + RowOf(Action::Accelerate)], "ACCELERATE\tLEFTALT RIGHTALT");
  // Enter on an action row changes nothing yet; it only starts the wait.
  EXPECT_FALSE(Press(s, p, "Return", EditKey::Enter).changed);
  ASSERT_TRUE(s.waiting_for_key());
  EXPECT_EQ(s.Lines(p).back(), "PRESS THE NEW KEY FOR ACCELERATE   [ESC] KEEP");

  // A key another action has: said, and nothing changes.
  const KeyBindings before = p.keys;
  // A key bound elsewhere is refused with the owner's name and ends the wait, so each following
  // case presses Enter again.
  EXPECT_FALSE(Press(s, p, "Left Ctrl").changed);
  EXPECT_EQ(s.Lines(p).back(), "LEFTCTRL IS ALREADY USED FOR BRAKE");
  EXPECT_EQ(p.keys, before);
  EXPECT_FALSE(s.waiting_for_key());

  // A key no binding can name.
  Press(s, p, "Return", EditKey::Enter);
  EXPECT_FALSE(Press(s, p, "Keypad *").changed);
  EXPECT_EQ(s.Lines(p).back(), "KEYPAD* CANNOT BE BOUND");
  EXPECT_EQ(p.keys, before);

  // Escape keeps the keys as they were, and the screen stays.
  Press(s, p, "Return", EditKey::Enter);
  EXPECT_FALSE(Press(s, p, "Escape").changed);
  EXPECT_TRUE(s.open());
  EXPECT_EQ(p.keys, before);

  // A free key, named as SDL names it with a blank, is kept without it.
  Press(s, p, "Return", EditKey::Enter);
  // The key is stored as "RightShift", replacing the old keys rather than adding one. ActionOf
  // still matches the lower-case spaced name.
  EXPECT_TRUE(Press(s, p, "Right Shift").changed);
  EXPECT_EQ(p.keys.KeysOf(Action::Accelerate), (std::vector<std::string>{"RightShift"}));
  EXPECT_EQ(p.keys.ActionOf("right shift"), Action::Accelerate);
  EXPECT_FALSE(p.keys.ActionOf("LeftAlt").has_value()) << "the old keys are let go";
  EXPECT_EQ(s.Lines(p).back(), "ACCELERATE IS NOW RIGHTSHIFT");
  // The file's text takes the new key back as it was.
  std::string complaint;
  // The rebinding survives a round trip through the preferences text without any complaint.
  EXPECT_EQ(ParsePreferences(PreferencesText(p), complaint).keys, p.keys) << complaint;
  EXPECT_EQ(complaint, "");
}

TEST(SettingsScreen, ATapPicksALineThenChangesIt) {
  SettingsScreen s;
  Preferences p;
  s.Open();
  EXPECT_FALSE(s.Tap(0, p).changed) << "the heading";
  EXPECT_FALSE(s.Tap(SettingsScreen::kRows + 1, p).changed) << "the help line";
  EXPECT_FALSE(s.Tap(3, p).changed);
  EXPECT_EQ(s.pick(), 2);
  EXPECT_TRUE(s.Tap(3, p).changed);
  EXPECT_TRUE(p.muted);
  EXPECT_FALSE(s.Tap(1 + RowOf(Action::Pause), p).changed);
  s.Tap(1 + RowOf(Action::Pause), p);
  EXPECT_TRUE(s.waiting_for_key());
  EXPECT_FALSE(s.Tap(2, p).shown) << "a tap while waiting for a key does nothing";
}

}  // namespace
}  // namespace kelto1
