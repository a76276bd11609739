// The board's parts: the verifier's own race of a replay (and its categories), the result
// line, the challenge's generator arithmetic and calendar, names and keys, and the store's
// queue with its leases.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "app/sim_session.h"
#include "board/board.h"
#include "board/challenge.h"
#include "board/identity.h"
#include "board/verify_race.h"
#include "replay/replay_file.h"
#include "shell/rng.h"

namespace kelto1::board {
namespace {

// A race on the simulated machine, recorded: held Alt for `frames` frames, then nothing
// until the race is decided (the time runs out).
std::vector<uint8_t> RecordRace(const std::string& car, long frames, const std::string& delay = "",
                                std::optional<uint32_t> random = std::nullopt, long max_frames = 0) {
  SimSession session;
  session.SetDemo({DemoStep{static_cast<int>(frames), {vk::kMenu}}});
  session.StartProgram();
  session.game().window[Element::CarSel].text = car;
  if (!delay.empty()) session.game().window[Element::Gamewait].text = delay;
  if (random) session.game().random.set_state(*random);
  session.RunRace(max_frames);
  return session.game().recorder.last_file();
}

TEST(BoardVerifier, RacesAReplayAgainAndReportsItsOwnRace) {
  const std::vector<uint8_t> file = RecordRace("MotorBike", 600);
  const Verdict v = VerifyReplay(file);
  ASSERT_TRUE(v.accepted) << v.reason;
  EXPECT_EQ(v.vehicle, "MotorBike");
  EXPECT_GE(v.rank, 1);
  EXPECT_LE(v.rank, 30);
  EXPECT_GT(v.distance, 0);
  EXPECT_GE(v.places, 1);
  EXPECT_FALSE(v.place.empty());
  EXPECT_EQ(v.delay_ms, 0);
  EXPECT_TRUE(v.fresh_start);
  EXPECT_EQ(v.random, Random::kStartState);
  std::string error;
  EXPECT_EQ(v.frames, DecodeReplay(file, error)->frames);
}

// The figures below come from the verifier's own race even where it refuses the replay
// (here: races cut short, which it refuses as not finished), so short races show them.
TEST(BoardVerifier, TheVehicleIsTheOneTheTextDrives) {
  // Any text but the named types drives the open two-seater.
  EXPECT_EQ(VerifyReplay(RecordRace("Something else", 10, "", std::nullopt, 50)).vehicle, "RoadStar");
  EXPECT_EQ(VerifyReplay(RecordRace("Track", 10, "", std::nullopt, 50)).vehicle, "Track");
}

TEST(BoardVerifier, ASlowedRaceReportsItsDelay) {
  const Verdict v = VerifyReplay(RecordRace("RacingCar", 10, "7", std::nullopt, 50));
  EXPECT_EQ(v.delay_ms, 7);
  EXPECT_EQ(VerifyReplay(RecordRace("RacingCar", 10, "", std::nullopt, 50)).delay_ms, 0);
}

TEST(BoardVerifier, AMovedGeneratorIsStillAFreshStartAnotherValueIsNot) {
  const Verdict moved = VerifyReplay(RecordRace("RacingCar", 10, "", 1234567u, 50));
  EXPECT_TRUE(moved.fresh_start) << moved.reason;
  EXPECT_EQ(moved.random, 1234567u);
  // A second race of the same game starts where the first left its traffic: not fresh.
  SimSession session;
  session.SetDemo({DemoStep{10, {vk::kMenu}}});
  session.StartProgram();
  session.RunRace(0);
  session.RunRace(50);
  const Verdict second = VerifyReplay(session.game().recorder.last_file());
  EXPECT_EQ(second.frames, 50u) << second.reason;
  EXPECT_FALSE(second.fresh_start);
}

TEST(BoardVerifier, RefusesWhatItDidNotRaceToTheEnd) {
  EXPECT_EQ(VerifyReplay({}).reason, "the replay is empty");
  EXPECT_NE(VerifyReplay(std::vector<uint8_t>(kMaxReplayBytes + 1, 'K')).reason.find("64 KiB"), std::string::npos);
  // Stopped before the race was decided.
  const Verdict cut = VerifyReplay(RecordRace("RacingCar", 10, "", std::nullopt, 300));
  EXPECT_FALSE(cut.accepted);
  EXPECT_NE(cut.reason.find("did not finish"), std::string::npos) << cut.reason;
  // The claimed end is not the race's.
  std::string error;
  Replay r = *DecodeReplay(RecordRace("RacingCar", 10, "", std::nullopt, 200), error);
  r.state_hash ^= 1;
  const Verdict edited = VerifyReplay(EncodeReplay(r));
  EXPECT_FALSE(edited.accepted);
  EXPECT_EQ(edited.reason, "diverged at frame 200");
}

TEST(BoardVerdict, TheResultLineKeepsEveryField) {
  Verdict v;
  v.accepted = false;
  v.reason = "diverged at frame 100 (see = and %)";
  v.vehicle = "RoadStar";
  v.rank = 12;
  v.places = 4;
  v.place = "鍋屋横丁";
  v.distance = 1234567890123;
  v.frames = 7200;
  v.delay_ms = 3;
  v.game_version = "1.5.0";
  v.random = 0xABCDEF;
  v.fresh_start = true;
  v.diverged_frame = 100;
  const auto back = DecodeVerdict(EncodeVerdict(v));
  ASSERT_TRUE(back);
  EXPECT_EQ(EncodeVerdict(*back), EncodeVerdict(v));
  EXPECT_EQ(back->place, v.place);
  EXPECT_EQ(back->reason, v.reason);
  for (const char* bad : {"", "verdict=maybe", "verdict=refused rank=1", "verdict=accepted rank=0 places=1",
                          "verdict=refused reason=x rank=1 places=1 distance=1 frames=1 delay=0 rules=1 random=1 "
                          "fresh_start=0 diverged=%zz"})
    EXPECT_FALSE(DecodeVerdict(bad)) << bad;
}

TEST(BoardChallenge, TheGeneratorJumpsAsItSteps) {
  Random r;
  uint64_t drawn = 0;
  for (uint64_t n : {0ull, 1ull, 2ull, 1000ull, 123457ull}) {
    while (drawn < n) r.Next(), ++drawn;
    EXPECT_EQ(AdvanceGenerator(Random::kStartState, n), r.state()) << n;
  }
  // The generator passes every state: 2^24 draws come back to the start.
  EXPECT_EQ(AdvanceGenerator(Random::kStartState, 1u << 24), Random::kStartState);
  EXPECT_NE(AdvanceGenerator(Random::kStartState, 1u << 23), Random::kStartState);
}

TEST(BoardChallenge, EachDayHasItsOwnStartAndVehicle) {
  const Challenge a = ChallengeOf("2026-12-12"), b = ChallengeOf("2026-12-13");
  EXPECT_EQ(a.state, AdvanceGenerator(Random::kStartState, a.position));
  EXPECT_EQ(ChallengeOf("2026-12-12").state, a.state);
  EXPECT_NE(a.position, b.position);
  EXPECT_LT(a.position, 1u << 24);
}

TEST(BoardCalendar, DaysAndIsoWeeks) {
  struct Case {
    const char* day;
    const char* week;
  } cases[] = {{"2026-12-12", "2026-W50"}, {"2021-01-03", "2020-W53"}, {"2024-12-30", "2025-W01"},
               {"2026-01-01", "2026-W01"}};
  for (const Case& c : cases) {
    EXPECT_EQ(DayOf(DayStartMs(c.day) + 86399999), c.day);
    EXPECT_EQ(WeekOf(DayStartMs(c.day)), c.week) << c.day;
  }
  for (const char* bad : {"2026-02-30", "2026-13-01", "2026-1-01", "20261201xx", "x026-01-01", ""})
    EXPECT_FALSE(IsDay(bad)) << bad;
  EXPECT_TRUE(IsDay("2024-02-29"));
}

TEST(BoardFacts, RealTimeOfflineAndTheChallenge) {
  Verdict v;
  v.frames = 6000;  // 100 s at 60 frames a second
  const int64_t at = DayStartMs("2026-12-12") + 3600000;
  EXPECT_TRUE(DecideFacts(v, at, std::nullopt, 0.02).offline);
  EXPECT_FALSE(DecideFacts(v, at, std::nullopt, 0.02).realtime);
  EXPECT_TRUE(DecideFacts(v, at, at - 98000, 0.02).realtime);   // 2 % under: allowed
  EXPECT_FALSE(DecideFacts(v, at, at - 97000, 0.02).realtime);  // too quick for the frames
  EXPECT_FALSE(DecideFacts(v, at, at - 97000, 0.02).offline);
  const Challenge c = ChallengeOf("2026-12-12");
  v.random = c.state;
  v.vehicle = c.vehicle;
  v.fresh_start = true;
  EXPECT_EQ(DecideFacts(v, at, std::nullopt, 0.02).challenge_day, "2026-12-12");
  // The ticket tells the day the race started.
  EXPECT_EQ(DecideFacts(v, at + 86400000, at, 0.02).challenge_day, "2026-12-12");
  for (auto change : {+[](Verdict& x) { x.fresh_start = false; }, +[](Verdict& x) { x.delay_ms = 1; },
                      +[](Verdict& x) { x.random ^= 1; }, +[](Verdict& x) { x.vehicle = "Track"; }}) {
    Verdict w = v;
    change(w);
    EXPECT_EQ(DecideFacts(w, at, std::nullopt, 0.02).challenge_day, "");
  }
}

TEST(BoardIdentity, NamesAfterNormalisation) {
  ASSERT_TRUE(StartCrypto());
  struct Case {
    const char* typed;
    const char* name;  // nullptr: refused
    const char* key;
  } cases[] = {
      {"Tester", "Tester", "tester"},
      {"Ｔｅｓｔｅｒ", "Tester", "tester"},  // full width, as a phone may type it
      {"鈴木 2", "鈴木 2", "鈴木 2"},
      {"sixteen chars ok", "sixteen chars ok", "sixteen chars ok"},
      {"seventeen chars x", nullptr, nullptr},
      {"", nullptr, nullptr},
      {" lead", nullptr, nullptr},
      {"two  spaces", nullptr, nullptr},
      {"tab\there", nullptr, nullptr},
      {"zero\u200Bwidth", nullptr, nullptr},
      {"bad \xC3\x28", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    std::string why;
    const auto n = CheckDisplayName(c.typed, why);
    if (!c.name) {
      EXPECT_FALSE(n) << c.typed;
      EXPECT_FALSE(why.empty());
      continue;
    }
    ASSERT_TRUE(n) << c.typed << ": " << why;
    EXPECT_EQ(n->name, c.name);
    EXPECT_EQ(n->key, c.key);
  }
}

TEST(BoardIdentity, KeysAreRandomAndOnlyTheirHashIsKept) {
  ASSERT_TRUE(StartCrypto());
  const std::string a = NewPlayerKey(), b = NewPlayerKey();
  EXPECT_EQ(a.size(), 64u);
  EXPECT_NE(a, b);
  ASSERT_TRUE(HashPlayerKey(a));
  EXPECT_NE(*HashPlayerKey(a), a);
  EXPECT_NE(*HashPlayerKey(a), *HashPlayerKey(b));
  EXPECT_TRUE(SameHash(*HashPlayerKey(a), *HashPlayerKey(a)));
  std::string upper = a;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  for (const std::string& bad : {a.substr(1), a + "0", std::string(64, 'g'), upper == a ? std::string() : upper})
    EXPECT_FALSE(HashPlayerKey(bad)) << bad;
}

class BoardStore : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() / ("kelto1-store-" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(path_);
    std::string error;
    store_ = OpenStore("sqlite:" + path_.string(), error);
    ASSERT_TRUE(store_) << error;
    player_ = *store_->CreatePlayer("hash", "P", "p", 1);
  }
  void TearDown() override {
    store_.reset();
    for (const char* tail : {"", "-wal", "-shm"}) std::filesystem::remove(path_.string() + tail);
  }
  SubmitResult Send(const std::string& id, size_t limit = 100) {
    return store_->Submit({id, id + std::string(48, '0'), player_.id, {1, 2, 3}, 1000, std::nullopt}, limit);
  }
  Verdict Accepted(int rank) {
    Verdict v;
    v.accepted = true;
    v.vehicle = "RacingCar";
    v.rank = rank;
    v.places = 1;
    v.frames = 100;
    return v;
  }
  std::filesystem::path path_;
  std::unique_ptr<Store> store_;
  Player player_;
};

TEST_F(BoardStore, MigrationsRunOnceAndAgainNothing) {
  const int version = store_->SchemaVersion();
  EXPECT_GE(version, 1);
  EXPECT_EQ(store_->Migrate(), version);
  std::string error;
  EXPECT_FALSE(OpenStore("mysql://localhost/board", error)) << "a store no board here has";
  EXPECT_FALSE(error.empty());
}

TEST_F(BoardStore, AJobIsLeasedFinishedOnceAndClaimedAgainWhenItsLeaseRunsOut) {
  ASSERT_EQ(Send("aaaaaaaaaaaaaaaa").kind, SubmitResult::Kind::Queued);
  EXPECT_EQ(Send("aaaaaaaaaaaaaaaa").kind, SubmitResult::Kind::Existing);
  auto job = store_->ClaimJob("one", 10000, 5000);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->attempts, 1);
  EXPECT_FALSE(store_->ClaimJob("two", 14999, 5000));  // its lease holds
  EXPECT_TRUE(store_->ExtendLease(job->submission_id, "one", 20000));
  EXPECT_FALSE(store_->ClaimJob("two", 19999, 5000));  // renewed
  auto again = store_->ClaimJob("two", 20000, 5000);    // run out: the first owner died
  ASSERT_TRUE(again);
  EXPECT_EQ(again->attempts, 2);
  EXPECT_FALSE(store_->ExtendLease(job->submission_id, "one", 30000));
  EntryFacts facts;
  EXPECT_FALSE(store_->FinishJob(job->submission_id, "one", Accepted(5), facts, 1));  // no longer its job
  EXPECT_TRUE(store_->FinishJob(job->submission_id, "two", Accepted(5), facts, 1));
  EXPECT_FALSE(store_->FinishJob(job->submission_id, "two", Accepted(5), facts, 1));
  EXPECT_EQ(store_->QueueDepth(), 0u);
  EXPECT_EQ(store_->AllEntries().size(), 1u);
  EXPECT_EQ(store_->GetSubmission(job->submission_id)->state, "accepted");
}

TEST_F(BoardStore, TheQueueIsBoundedAndTablesAreInOrder) {
  ASSERT_EQ(Send("1111111111111111", 2).kind, SubmitResult::Kind::Queued);
  ASSERT_EQ(Send("2222222222222222", 2).kind, SubmitResult::Kind::Queued);
  EXPECT_EQ(Send("3333333333333333", 2).kind, SubmitResult::Kind::QueueFull);
  EntryFacts facts;
  int rank = 20;
  while (auto job = store_->ClaimJob("w", 1, 5000)) store_->FinishJob(job->submission_id, "w", Accepted(rank--), facts, 1);
  TableQuery q;
  const auto table = store_->Table(q);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].rank, 19);  // the better rank first
  EXPECT_EQ(table[0].position, 1);
  EXPECT_EQ(store_->PositionIn(q, table[1].id), 2);
  EXPECT_EQ(store_->BestOf(q, player_.id)->rank, 19);
  EXPECT_TRUE(store_->SetHidden(table[0].submission_id, true));
  EXPECT_EQ(store_->TableSize(q), 1);
  q.table = "slowed";
  EXPECT_EQ(store_->TableSize(q), 0);
}

}  // namespace
}  // namespace kelto1::board
