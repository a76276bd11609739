// The preferences file: what each line means, what a damaged or hand-edited file keeps,
// the keys of the player's own, and when the file is written.
#include "frontend/preferences.h"

#include <gtest/gtest.h>

#include "headless/headless_platform.h"

namespace kelto1 {
namespace {

// Every field is set away from its default and Pause gets two keys, so the round trip checks that
// each line PreferencesText writes is one ParsePreferences reads back, with no complaint.
TEST(Preferences, WhatIsWrittenIsReadBack) {
  Preferences p;
  p.vehicle = "MotorBike";
  p.full_screen = true;
  p.scaling = ScaleMode::Sharp;
  p.music_volume = 35;
  p.effects_volume = 0;
  p.muted = true;
  p.title_hints = false;
  std::string why;
  ASSERT_TRUE(p.keys.Bind(Action::Accelerate, "A", why)) << why;
  ASSERT_TRUE(p.keys.Bind(Action::Pause, "Space Pause", why)) << why;
  std::string complaint;
  EXPECT_EQ(ParsePreferences(PreferencesText(p), complaint), p);
  EXPECT_EQ(complaint, "");
  EXPECT_EQ(ParsePreferences(PreferencesText(Preferences{}), complaint), Preferences{});
  // Until the player picks a scaling the file says so, and the choice stays open.
  EXPECT_NE(PreferencesText(Preferences{}).find("scaling = auto"), std::string::npos);
  // Each scaling, the undecided Auto included, survives a write and a read, so a player who never
  // chose keeps the automatic choice.
  for (ScaleMode m : {ScaleMode::Whole, ScaleMode::Sharp, ScaleMode::Auto}) {
    Preferences q;
    q.scaling = m;
    EXPECT_EQ(ParsePreferences(PreferencesText(q), complaint).scaling, m);
  }
  EXPECT_EQ(complaint, "") << "no vehicle chosen yet is written as none, and read back so";
}

// Each case's bad line leaves only that field at its default. Volumes must be whole numbers no
// higher than 100, so 101, -1 and 5x are refused. An unknown name or section is named. Text
// outside a section, or a broken heading, is reported by line number and reading goes on.
TEST(Preferences, EachWrongLineKeepsOnlyItsOwnDefault) {
  struct Case {
    const char* text;
    const char* complaint_has;  // "" when nothing is wrong
  } cases[] = {
      {"[display]\nscaling = sharp\n", ""},
      {"[display]\nscaling = auto\n", ""},
      {"[display]\nscaling = blurry\nfull_screen = yes\n", "scaling = blurry"},
      {"[sound]\nmusic_volume = 101\neffects_volume = 40\n", "music_volume = 101"},
      {"[sound]\nmusic_volume = -1\n", "music_volume"},
      {"[sound]\nmusic_volume = 5x\n", "music_volume"},
      {"[sound]\nmute = perhaps\n", "mute = perhaps"},
      {"[game]\nvehicle = Tank\n", "vehicle = Tank"},
      {"[game]\ncolour = red\n", "unknown setting [game] colour"},
      {"[weather]\nrain = yes\n", "unknown setting [weather] rain"},
      {"this is not a setting\n[display]\nfull_screen = yes\n", "line 1"},
      {"[display\nfull_screen = yes\n", "line 1"},
  };
  for (const Case& c : cases) {
    std::string complaint;
    const Preferences p = ParsePreferences(c.text, complaint);
    if (c.complaint_has[0] == 0) EXPECT_EQ(complaint, "") << c.text;
    else EXPECT_NE(complaint.find(c.complaint_has), std::string::npos) << c.text << " -> " << complaint;
    // However many problems there are, the complaint stays one line.
    EXPECT_EQ(complaint.find('\n'), std::string::npos);  // one line
    // What was wrong is the default; what was right beside it is taken.
    EXPECT_EQ(p.music_volume, 100) << c.text;
    EXPECT_EQ(p.vehicle, "") << c.text;
    EXPECT_EQ(p.muted, false) << c.text;
  }
  std::string complaint;
  // The right line beside a wrong one is still taken: full_screen after the bad scaling,
  // effects_volume after the bad music_volume, and full_screen after a line that is no setting.
  EXPECT_EQ(ParsePreferences("[display]\nscaling = blurry\nfull_screen = yes\n", complaint).full_screen, true);
  EXPECT_EQ(ParsePreferences("[sound]\nmusic_volume = 101\neffects_volume = 40\n", complaint).effects_volume, 40);
  EXPECT_EQ(ParsePreferences("this is not a setting\n[display]\nfull_screen = yes\n", complaint).full_screen, true);
}

TEST(Preferences, AFileThatIsNotTextGivesTheDefaults) {
  std::string complaint;
  // A NUL byte makes the whole file no text, so even the valid full_screen line is dropped. The
  // explicit length 29 keeps the NUL, which a C string would stop at. A file over
  // kMaxPreferencesFileSize is likewise refused whole.
  EXPECT_EQ(ParsePreferences(std::string("[display]\nfull_screen = yes\0\n", 29), complaint), Preferences{});
  EXPECT_NE(complaint, "");
  EXPECT_EQ(ParsePreferences(std::string(kMaxPreferencesFileSize + 1, ';'), complaint), Preferences{});
  EXPECT_NE(complaint, "");
  // Many problems still make one short line.
  std::string many;
  // Fifty unknown settings give a complaint that names three and counts the other 47, so it stays
  // short.
  for (int i = 0; i < 50; ++i) many += "[x]\nname" + std::to_string(i) + " = 1\n";
  ParsePreferences(many, complaint);
  EXPECT_NE(complaint.find("and 47 more"), std::string::npos) << complaint;
}

// These are the default bindings. Names match whatever their case, spaces or underscores, and Ctrl
// and Control name the same key. Escape and unlisted keys have no action.
TEST(KeyBindings, TheDefaultsAreTheGamesOwnKeys) {
  const KeyBindings keys;
  struct Case {
    const char* key;
    std::optional<Action> action;
  } cases[] = {
      {"Left", Action::SteerLeft},      {"Right", Action::SteerRight}, {"Left Alt", Action::Accelerate},
      {"RightAlt", Action::Accelerate}, {"left_ctrl", Action::Brake},  {"Right Control", Action::Brake},
      {"P", Action::Pause},             {"Pause", Action::Pause},      {"m", Action::Mute},
      {"F12", Action::Screenshot},      {"F11", Action::FullScreen},   {"F10", Action::Scaling},
      {"Q", std::nullopt},              {"", std::nullopt},            {"Escape", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(keys.ActionOf(c.key), c.action) << c.key;
  EXPECT_EQ(VirtualKeyOf(Action::Accelerate), 18);
  EXPECT_EQ(VirtualKeyOf(Action::Brake), 17);
  EXPECT_TRUE(IsDriving(Action::SteerLeft));
  EXPECT_FALSE(IsDriving(Action::Pause));
}

// A [keys] line replaces the action's default keys, freeing the old ones, and a comma lists
// several. Lines in one file are taken together, so two actions may swap keys. A refused line
// keeps that action's default: Escape, F2 or F3 in any case, an unknown key name, an empty list, a
// key another action keeps, or an unknown action.
TEST(KeyBindings, TheFileRebindsKeys) {
  struct Case {
    const char* keys_section;
    const char* key;
    std::optional<Action> action;
    bool complains;
  } cases[] = {
      {"accelerate = A\nbrake = Z", "A", Action::Accelerate, false},
      {"accelerate = A\nbrake = Z", "LeftAlt", std::nullopt, false},      // the old key is free
      {"accelerate = A\nbrake = Z", "Z", Action::Brake, false},
      {"pause = M\nmute = P", "M", Action::Pause, false},                  // two actions swap keys
      {"pause = M\nmute = P", "P", Action::Mute, false},
      {"accelerate = A, S", "S", Action::Accelerate, false},
      {"accelerate = Escape", "LeftAlt", Action::Accelerate, true},         // not bindable: default kept
      {"ghost = F2", "G", Action::Ghost, true},                             // the title's replay key
      {"pause = F3", "P", Action::Pause, true},                             // the title's records key
      {"screenshot = f3", "F12", Action::Screenshot, true},
      {"screenshot = F4", "F4", Action::Screenshot, false},
      {"accelerate = Banana", "LeftAlt", Action::Accelerate, true},
      {"accelerate =", "LeftAlt", Action::Accelerate, true},
      {"accelerate = Left", "Left", Action::SteerLeft, true},               // taken by another
      {"steer_left = M", "M", Action::Mute, true},                          // M stays with mute
      {"honk = H", "H", std::nullopt, true},
  };
  for (const Case& c : cases) {
    std::string complaint;
    const Preferences p = ParsePreferences(std::string("[keys]\n") + c.keys_section + "\n", complaint);
    EXPECT_EQ(p.keys.ActionOf(c.key), c.action) << c.keys_section << " / " << c.key;
    EXPECT_EQ(!complaint.empty(), c.complains) << c.keys_section << " -> " << complaint;
    // Whatever the file says, every action keeps at least one key.
    for (int i = 0; i < kActionCount; ++i)
      EXPECT_FALSE(p.keys.KeysOf(static_cast<Action>(i)).empty()) << c.keys_section;
  }
}

TEST(KeyBindings, TheTitleLineNamesTheKeysAsBound) {
  KeyBindings keys;
  // The hint line names each bound key in upper case. With two keys, the first listed is named,
  // Space before P.
  EXPECT_EQ(TitleHintLine(keys), "[F1] SETTINGS   [F3] RECORDS   [G] GHOST   [P] PAUSE");
  std::string why;
  ASSERT_TRUE(keys.Bind(Action::Pause, "Space, P", why)) << why;
  ASSERT_TRUE(keys.Bind(Action::Ghost, "h", why)) << why;
  EXPECT_EQ(TitleHintLine(keys), "[F1] SETTINGS   [F3] RECORDS   [H] GHOST   [SPACE] PAUSE");
}

// Each Open builds a fresh PreferencesFile on the shared MemoryFileStore, so a second Open reads
// what the first saved, and notes collects every line the file reports. Text uses operator[] and
// so adds an empty entry for a missing path, which is why tests check count before calling it.
class PreferencesFileTest : public ::testing::Test {
 protected:
  static constexpr const char* kPath = "/home/p/.config/kelto1/kelto1.ini";
  PreferencesFile Open() {
    return PreferencesFile(files, kPath, [this](const std::string& line) { notes.push_back(line); });
  }
  std::string Text() {
    const auto& b = files.files[kPath];
    return std::string(b.begin(), b.end());
  }
  MemoryFileStore files;
  std::vector<std::string> notes;
};

// With no file, SaveIfChanged reports success and writes nothing while the preferences are as
// read. The first change creates the file.
TEST_F(PreferencesFileTest, NoFileMeansTheDefaultsAndNothingWritten) {
  PreferencesFile f = Open();
  EXPECT_EQ(f.prefs(), Preferences{});
  EXPECT_TRUE(f.SaveIfChanged());
  EXPECT_EQ(files.files.count(kPath), 0u);
  EXPECT_TRUE(notes.empty());
  f.prefs().vehicle = "KeiTrack";
  EXPECT_TRUE(f.SaveIfChanged());
  EXPECT_NE(Text().find("vehicle = KeiTrack"), std::string::npos);
  EXPECT_EQ(Open().prefs().vehicle, "KeiTrack");
}

// A damaged file is reported once, naming its path, and its bytes stay untouched until a choice
// changes. The save then adds mute = yes and keeps the player's scaling = sharp.
TEST_F(PreferencesFileTest, ADamagedFileIsToldOnceAndLeftUntilAChoiceChanges) {
  const std::string hand_written = "; mine\n[display]\nscaling = sharp\nbogus line\n";
  files.files[kPath].assign(hand_written.begin(), hand_written.end());
  PreferencesFile f = Open();
  EXPECT_EQ(f.prefs().scaling, ScaleMode::Sharp);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find(kPath), std::string::npos);
  EXPECT_TRUE(f.SaveIfChanged());
  EXPECT_EQ(Text(), hand_written);
  f.prefs().muted = true;
  EXPECT_TRUE(f.SaveIfChanged());
  EXPECT_NE(Text().find("mute = yes"), std::string::npos);
  EXPECT_NE(Text().find("scaling = sharp"), std::string::npos);
}

// An unreadable file is reported on opening. Later saves report success but never create or
// replace it.
TEST_F(PreferencesFileTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  files.unreadable.insert(kPath);
  PreferencesFile f = Open();
  EXPECT_EQ(notes.size(), 1u);
  f.prefs().muted = true;
  EXPECT_TRUE(f.SaveIfChanged());
  EXPECT_EQ(files.files.count(kPath), 0u);
}

// Both the folder and its parent are read-only, so the folder cannot be made either. The save
// returns false and says so in one note.
TEST_F(PreferencesFileTest, AFolderThatCannotBeWrittenIsTold) {
  files.read_only_folders.insert("/home/p/.config/kelto1");
  files.read_only_folders.insert("/home/p/.config");
  PreferencesFile f = Open();
  f.prefs().muted = true;
  EXPECT_FALSE(f.SaveIfChanged());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("could not save"), std::string::npos);
}

// A choice that changes is written where the file has it; everything else the player
// wrote stays: comments, sections and names the game does not know, lines it refused.
TEST_F(PreferencesFileTest, ASavedChoiceLeavesEveryOtherLineAsThePlayerWroteIt) {
  // A choice already in the file is rewritten in place as name = value, keeping the comment after
  // its section heading and the lines that follow. A missing one is added at the end of its
  // section, or in a new section after a blank line. Line ends follow the file: CRLF stays CRLF,
  // and a last line without an end gets none.
  const struct {
    const char* name;
    std::string hand_written;
    std::string saved;
  } cases[] = {
      {"refused and unknown lines",
       "; mine\n[display]\nscaling = sharp\nbogus line\n[weather]\nrain = yes\n[sound]\nmusic_volume = loud\n",
       "; mine\n[display]\nscaling = sharp\nbogus line\n[weather]\nrain = yes\n[sound]\nmusic_volume = loud\nmute = yes\n"},
      {"the choice already there", "[sound] ; the noise\nmute=no   \n# hash\n", "[sound] ; the noise\nmute = yes\n# hash\n"},
      {"Windows' line ends", "; CRLF\r\n[game]\r\nghost = no\r\n", "; CRLF\r\n[game]\r\nghost = no\r\n\r\n[sound]\r\nmute = yes\r\n"},
      {"no end to the last line", "; x\n[sound]\nmusic_volume = 40", "; x\n[sound]\nmusic_volume = 40\nmute = yes"},
  };
  for (const auto& c : cases) {
    files.files[kPath].assign(c.hand_written.begin(), c.hand_written.end());
    PreferencesFile f = Open();
    f.prefs().muted = true;
    EXPECT_TRUE(f.SaveIfChanged()) << c.name;
    EXPECT_EQ(Text(), c.saved) << c.name;
    EXPECT_TRUE(Open().prefs().muted) << c.name;
  }
}

// Plain ASCII as UTF-16 after its byte-order mark.
std::string Utf16(const std::string& ascii, bool big_end) {
  // The byte-order mark comes first, then each ASCII byte beside a zero byte: zero first for big
  // end, after it for little end. So "A" becomes 00 41 big end and 41 00 little end.
  std::string out = big_end ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : ascii) {
    out += big_end ? '\0' : c;
    out += big_end ? c : '\0';
  }
  return out;
}

// A file the game cannot take as text is kept as .bak before the first write; UTF-16 and
// a UTF-8 byte-order mark, as editors write them, are text, and stay as they were written.
TEST_F(PreferencesFileTest, AFileThatIsNoTextIsKeptAsBakAndUtf16IsReadAndWrittenAsUtf16) {
  // The NUL makes the file no text, so mute = yes is not taken. On the first save, the original
  // bytes are copied to the path with .bak added and a note names it; then fresh preferences are
  // written.
  const std::string with_nul("[sound]\nmute = yes\0\n", 20);
  files.files[kPath].assign(with_nul.begin(), with_nul.end());
  PreferencesFile f = Open();
  EXPECT_FALSE(f.prefs().muted);
  f.prefs().ghost = false;
  EXPECT_TRUE(f.SaveIfChanged());
  const auto& bak = files.files[std::string(kPath) + ".bak"];
  EXPECT_EQ(std::string(bak.begin(), bak.end()), with_nul);
  EXPECT_FALSE(Open().prefs().ghost);
  EXPECT_NE(notes.back().find(".bak"), std::string::npos) << notes.back();

  const struct {
    const char* name;
    std::string bytes;
  } texts[] = {
      {"UTF-16, little end first", Utf16("[sound]\r\nmute=yes\r\n", false)},
      {"UTF-16, big end first", Utf16("[sound]\r\nmute=yes\r\n", true)},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF[sound]\r\nmute=yes\r\n"},
  };
  // Each encoding is read without a note. A save keeps its first two bytes and its CRLF line ends,
  // adds the new volume line after the player's own, and makes no .bak.
  for (const auto& t : texts) {
    files.files.clear();
    notes.clear();
    files.files[kPath].assign(t.bytes.begin(), t.bytes.end());
    PreferencesFile g = Open();
    EXPECT_TRUE(g.prefs().muted) << t.name;
    EXPECT_TRUE(notes.empty()) << t.name << ": " << notes.front();
    g.prefs().music_volume = 40;
    EXPECT_TRUE(g.SaveIfChanged()) << t.name;
    const std::string saved = Text();
    EXPECT_EQ(saved.substr(0, 2), t.bytes.substr(0, 2)) << t.name;
    const PreferencesFileText back = DecodePreferencesBytes(saved);
    EXPECT_EQ(back.text, "[sound]\r\nmute=yes\r\nmusic_volume = 40\r\n") << t.name;
    EXPECT_EQ(files.files.count(std::string(kPath) + ".bak"), 0u) << t.name;
    EXPECT_EQ(Open().prefs().music_volume, 40) << t.name;
  }
}

// A complaint is one short line however long the lines it is about; a line longer than
// the reader takes is named as such, not read in pieces.
TEST(Preferences, AComplaintAboutLongLinesIsShortAndNamesALineTooLong) {
  const struct {
    const char* name;
    std::string text;
    const char* says;
    const char* never;
  } cases[] = {
      {"a key list past the reader's line",
       "[keys]\naccelerate = " + std::string(190, ' ') + "PageUp\n", "line 2 is longer than a line can be", "\"Pag"},
      {"a long value", "[sound]\nmusic_volume = " + std::string(170, '9') + "\n", "music_volume = 999", nullptr},
      {"long names, three times",
       "[" + std::string(150, 'w') + "]\n" + std::string(150, 'n') + "=1\n" + std::string(150, 'm') + "=2\n" +
           std::string(150, 'o') + "=3\n",
       "unknown setting", nullptr},
  };
  for (const auto& c : cases) {
    std::string complaint;
    const Preferences p = ParsePreferences(c.text, complaint);
    EXPECT_NE(complaint.find(c.says), std::string::npos) << c.name << ": " << complaint;
    if (c.never) {
      EXPECT_EQ(complaint.find(c.never), std::string::npos) << c.name << ": " << complaint;
    }
    EXPECT_LE(complaint.size(), 320u) << c.name << ": " << complaint;
    EXPECT_EQ(p.keys, KeyBindings{}) << c.name;
  }
}

}  // namespace
}  // namespace kelto1
