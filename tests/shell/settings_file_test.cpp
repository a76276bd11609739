// "car.dat": its bytes, and how the game keeps it safe.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "frontend/preferences.h"
#include "replay/records.h"
#include "platform/disk_files.h"
#include "shell/game_fixture.h"
#include "shell/settings_file.h"

namespace kelto1 {
namespace {

using Bytes = std::vector<uint8_t>;

// Fixture on the in-memory machine; file() hands back the stored bytes of the program folder's
// car.dat by reference, so a test writes a record in place before LoadSettings and reads the saved
// one after SaveSettings.
class SettingsTest : public GameTest {
 protected:
  // The settings path when the program folder can be written; the read-only and unreadable cases
  // mark "/game" or this path in the machine's file store.
  const std::string path = "/game/car.dat";
  Bytes& file() { return platform.files.files[path]; }
};

// With no car.dat yet, loading makes an empty one and both boxes fall back to "0".
TEST_F(SettingsTest, FirstRunCreatesAnEmptyFileAndShowsZeros) {
  game.LoadSettings();
  ASSERT_TRUE(platform.files.files.count(path));
  EXPECT_TRUE(file().empty());
  EXPECT_EQ(box(Element::Gamewait).text, "0");
  EXPECT_EQ(box(Element::HighSc).text, "0");
}

// The record is laid out as a little-endian 32-bit delay in bytes 0 to 3, a 32-bit best rank in
// bytes 4 to 7, a 16-bit memo length in bytes 8 and 9, then the memo. For example "15" saves as
// 0x0F,0,0,0 and "12" as 0x0C,0,0,0, while the memo "abc" passes through unchanged.
TEST_F(SettingsTest, SavesDelayAndBestRankLittleEndianWithTheMemo) {
  file() = {1, 0, 0, 0, 30, 0, 0, 0, 3, 0, 'a', 'b', 'c'};
  game.LoadSettings();
  EXPECT_EQ(box(Element::Gamewait).text, "1");
  EXPECT_EQ(box(Element::HighSc).text, "30");
  box(Element::Gamewait).text = "15";
  box(Element::HighSc).text = "12";
  game.SaveSettings();
  EXPECT_EQ(file(), (Bytes{0x0F, 0, 0, 0, 0x0C, 0, 0, 0, 3, 0, 'a', 'b', 'c'}));
}

// Two copies of the game on one folder: the one that quits last keeps the better best
// rank of the file and its own; the delay is its own, and the memo is left as it is.
TEST_F(SettingsTest, TheCopyThatQuitsLastKeepsTheBetterBestRankOnDisk) {
  // on_disk is the best rank another copy wrote after this one loaded, own is this copy's box
  // text, and saved is the rank expected on disk. The cases show that the smaller positive rank
  // wins and that zero or a negative rank gives way, so {5,"12"} keeps 5 and {-3,"12"} keeps 12.
  const struct {
    int32_t on_disk;
    const char* own;
    int32_t saved;
  } cases[] = {
      {30, "0", 30}, {0, "12", 12}, {5, "12", 5}, {12, "5", 5}, {-3, "12", 12}, {7, "-1", 7}, {30, "30", 30},
  };
  for (const auto& c : cases) {
    // Each case loads a record whose best rank is 0, so only bytes 4 to 7, rewritten after
    // loading, carry the other copy's rank; SaveSettings must read the file again rather than
    // trust what it loaded.
    file() = {1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 'a', 'b', 'c'};
    game.LoadSettings();
    // Meanwhile another copy quits, with its best rank.
    for (int i = 0; i < 4; ++i) file()[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.on_disk) >> (8 * i));
    // The delay is not merged: 15 is saved whatever the file held.
    box(Element::Gamewait).text = "15";
    box(Element::HighSc).text = c.own;
    game.SaveSettings();
    const SettingsRecord saved = DecodeSettings(file());
    EXPECT_EQ(saved.BestRank, c.saved) << c.on_disk << " on disk, " << c.own << " here";
    EXPECT_EQ(saved.WaitMs, 15);
    EXPECT_EQ(saved.Memo, "abc");
  }
}

// Halves go to the even neighbour, so 7.5 becomes 8 and 6.5 becomes 6; a whole negative number is
// kept as it is.
TEST_F(SettingsTest, DelayTextIsRoundedHalvesToEven) {
  game.LoadSettings();
  for (auto [text, saved] : {std::pair{"7.5", 8}, std::pair{"6.5", 6}, std::pair{"-3", -3}}) {
    box(Element::Gamewait).text = text;
    game.SaveSettings();
    EXPECT_EQ(DecodeSettings(file()).WaitMs, saved) << text;
  }
}

// The file loads a delay of 9 and a best rank of 4, with an empty memo. Once FrameDelayMs has
// taken "12", text that is no number saves 12 and not the 9 from the file, and an empty best-rank
// box keeps the 4 that was loaded.
TEST_F(SettingsTest, TextThatIsNoNumberSavesTheLastValidValue) {
  file() = {9, 0, 0, 0, 4, 0, 0, 0, 0, 0};
  game.LoadSettings();
  box(Element::Gamewait).text = "12";
  game.FrameDelayMs();  // the race used 12
  box(Element::Gamewait).text = "quick";
  box(Element::HighSc).text = "";
  game.SaveSettings();
  EXPECT_EQ(DecodeSettings(file()).WaitMs, 12);
  EXPECT_EQ(DecodeSettings(file()).BestRank, 4);
}

// The bytes after the memo, which the record does not describe, are written back; only the delay
// changes to 5.
TEST_F(SettingsTest, BytesAfterTheRecordAreKept) {
  file() = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 'x', 0xDE, 0xAD, 0xBE, 0xEF};
  game.LoadSettings();
  box(Element::Gamewait).text = "5";
  game.SaveSettings();
  EXPECT_EQ(file(), (Bytes{5, 0, 0, 0, 0, 0, 0, 0, 1, 0, 'x', 0xDE, 0xAD, 0xBE, 0xEF}));
}

// DecodeSettings never fails on short input. Missing fields read as zero or empty, and a field cut
// short keeps the bytes it has: 0x10,0x27 gives 0x2710, which is 10000. A memo length of 200 over
// two bytes gives "hi", and four 0xFF bytes give -1, so the delay is signed.
TEST(SettingsBytes, EmptyAndTruncatedFilesReadSafely) {
  EXPECT_EQ(DecodeSettings({}).WaitMs, 0);
  EXPECT_EQ(DecodeSettings({}).Memo, "");
  const SettingsRecord r = DecodeSettings({0x10, 0x27, 0});  // half a delay
  EXPECT_EQ(r.WaitMs, 10000);
  EXPECT_EQ(r.BestRank, 0);
  const SettingsRecord cut = DecodeSettings({1, 0, 0, 0, 2, 0, 0, 0, 200, 0, 'h', 'i'});
  EXPECT_EQ(cut.Memo, "hi") << "a memo cut short keeps what is there";
  EXPECT_EQ(DecodeSettings({0xFF, 0xFF, 0xFF, 0xFF}).WaitMs, -1);
}

// A program folder that cannot be written sends the settings to user_data_folder + "/car.dat". The
// move is announced in one note that names that file, and the program folder never gains a
// car.dat.
TEST_F(SettingsTest, ReadOnlyFolderKeepsTheSettingsWithTheUser) {
  platform.files.read_only_folders.insert("/game");
  game.LoadSettings();
  const std::string user_file = platform.user_data_folder + "/car.dat";
  EXPECT_EQ(game.SettingsPath, user_file);
  ASSERT_EQ(platform.notes.size(), 1u);
  EXPECT_NE(platform.notes[0].find(user_file), std::string::npos);
  box(Element::Gamewait).text = "3";
  game.SaveSettings();
  EXPECT_EQ(DecodeSettings(platform.files.files.at(user_file)).WaitMs, 3);
  EXPECT_FALSE(platform.files.files.count(path));
}

// An unreadable program file moves the settings to the user's folder and is never written. The
// single start-up note names both the unread path and the new file.
TEST_F(SettingsTest, AnUnreadableFileIsLeftAloneAndTheSettingsGoToTheUser) {
  platform.files.unreadable.insert(path);
  game.LoadSettings();
  const std::string user_file = platform.user_data_folder + "/car.dat";
  EXPECT_EQ(game.SettingsPath, user_file);
  ASSERT_EQ(platform.notes.size(), 1u) << "one line at start-up";
  EXPECT_NE(platform.notes[0].find("cannot read " + path), std::string::npos) << platform.notes[0];
  EXPECT_NE(platform.notes[0].find(user_file), std::string::npos) << platform.notes[0];
  box(Element::HighSc).text = "17";
  game.SaveSettings();
  EXPECT_FALSE(platform.files.files.count(path)) << "the record that could not be read was written over";
  EXPECT_EQ(DecodeSettings(platform.files.files.at(user_file)).BestRank, 17);
}

// The user's own car.dat stands in for the unreadable program file when loading: delay 4 and best
// rank 11 come from it.
TEST_F(SettingsTest, TheUsersOwnFileIsReadWhenTheProgramsCannotBe) {
  const std::string user_file = platform.user_data_folder + "/car.dat";
  platform.files.unreadable.insert(path);
  platform.files.files[user_file] = {4, 0, 0, 0, 11, 0, 0, 0, 0, 0};
  game.LoadSettings();
  EXPECT_EQ(box(Element::Gamewait).text, "4");
  EXPECT_EQ(box(Element::HighSc).text, "11");
}

// Nowhere to save: the game still runs, with the settings it could read, and says so once.
TEST_F(SettingsTest, WithNowhereToSaveTheSettingsStayInMemory) {
  // Each case combines which files or folders fail, with user_folder "" meaning no home folder,
  // and note is a piece the single start-up message must contain.
  const struct {
    const char* what;
    bool program_read_only, program_unreadable, user_unreadable, home_read_only;
    const char* user_folder;
    const char* note;
  } cases[] = {
      {"read-only folder and no home", true, false, false, false, "", "no home folder"},
      {"unreadable file and no home", false, true, false, false, "", "cannot read /game/car.dat, so it is left as it is; "
                                                                  "settings stay in memory and are not saved: there is "
                                                                  "no other folder"},
      {"unreadable file here and there", false, true, true, false, "/home/player/.local/share/kelto1",
       "cannot read /home/player/.local/share/kelto1/car.dat"},
      // The folder could not be made, so the settings are not said to be kept there.
      {"read-only folder and a read-only home", true, false, false, true, "/home/player/.local/share/kelto1",
       "cannot make the folder /home/player/.local/share/kelto1"},
  };
  // Each case builds its own machine and game instead of the fixture's, so marks made for one case
  // cannot reach the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessPlatform machine;
    Kelto1 g{machine};
    machine.user_data_folder = c.user_folder;
    machine.files.files[path] = {2, 0, 0, 0, 6, 0, 0, 0, 0, 0};
    if (c.program_read_only) machine.files.read_only_folders.insert("/game");
    if (c.program_unreadable) machine.files.unreadable.insert(path);
    if (c.user_unreadable) machine.files.unreadable.insert(std::string(c.user_folder) + "/car.dat");
    if (c.home_read_only) machine.files.read_only_folders.insert(c.user_folder);
    // A copy of every stored file, compared after SaveSettings, shows that no byte was written
    // anywhere.
    const auto before = machine.files.files;
    g.LoadSettings();
    ASSERT_EQ(machine.notes.size(), 1u);
    EXPECT_NE(machine.notes[0].find("in memory"), std::string::npos) << machine.notes[0];
    EXPECT_NE(machine.notes[0].find(c.note), std::string::npos) << machine.notes[0];
    // Only when the program file is unreadable are its best rank of 6 left unread and the box left
    // at "0".
    EXPECT_EQ(g.window[Element::HighSc].text, c.program_unreadable ? "0" : "6");
    g.window[Element::HighSc].text = "3";
    g.SaveSettings();
    EXPECT_EQ(machine.files.files, before) << "nothing may be written";
    EXPECT_EQ(machine.notes.size(), 1u) << "said once, at start-up";
  }
}

// The page keeps car.dat where the program's is and has no home folder: a file too large
// to be read is named as the reason, and no missing home is.
TEST_F(SettingsTest, AFileTooLargeWithNoOtherFolderSaysItIsTooLarge) {
  // With no home folder, a file of (1 << 20) + 1 = 1048577 bytes, one past the limit the note
  // calls 1 MB, is refused. The note gives the size as the reason and does not mention a home.
  platform.user_data_folder = "";
  file() = Bytes((1u << 20) + 1, 7);
  game.LoadSettings();
  ASSERT_EQ(platform.notes.size(), 1u);
  EXPECT_NE(platform.notes[0].find(path + " is larger than a settings file can be (1 MB)"), std::string::npos)
      << platform.notes[0];
  EXPECT_EQ(platform.notes[0].find("home"), std::string::npos) << platform.notes[0];
  // The oversized file must survive saving at its full length.
  game.SaveSettings();
  EXPECT_EQ(file().size(), (1u << 20) + 1) << "the file was written over";
}

// With no home folder but a writable program folder, the settings stay beside the program without
// any note.
TEST_F(SettingsTest, WithoutAHomeTheSettingsStayBesideAWritableProgram) {
  platform.user_data_folder = "";
  game.LoadSettings();
  EXPECT_EQ(game.SettingsPath, path);
  EXPECT_TRUE(platform.notes.empty());
}

// Tests of the real file store on a temporary folder that is removed again after each test.
class DiskFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes that run at the same time in separate
    // folders.
    dir = std::filesystem::temp_directory_path() / ("kelto1-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
  DiskFileStore store;
};

// After Replace the folder holds only car.dat, so no temporary file is left. Reading a missing
// file gives an empty result rather than empty bytes.
TEST_F(DiskFilesTest, ReplaceSwapsTheWholeFileAndLeavesNoTemporary) {
  const std::string f = (dir / "car.dat").string();
  ASSERT_TRUE(store.CreateEmpty(f));
  EXPECT_EQ(store.Read(f), Bytes{});
  ASSERT_TRUE(store.Replace(f, {1, 2, 3}));
  EXPECT_EQ(store.Read(f), (Bytes{1, 2, 3}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  EXPECT_FALSE(store.Read((dir / "missing").string()));
}

TEST_F(DiskFilesTest, WhatACrashLeftOfASaveIsRemovedAndSavesUnderWayAreNot) {
  // A child that exits at once and is reaped leaves a process id that belongs to no running
  // process, which is how a crashed save is recognised.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string base = (dir / "last.k1r").string();
  // Leftover names follow base + ".saving." + process id + "." + number. Only the one whose
  // process is gone may be removed: the parent's id is still running, this test's own id is live,
  // "notes" is no process id, and best.k1r is another base.
  const std::string crashed = base + ".saving." + std::to_string(gone) + ".4";
  const std::string running = base + ".saving." + std::to_string(::getppid()) + ".0";
  const std::string own = base + ".saving." + std::to_string(::getpid()) + ".1";
  const std::string foreign = base + ".saving.notes";
  const std::string other_file = (dir / "best.k1r").string() + ".saving." + std::to_string(gone) + ".0";
  for (const std::string& f : {crashed, running, own, foreign, other_file, base}) std::ofstream(f) << "x";
  store.RemoveUnfinishedSaves(base);
  EXPECT_FALSE(std::filesystem::exists(crashed));
  for (const std::string& f : {running, own, foreign, other_file, base}) EXPECT_TRUE(std::filesystem::exists(f)) << f;
}

// Every file the game saves, not only the settings and the replays beside them: the
// records table and its copy, the kept replays, the preferences.
TEST_F(DiskFilesTest, WhatACrashLeftOfAnyFileTheGameSavesIsRemovedAtStart) {
  // Repeats the dead-process setup for every kind of file the game saves.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  std::filesystem::create_directories(dir / "records");
  const std::string dead = ".saving." + std::to_string(gone) + ".3";
  const std::string alive = ".saving." + std::to_string(::getppid()) + ".0";
  // Leftovers of the records table, its .bak copy, replays in the records folder and the
  // preferences file, each tagged with the dead id.
  const std::vector<std::string> crashed = {
      (dir / ("records.txt" + dead)).string(), (dir / ("records.txt.bak" + dead)).string(),
      (dir / "records" / ("20261211-063000.k1r" + dead)).string(), (dir / "records" / ("r01.k1r" + dead)).string(),
      (dir / ("kelto1.ini" + dead)).string()};
  // Kept are a leftover of a live process, a finished replay, a name with no base before
  // ".saving", and a leftover of notes.txt, which the game does not save.
  const std::vector<std::string> kept = {(dir / "records" / ("r02.k1r" + alive)).string(),
                                         (dir / "records" / "r03.k1r").string(),
                                         (dir / "records" / ".saving.1.1").string(),
                                         (dir / ("notes.txt" + dead)).string()};
  for (const std::string& f : crashed) std::ofstream(f) << "x";
  for (const std::string& f : kept) std::ofstream(f) << "x";
  // The keeper cleans the records folder and the table's files. Building PreferencesFile is the
  // only other step, so the ini leftover is removed by one of the two.
  RecordsKeeper keeper(store, dir.string(), [] { return std::string(); });
  keeper.RemoveUnfinishedSaves();
  PreferencesFile prefs(store, (dir / "kelto1.ini").string(), {});
  for (const std::string& f : crashed) EXPECT_FALSE(std::filesystem::exists(f)) << f;
  for (const std::string& f : kept) EXPECT_TRUE(std::filesystem::exists(f)) << f;
}

// CreateEmpty on a link whose target is missing fails and does not create the target.
TEST_F(DiskFilesTest, AMissingFileIsNeverMadeThroughADanglingLink) {
  const std::filesystem::path target = dir / "elsewhere.wav";
  std::filesystem::create_symlink(target, dir / "crbit.wav");
  EXPECT_FALSE(store.CreateEmpty((dir / "crbit.wav").string()));
  EXPECT_FALSE(std::filesystem::exists(target));
}

// After a good save of {7,7}, a save that fails part-way must leave those two bytes and no
// temporary file.
TEST_F(DiskFilesTest, FailedSaveKeepsTheOldFile) {
  const std::string f = (dir / "car.dat").string();
  ASSERT_TRUE(store.Replace(f, {7, 7}));
  // A file size limit makes the save fail half-way through writing (root included).
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // SIGXFSZ is ignored because its default action ends the process; ignored, a write past the
  // limit fails with an error instead.
  struct sigaction ignore {}, old_action {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &old_action);
  struct rlimit small = old_limit;
  // A limit of 2 bytes lets the 5-byte save start and then fail, which holds for root too.
  small.rlim_cur = 2;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The limit and the signal action are restored before any check, so a failing check cannot leave
  // them in force.
  const bool saved = store.Replace(f, {9, 9, 9, 9, 9});
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::sigaction(SIGXFSZ, &old_action, nullptr);
  EXPECT_FALSE(saved);
  EXPECT_EQ(store.Read(f), (Bytes{7, 7}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "the temporary file is left behind";
}

// A save in progress elsewhere (another copy of the game quitting at the same moment)
// does not get in the way: every save writes a temporary file of its own.
TEST_F(DiskFilesTest, SavesAtTheSameMomentDoNotShareATemporaryFile) {
  const std::string f = (dir / "car.dat").string();
  // A folder sitting on the plain ".saving" name would block any save that used that fixed
  // temporary name. Replace succeeding shows that it picks a name of its own.
  std::filesystem::create_directories(f + ".saving");  // the one name all copies once used
  ASSERT_TRUE(store.Replace(f, {1}));
  std::filesystem::remove(f + ".saving");
  // Two threads each replace the file 200 times with 300 bytes of their own pattern. Any failure
  // is counted, and a final file mixing 0xAA and 0xBB would mean two saves shared a temporary
  // file.
  const Bytes a(300, 0xAA), b(300, 0xBB);
  std::atomic<int> failed{0};
  auto saver = [&](const Bytes& bytes) {
    // Each thread uses its own store, so a shared store object plays no part in what the test
    // measures.
    DiskFileStore own;
    for (int i = 0; i < 200; ++i) failed += own.Replace(f, bytes) ? 0 : 1;
  };
  std::thread first(saver, std::cref(a)), second(saver, std::cref(b));
  first.join();
  second.join();
  EXPECT_EQ(failed.load(), 0);
  const auto now = store.Read(f);
  ASSERT_TRUE(now);
  EXPECT_TRUE(*now == a || *now == b) << "the saves were mixed";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

// Runs `call` on a thread of its own. A call stuck on the FIFO is freed by opening and
// closing the FIFO's other end until it returns, and counts as not finished.
bool FinishesPromptly(const std::function<void()>& call, const std::string& fifo) {
  // Waits five seconds for the call. After that, opening the FIFO read-write and non-blocking
  // supplies both ends without waiting itself, which releases an open stuck on the FIFO. This is
  // repeated every 50 ms, because the future from std::async would otherwise block in its
  // destructor until the call ends.
  std::future<void> done = std::async(std::launch::async, call);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
  while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  return false;
}

TEST_F(DiskFilesTest, OnlyRegularFilesAreReadAndNothingWaitsForAFifo) {
  const std::string fifo = (dir / "car.dat").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // got starts holding empty bytes and created starts true, so each check can only pass if the
  // call itself sets the value.
  std::optional<Bytes> got{Bytes{}};
  bool created = true;
  EXPECT_TRUE(FinishesPromptly([&] { got = store.Read(fifo); }, fifo)) << "Read waited for a writer";
  EXPECT_FALSE(got);
  EXPECT_TRUE(FinishesPromptly([&] { created = store.CreateEmpty(fifo); }, fifo)) << "CreateEmpty waited for a reader";
  EXPECT_FALSE(created);
  // The FIFO still counts as existing although it cannot be read.
  EXPECT_TRUE(store.Exists(fifo));

  // A folder under a sound file's name is neither read nor created over, yet it exists.
  const std::string folder = (dir / "crsh.wav").string();
  std::filesystem::create_directories(folder);
  EXPECT_FALSE(store.Read(folder));
  EXPECT_FALSE(store.CreateEmpty(folder));
  EXPECT_TRUE(store.Exists(folder));
  EXPECT_FALSE(store.Exists((dir / "missing").string()));
}

// An absolute XDG_DATA_HOME is used with "/kelto1" added; a relative one is ignored in favour of
// ~/.local/share/kelto1. The variable is put back as it was at the end.
TEST_F(DiskFilesTest, UserFolderFollowsXdgDataHome) {
  const char* old = std::getenv("XDG_DATA_HOME");
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(DefaultUserDataFolder(), "/tmp/xdg/kelto1");
  setenv("XDG_DATA_HOME", "relative", 1);
  EXPECT_NE(DefaultUserDataFolder().find("/.local/share/kelto1"), std::string::npos);
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

// A service or a cron job may run the game without HOME: the account's home is used,
// never a folder relative to wherever the game was started.
TEST_F(DiskFilesTest, WithoutHomeTheAccountsHomeDirectoryIsUsed) {
  // For unset, empty and relative HOME alike, the folder comes from the account's home in the
  // password database, and only when that home is absolute; with no such home the result is "". An
  // absolute HOME is used as it is.
  const char* old_home = std::getenv("HOME");
  const char* old_xdg = std::getenv("XDG_DATA_HOME");
  const std::string saved_home = old_home ? old_home : "", saved_xdg = old_xdg ? old_xdg : "";
  unsetenv("XDG_DATA_HOME");
  const passwd* pw = ::getpwuid(::getuid());
  const std::string account = pw && pw->pw_dir && pw->pw_dir[0] == '/' ? pw->pw_dir : "";
  for (const char* home : {static_cast<const char*>(nullptr), "", "relative/home"}) {
    SCOPED_TRACE(home ? home : "(unset)");
    if (home) setenv("HOME", home, 1); else unsetenv("HOME");
    const std::string folder = DefaultUserDataFolder();
    if (account.empty()) {
      EXPECT_EQ(folder, "") << "no home at all must say so, not invent one";
    } else {
      EXPECT_EQ(folder, account + "/.local/share/kelto1");
    }
  }
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(DefaultUserDataFolder(), "/home/someone/.local/share/kelto1");
  if (old_home) setenv("HOME", saved_home.c_str(), 1); else unsetenv("HOME");
  // XDG_DATA_HOME was unset above, so it stays unset when it had no value before.
  if (old_xdg) setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1);
}

// The game itself on real folders: what a player finds in place of car.dat.
class SettingsOnDiskTest : public DiskFilesTest {
 protected:
  // A headless machine whose Files() is a DiskFileStore, so the game reads and writes the
  // temporary folder.
  class DiskMachine : public HeadlessPlatform {
   public:
    FileStore& Files() override { return disk; }
    DiskFileStore disk;
  };
  // Only the program folder is made; the user folder does not exist until the game creates it.
  void SetUp() override {
    DiskFilesTest::SetUp();
    machine.program_folder = (dir / "program").string();
    machine.user_data_folder = (dir / "user").string();
    std::filesystem::create_directories(machine.program_folder);
  }
  std::string program_file() const { return machine.program_folder + "/car.dat"; }
  std::string user_file() const { return machine.user_data_folder + "/car.dat"; }
  // Loads and saves a best rank of 5; the settings must end in the user's folder.
  void ExpectSavedWithTheUser(Kelto1& g) {
    // Exactly one note, naming both the program's car.dat and the user's.
    ASSERT_EQ(machine.notes.size(), 1u);
    EXPECT_NE(machine.notes[0].find(program_file()), std::string::npos) << machine.notes[0];
    EXPECT_NE(machine.notes[0].find(user_file()), std::string::npos) << machine.notes[0];
    g.window[Element::HighSc].text = "5";
    g.SaveSettings();
    const auto saved = machine.disk.Read(user_file());
    ASSERT_TRUE(saved);
    EXPECT_EQ(DecodeSettings(*saved).BestRank, 5);
  }
  DiskMachine machine;
};

// A car.dat far larger than any record (sparse, so it costs no disk) is neither read nor
// written back; the settings go to the user's folder.
TEST_F(SettingsOnDiskTest, AHugeCarDatIsLeftAsItIs) {
  {
    // Ten zero bytes, then a resize to 3ull << 30 = 3221225472 bytes, which stays sparse.
    std::ofstream f(program_file(), std::ios::binary);
    f << std::string(10, '\0');
  }
  std::filesystem::resize_file(program_file(), 3ull << 30);
  Kelto1 g{machine};
  g.LoadSettings();
  ASSERT_FALSE(machine.notes.empty());
  EXPECT_NE(machine.notes[0].find("larger than a settings file can be"), std::string::npos) << machine.notes[0];
  ExpectSavedWithTheUser(g);
  // The huge file keeps its size, so it was not written over.
  EXPECT_EQ(std::filesystem::file_size(program_file()), 3ull << 30);
}

TEST_F(SettingsOnDiskTest, SavesACrashCutShortAreRemovedAtStartUp) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  // Leftovers of car.dat and of both replays, all from the dead process; LoadSettings alone must
  // remove all three.
  std::vector<std::string> left;
  for (const char* name : {"car.dat", "last.k1r", "best.k1r"})
    left.push_back(machine.program_folder + "/" + name + ".saving." + std::to_string(gone) + ".0");
  for (const std::string& f : left) std::ofstream(f) << "half a save";
  Kelto1 g{machine};
  g.LoadSettings();
  for (const std::string& f : left) EXPECT_FALSE(std::filesystem::exists(f)) << f;
}

TEST_F(SettingsOnDiskTest, SomethingUnreadableNamedCarDatIsLeftAsItIs) {
  // make puts something that is not a regular file under the car.dat name, and unchanged checks
  // that it is still there in the same form.
  const struct {
    const char* what;
    std::function<void(const std::string&)> make;
    std::function<bool(const std::string&)> unchanged;
  } cases[] = {
      {"a folder", [](const std::string& p) { std::filesystem::create_directories(p + "/inside"); },
       [](const std::string& p) { return std::filesystem::is_directory(p + "/inside"); }},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       [](const std::string& p) { return std::filesystem::is_fifo(p); }},
      {"a link to nowhere", [](const std::string& p) { std::filesystem::create_symlink("nowhere", p); },
       [](const std::string& p) { return std::filesystem::is_symlink(p) && !std::filesystem::exists(p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The program file, the user folder and the notes are cleared before each case, so each one
    // starts as a first run and yields a single note.
    std::filesystem::remove_all(program_file());
    std::filesystem::remove_all(machine.user_data_folder);
    machine.notes.clear();
    c.make(program_file());
    Kelto1 g{machine};
    // Opening a FIFO can wait for the other end, so loading runs under a time limit.
    EXPECT_TRUE(FinishesPromptly([&] { g.LoadSettings(); }, program_file())) << "start-up waited";
    ExpectSavedWithTheUser(g);
    EXPECT_TRUE(c.unchanged(program_file()));
  }
}

TEST_F(SettingsOnDiskTest, AFileWithoutReadPermissionKeepsItsRecord) {
  // Root can read a file without read permission, so this case cannot show an unreadable file when
  // run as root.
  if (::geteuid() == 0)
    GTEST_SKIP() << "root reads a file without read permission; the folder, FIFO and link cases cover an "
                    "unreadable car.dat";
  { std::ofstream(program_file(), std::ios::binary) << std::string("\x01\0\0\0\x02\0\0\0\0\0", 10); }
  // Permissions are removed after the record is written, so loading cannot read it.
  std::filesystem::permissions(program_file(), std::filesystem::perms::none);
  Kelto1 g{machine};
  g.LoadSettings();
  ExpectSavedWithTheUser(g);
  // Read permission is given back so that the check can confirm the record still holds delay 1 and
  // best rank 2.
  std::filesystem::permissions(program_file(), std::filesystem::perms::owner_read);
  EXPECT_EQ(machine.disk.Read(program_file()), (Bytes{1, 0, 0, 0, 2, 0, 0, 0, 0, 0}));
}

TEST_F(SettingsOnDiskTest, AFifoNamedLikeASoundFileDoesNotHoldUpStartUp) {
  // A FIFO in place of a sound file must be reported with a "cannot read" note and left in place,
  // without holding up LoadSounds.
  const std::string fifo = machine.program_folder + "/crsh.wav";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  Kelto1 g{machine};
  EXPECT_TRUE(FinishesPromptly([&] { g.LoadSounds(); }, fifo));
  bool told = false;
  for (const std::string& note : machine.notes) told |= note.find("cannot read " + fifo) != std::string::npos;
  EXPECT_TRUE(told);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

}  // namespace
}  // namespace kelto1
