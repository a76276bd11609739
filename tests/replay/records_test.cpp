// The records table: its order, the twenty it keeps with their replays, and tables that
// were damaged or written by somebody else.
#include <gtest/gtest.h>

#include "app/race_extras.h"
#include "app/sim_session.h"
#include "headless/headless_platform.h"
#include "replay/records.h"
#include "replay/replay_file.h"

namespace kelto1 {
namespace {

// Builds a record where only rank, places, distance and the replay name vary. The date, vehicle,
// place and frame count stay fixed, so each comparison below turns only on the fields given.
RaceRecord Race(int rank, int places, int64_t distance, std::string replay = "r.k1r") {
  RaceRecord r;
  r.when = "2026-12-11 06:30:00";
  r.vehicle = "MotorBike";
  r.rank = rank;
  r.places = places;
  r.place = "新宿";
  r.distance = distance;
  r.frames = 1000;
  r.replay = std::move(replay);
  return r;
}

// Converts between text and bytes one byte for one byte, with no change of encoding. Tables go
// into the file store this way, and stored replays are read back this way.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A lower rank number wins outright. On an equal rank, more places wins, and after that the longer
// distance wins. Two equal races are each not better than the other, so the order is strict.
TEST(RecordsOrder, RankFirstThenPlacesThenDistance) {
  struct Case {
    RaceRecord a, b;
    bool a_better;
  } cases[] = {
      {Race(3, 1, 10), Race(4, 9, 900), true},    // a better rank beats everything else
      {Race(4, 9, 900), Race(3, 1, 10), false},
      {Race(5, 3, 10), Race(5, 2, 900), true},    // same rank: more places
      {Race(5, 3, 500), Race(5, 3, 499), true},   // same places: further
      {Race(5, 3, 500), Race(5, 3, 500), false},  // equal races: neither is better
  };
  // For example, with Race(5,3,500) against Race(5,3,499), rank 5 and places 3 tie, and 500 > 499
  // makes a better.
  for (const Case& c : cases) {
    EXPECT_EQ(BetterRace(c.a, c.b), c.a_better) << c.a.rank << "/" << c.a.places << "/" << c.a.distance;
  }
}

// The table is sorted best first. Race(7,2,50) equals the entries at 1 and 2, so it goes to index
// 3, behind both. Rank 30 is worse than all four, so it lands at index 4, which is inside the
// table because four entries are fewer than kRecordsKept.
TEST(RecordsOrder, AnEqualRaceGoesBehindTheOlderOnesAndTheTwentyFirstMissesOut) {
  std::vector<RaceRecord> table = {Race(2, 5, 100), Race(7, 2, 50), Race(7, 2, 50), Race(9, 1, 10)};
  EXPECT_EQ(PlaceInTable(table, Race(7, 2, 50)), 3u);  // ties keep the older ahead
  EXPECT_EQ(PlaceInTable(table, Race(1, 1, 1)), 0u);
  EXPECT_EQ(PlaceInTable(table, Race(30, 1, 0)), 4u);
  // With kRecordsKept equal races, an equal race would go behind all of them, past the last kept
  // place, so it is refused. A distance of 301 beats every one of them and takes index 0.
  table.assign(kRecordsKept, Race(10, 3, 300));
  EXPECT_EQ(PlaceInTable(table, Race(10, 3, 300)), std::nullopt);
  EXPECT_EQ(PlaceInTable(table, Race(11, 9, 999)), std::nullopt);
  EXPECT_EQ(PlaceInTable(table, Race(10, 3, 301)), 0u);
}

TEST(RecordsFile, EveryFieldComesBackAsItWasWrittenWhateverTheVehicleIsCalled) {
  RaceRecord odd = Race(1, 40, 7347, "20261211-063000.k1r");
  // The vehicle name holds a tab, a newline, a backslash, a control byte and UTF-8 bytes. The
  // encoder has to escape these so that each record stays on one line and decodes to the same
  // bytes.
  odd.vehicle = "Tab\there\nnew line \\ back\x01slash \xE8\xBB\x8A";
  std::vector<RaceRecord> table = {odd, Race(12, 2, 300, "b.k1r")};
  const std::string text = EncodeRecords(table);
  // Three newlines means the header line plus one line for each of the two records.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << "a field broke its line";
  const DecodedRecords back = DecodeRecords(text);
  // The message after << is built only when the check fails, and the check fails only when
  // problems is non-empty, so front() is valid there.
  EXPECT_TRUE(back.problems.empty()) << back.problems.front();
  ASSERT_EQ(back.table.size(), 2u);
  EXPECT_EQ(back.table[0].vehicle, odd.vehicle);
  EXPECT_EQ(back.table[0].place, odd.place);
  EXPECT_EQ(back.table[0].distance, 7347);
  EXPECT_EQ(back.table[1].replay, "b.k1r");
}

// Each case has a header of format 1 and one good line. A header of format 2 refuses the whole
// text as newer. Each other bad line is dropped with its own problem while the good line is kept.
// The bad lines have a replay leaving the folder, a rank of 0, 31 or -5, an overflowing distance,
// zero frames, a bad date, too few fields, a control byte or unknown escape in the vehicle, a
// missing final newline, or a replay name already used, even in other capitals. "good_.k1r" is a
// different name and is kept.
TEST(RecordsFile, DamagedLinesAreLeftOutWithOneLineEachAndTheRestIsKept) {
  const std::string head = "kelto1 records 1\n";
  const std::string good = "2026-12-11 06:30:00\tCar\t5\t2\tX\t300\t1000\tgood.k1r\n";
  struct Case {
    std::string text;
    size_t kept;
    std::string problem;  // part of the first problem's line
  } cases[] = {
      {"", 0, "not a records table"},
      {"kelto1 records 2\n" + good, 0, "newer"},
      {head + good, 1, ""},
      {head + good + "2026-12-11 06:30:00\tCar\t5\t2\tX\t300\t1000\t../car.dat\n", 1, "outside the records folder"},
      {head + good + "2026-12-11 06:30:00\tCar\t5\t2\tX\t300\t1000\t/etc/passwd.k1r\n", 1, "outside"},
      {head + good + "2026-12-11 06:30:00\tCar\t0\t2\tX\t300\t1000\tb.k1r\n", 1, "rank"},
      {head + good + "2026-12-11 06:30:00\tCar\t31\t2\tX\t300\t1000\tb.k1r\n", 1, "rank"},
      {head + good + "2026-12-11 06:30:00\tCar\t-5\t2\tX\t300\t1000\tb.k1r\n", 1, "rank"},
      {head + good + "2026-12-11 06:30:00\tCar\t5\t2\tX\t99999999999999999999\t1000\tb.k1r\n", 1, "distance"},
      {head + good + "2026-12-11 06:30:00\tCar\t5\t2\tX\t300\t0\tb.k1r\n", 1, "race length"},
      {head + good + "yesterday\tCar\t5\t2\tX\t300\t1000\tb.k1r\n", 1, "date"},
      {head + good + "2026-12-11 06:30:00\tCar\t5\t2\tX\t300\n", 1, "fields"},
      {head + good + "2026-12-11 06:30:00\tCa\x01r\t5\t2\tX\t300\t1000\tb.k1r\n", 1, "vehicle"},
      {head + good + "2026-12-11 06:30:00\tCa\\qr\t5\t2\tX\t300\t1000\tb.k1r\n", 1, "vehicle"},
      {head + good + good, 1, "names a replay that an earlier line names"},
      {head + good + "2026-12-11 06:30:00\tCar\t5\t2\tX\t300\t1000\tGOOD.k1r\n", 1,
       "names a replay that an earlier line names"},
      {head + good + "2026-12-11 06:30:00\tCar\t5\t2\tX\t300\t1000\tgOOd.k1r\n", 1,
       "names a replay that an earlier line names"},
      {head + good + "2026-12-11 06:30:00\tCar\t5\t2\tX\t300\t1000\tgood_.k1r\n", 2, ""},
      {head + good + "2026-12-11 06:30:00\tCar\t5\t2\tX\t300\t1000\tb.k1r", 1, "ends inside"},
  };
  // Each case checks the number kept and checks that the first problem contains the expected
  // words.
  for (const Case& c : cases) {
    const DecodedRecords out = DecodeRecords(c.text);
    EXPECT_EQ(out.table.size(), c.kept) << c.text;
    if (c.problem.empty()) {
      EXPECT_TRUE(out.problems.empty()) << c.text;
    } else {
      ASSERT_FALSE(out.problems.empty()) << c.text;
      EXPECT_NE(out.problems.front().find(c.problem), std::string::npos) << out.problems.front();
    }
  }
  // A table longer than twenty keeps the best twenty, in order.
  std::string many = head;
  // These are 25 lines of ranks 30 down to 6, each with its own replay r0 to r24. Sorted best
  // first, ranks 6 to 25 are kept. Ranks 26 to 30 are dropped and reported as problems.
  for (int i = 0; i < 25; ++i)
    many += "2026-12-11 06:30:00\tCar\t" + std::to_string(30 - i) + "\t1\tX\t0\t10\tr" + std::to_string(i) + ".k1r\n";
  const DecodedRecords out = DecodeRecords(many);
  ASSERT_EQ(out.table.size(), kRecordsKept);
  EXPECT_EQ(out.table.front().rank, 6);
  EXPECT_EQ(out.table.back().rank, 25);
  EXPECT_FALSE(out.problems.empty());
}

// kelto1 --records writes the table to a terminal: what a hand-edited line holds that a
// terminal would act on (controls of two bytes, the marks that turn a line round, bytes
// that are no UTF-8) is written out as the title's notice writes it.
TEST(RecordsFile, TheListingWritesOutWhatATerminalWouldActOn) {
  MemoryFileStore files;
  // The literal is split after \x9B so that the hex escape does not swallow the 2 that follows.
  // The vehicle holds U+009B before "2J", and the place holds U+202E and a lone 0xFF byte.
  const std::string table = "kelto1 records 1\n2026-12-11 06:30:00\tCar\xC2\x9B" "2J\t5\t2\tX\xE2\x80\xAEtxt.exe \xFF\t300\t10\ta.k1r\n";
  files.Replace("/game/records.txt", std::vector<uint8_t>(table.begin(), table.end()));
  testing::internal::CaptureStdout();
  PrintRecords(files, "/game", "/home/p");
  const std::string shown = testing::internal::GetCapturedStdout();
  EXPECT_EQ(shown.find("\xC2\x9B"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("\xE2\x80\xAE"), std::string::npos) << shown;
  EXPECT_EQ(shown.find('\xFF'), std::string::npos) << shown;
  EXPECT_NE(shown.find("Car\\u009B2J / X\\u202Etxt.exe \\xFF / records/a.k1r\n"), std::string::npos) << shown;
  // Newlines, including an empty line, are passed through as they are.
  EXPECT_EQ(EscapedLines("a\n\nb\n"), "a\n\nb\n");
}

// Keeper works on the in-memory store under /data, and its clock gives a later second on each call
// (06:30:10, 06:30:11, …). Enter enters a one-place race of the given rank, with replay bytes that
// name that rank, and collects every note.
class RecordsKeeperTest : public ::testing::Test {
 protected:
  RecordsKeeper Keeper() {
    return RecordsKeeper(files, "/data", [this] { return "2026-12-11 06:30:" + std::to_string(10 + clock++); });
  }
  std::optional<size_t> Enter(RecordsKeeper& keeper, int rank) {
    return keeper.Enter(Race(rank, 1, 0), Bytes("race of rank " + std::to_string(rank)),
                        [this](const std::string& line) { notes.push_back(line); });
  }
  MemoryFileStore files;
  int clock = 0;
  std::vector<std::string> notes;
};

TEST_F(RecordsKeeperTest, TheTableKeepsTwentyAndARaceThatFallsOutTakesItsReplayWithIt) {
  RecordsKeeper keeper = Keeper();
  // Twenty entries of ranks 30 down to 11 fill the table, so rank 30 sits at the back.
  for (int rank = 30; rank >= 11; --rank) ASSERT_TRUE(Enter(keeper, rank));
  DecodedRecords table = keeper.Load();
  ASSERT_EQ(table.table.size(), 20u);
  const std::string worst = keeper.replay_path(table.table.back().replay);
  EXPECT_EQ(Text(*files.Read(worst)), "race of rank 30");

  // Not good enough: nothing is written.
  const auto before = files.files;
  EXPECT_EQ(Enter(keeper, 30), std::nullopt);
  EXPECT_EQ(files.files, before);

  // A better race pushes the worst out, and its replay goes with it.
  EXPECT_EQ(Enter(keeper, 1), 0u);
  table = keeper.Load();
  ASSERT_EQ(table.table.size(), 20u);
  EXPECT_EQ(table.table.front().rank, 1);
  EXPECT_EQ(table.table.back().rank, 29);
  EXPECT_FALSE(files.Exists(worst));
  EXPECT_EQ(Text(*files.Read(keeper.replay_path(table.table.front().replay))), "race of rank 1");
  size_t replays = 0;
  // rfind with position 0 is a starts-with test. The count must be exactly one replay file per
  // kept race, with no file left over from rank 30.
  for (const auto& [path, bytes] : files.files) replays += path.rfind("/data/records/", 0) == 0;
  EXPECT_EQ(replays, 20u);
  EXPECT_TRUE(notes.empty());
}

// Files as Windows keeps them: a name is the same file in capitals or small letters.
class CaseBlindFileStore final : public MemoryFileStore {
 public:
  // Only ASCII A to Z are lowered, and every other byte, including UTF-8, stays as it is. Each
  // access folds the path, so "R01.k1r" and "r01.k1r" reach one stored file.
  static std::string Folded(std::string path) {
    for (char& c : path) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return path;
  }
  std::optional<std::vector<uint8_t>> Read(const std::string& path) override { return MemoryFileStore::Read(Folded(path)); }
  bool Exists(const std::string& path) override { return MemoryFileStore::Exists(Folded(path)); }
  bool Replace(const std::string& path, const std::vector<uint8_t>& bytes) override {
    return MemoryFileStore::Replace(Folded(path), bytes);
  }
  bool Remove(const std::string& path) override { return MemoryFileStore::Remove(Folded(path)); }
};

// A hand-edited table naming one replay twice, in capitals and in small letters: the
// second line is left out, and the replay stays while the race that names it does.
TEST(RecordsKeeper, AReplayNamedTwiceInOtherLettersIsNotDeletedWhenOneLineFallsOut) {
  CaseBlindFileStore files;
  // This writes twenty lines: rank 1 naming r01.k1r, ranks 2 to 19 naming q2 to q19, and rank 30
  // naming R01.k1r. The last line is left out as a repeat of the first name, so 19 load.
  std::string table = "kelto1 records 1\n2026-12-11 06:30:00\tCar\t1\t9\tX\t300\t1000\tr01.k1r\n";
  for (int i = 2; i <= 19; ++i)
    table += "2026-12-11 06:30:00\tCar\t" + std::to_string(i) + "\t1\tX\t0\t10\tq" + std::to_string(i) + ".k1r\n";
  table += "2026-12-11 06:30:00\tCar\t30\t1\tX\t0\t10\tR01.k1r\n";
  files.Replace("/data/records.txt", Bytes(table));
  files.Replace("/data/records/r01.k1r", Bytes("the best race"));
  RecordsKeeper keeper(files, "/data", [] { return std::string("2026-12-12 06:30:00"); });
  EXPECT_EQ(keeper.Load().table.size(), 19u);
  std::vector<std::string> notes;
  // The rank-2 race fills the twentieth place. The left-out line's replay is the same file as the
  // rank-1 race's, so that file must still hold the best race afterwards.
  ASSERT_TRUE(keeper.Enter(Race(2, 5, 0), Bytes("a new race"), [&](const std::string& l) { notes.push_back(l); }));
  EXPECT_EQ(Text(*files.Read("/data/records/r01.k1r")), "the best race");
  EXPECT_EQ(keeper.Load().table.front().replay, "r01.k1r");
  // The table as it was is kept beside it, with the line that was left out.
  EXPECT_EQ(Text(*files.Read("/data/records.txt.bak")), table);
}

TEST_F(RecordsKeeperTest, ADamagedTableIsCopiedBeforeItIsWrittenAndAnUnreadableOneIsLeftAlone) {
  RecordsKeeper keeper = Keeper();
  // One good rank-5 line is followed by a line that cannot be read. Rank 9 therefore goes to index
  // 1, the damaged text is copied to .bak, one note names the copy, and two races remain.
  const std::string damaged =
      "kelto1 records 1\n2026-12-11 06:30:00\tCar\t5\t2\tX\t300\t1000\tgood.k1r\nnot a line\n";
  files.files["/data/records.txt"] = Bytes(damaged);
  EXPECT_EQ(Enter(keeper, 9), 1u);
  EXPECT_EQ(Text(files.files["/data/records.txt.bak"]), damaged);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("records.txt.bak"), std::string::npos) << notes[0];
  EXPECT_EQ(keeper.Load().table.size(), 2u);

  // Once the table cannot be read at all, Enter refuses, leaves every file unchanged and says so
  // in its last note.
  files.unreadable.insert("/data/records.txt");
  const auto before = files.files;
  EXPECT_EQ(Enter(keeper, 1), std::nullopt);
  EXPECT_EQ(files.files, before);
  EXPECT_NE(notes.back().find("left as it is"), std::string::npos) << notes.back();
}

TEST_F(RecordsKeeperTest, ATableThatCannotBeSavedLeavesNoStrayReplay) {
  RecordsKeeper keeper = Keeper();
  // With /data read-only, Enter fails. The store must then end up empty, with no replay written
  // ahead of the table, and there must be exactly one note.
  files.read_only_folders.insert("/data");
  EXPECT_EQ(Enter(keeper, 3), std::nullopt);
  // Any file at all is a failure, and each one is reported by its path.
  for (const auto& [path, bytes] : files.files) ADD_FAILURE() << "left behind: " << path;
  ASSERT_EQ(notes.size(), 1u);
}

// A whole race on the headless machine: wrecked flat out on the motorbike, it is entered
// with its replay; a race left with Escape is not.
TEST(RecordsOfRaces, ADecidedRaceIsEnteredWithItsReplayAndAnAbandonedOneIsNot) {
  // The loop runs twice: once the race is decided, and once Escape is held from frame 300.
  for (bool escape : {false, true}) {
    SimSession s;
    s.StartProgram();
    RecordsKeeper keeper(s.platform().files, "/data", [] { return std::string("2026-12-11 06:30:00"); });
    s.game().recorder.set_records(&keeper);
    s.game().window[Element::CarSel].text = "MotorBike";
    // This is called every frame. It releases everything and then holds Alt throughout.
    s.keys_for_frame = [&](long frame, HeadlessPlatform& p) {
      p.ReleaseAll();
      p.Hold(vk::kMenu);
      if (escape && frame == 300) p.Hold(vk::kEscape);
    };
    const long frames = s.RunRace(0);
    const DecodedRecords table = keeper.Load();
    if (escape) {
      EXPECT_TRUE(table.table.empty());
      continue;
    }
    ASSERT_EQ(table.table.size(), 1u);
    const RaceRecord& r = table.table[0];
    EXPECT_EQ(r.vehicle, "MotorBike");
    // The record must match the game's own readouts at the end. Its replay, read back from the
    // records folder, must equal the recorder's last file byte for byte.
    EXPECT_EQ(r.frames, static_cast<uint32_t>(frames));
    EXPECT_EQ(std::to_string(r.rank), s.game().window[Element::Rank].text);
    EXPECT_EQ(r.place, s.game().window[Element::CityDisp].text);
    EXPECT_GT(r.distance, 0);
    const auto replay = s.platform().files.Read(keeper.replay_path(r.replay));
    ASSERT_TRUE(replay);
    EXPECT_EQ(*replay, s.game().recorder.last_file());
  }
}

}  // namespace
}  // namespace kelto1
