// What every store of the board must do, run on SQLite always and on PostgreSQL when the
// test is given one (KELTO1_TEST_POSTGRES, set by store_contract_pg.sh): the same cases
// for both, so that a board moved from one to the other behaves the same.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "board/store.h"

namespace kelto1::board {
namespace {

std::string StoreUrl(const std::string& kind) {
  if (kind == "sqlite") {
    static int counter = 0;
    const auto path = std::filesystem::temp_directory_path() /
                      ("kelto1-store-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".db");
    std::filesystem::remove(path);
    return "sqlite:" + path.string();
  }
  const char* url = std::getenv("KELTO1_TEST_POSTGRES");
  return url ? url : "";
}

class StoreContract : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    url_ = StoreUrl(GetParam());
    if (url_.empty()) GTEST_SKIP() << "no PostgreSQL given (KELTO1_TEST_POSTGRES)";
    if (GetParam() == "postgresql") ResetPostgres();
    std::string error;
    store_ = OpenStore(url_, error);
    ASSERT_TRUE(store_) << error;
  }
  void TearDown() override {
    store_.reset();
    if (GetParam() == "sqlite" && !url_.empty()) {
      const std::string path = url_.substr(7);
      for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    }
  }

  // Drops every table of the test database through psql, so the migrations run anew.
  void ResetPostgres() {
    const std::string command =
        "psql -q -X -v ON_ERROR_STOP=1 '" + url_ +
        "' -c 'DROP SCHEMA public CASCADE; CREATE SCHEMA public;' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "could not empty " << url_;
  }

  Player NewPlayer(const std::string& name) {
    auto p = store_->CreatePlayer("hash-" + name, name, name, 1000);
    EXPECT_TRUE(p);
    return p.value_or(Player{});
  }

  NewSubmission Race(const std::string& tag, int64_t player, int64_t received = 2000) {
    NewSubmission s;
    s.sha256 = std::string(64 - tag.size(), '0') + tag;
    s.id = s.sha256.substr(48);
    s.player_id = player;
    s.replay = {'K', '1', 'R', 'P', static_cast<uint8_t>(tag.size())};
    s.received_ms = received;
    return s;
  }

  static Verdict Accepted(const std::string& vehicle, int rank, int places, int64_t distance, int delay = 0) {
    Verdict v;
    v.accepted = true;
    v.vehicle = vehicle;
    v.rank = rank;
    v.places = places;
    v.place = "SOMEWHERE";
    v.distance = distance;
    v.frames = 3600;
    v.delay_ms = delay;
    v.game_version = "test";
    return v;
  }

  static EntryFacts Facts(const std::string& day = "2026-12-12") {
    EntryFacts f;
    f.day = day;
    f.week = "2026-W50";
    f.offline = true;
    return f;
  }

  // Submits, claims and finishes one race with the verdict given.
  std::string Enter(const std::string& tag, int64_t player, const Verdict& v, const EntryFacts& f = Facts()) {
    const auto r = store_->Submit(Race(tag, player), 100);
    EXPECT_EQ(r.kind, SubmitResult::Kind::Queued);
    auto job = store_->ClaimJob("v", 5000, 60000);
    EXPECT_TRUE(job);
    EXPECT_TRUE(store_->FinishJob(job->submission_id, "v", v, f, 6000));
    return r.id;
  }

  std::string url_;
  std::unique_ptr<Store> store_;
};

TEST_P(StoreContract, MigrationsRunOnceAndAgainChangeNothing) {
  const int version = store_->SchemaVersion();
  EXPECT_GE(version, 1);
  EXPECT_EQ(store_->Migrate(), version);
  std::string error;
  auto second = OpenStore(url_, error);  // another process opening the same store
  ASSERT_TRUE(second) << error;
  EXPECT_EQ(second->SchemaVersion(), version);
}

TEST_P(StoreContract, PlayersHaveUniqueNamesAndAreFoundByTheirKeyOnly) {
  const Player ann = NewPlayer("ann");
  EXPECT_FALSE(store_->CreatePlayer("another-hash", "ann", "ann", 1000)) << "a name taken twice";
  const Player bob = NewPlayer("bob");
  EXPECT_NE(ann.id, bob.id);
  auto found = store_->PlayerByKeyHash("hash-ann");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, ann.id);
  EXPECT_FALSE(store_->PlayerByKeyHash("hash-nobody"));
  EXPECT_FALSE(store_->RenamePlayer(bob.id, "ann", "ann")) << "renamed onto a taken name";
  EXPECT_TRUE(store_->RenamePlayer(bob.id, "Bobby", "bobby"));
  EXPECT_EQ(store_->PlayerByName("bobby")->id, bob.id);
  EXPECT_TRUE(store_->SetBanned(bob.id, true));
  EXPECT_TRUE(store_->PlayerByKeyHash("hash-bob")->banned);
}

TEST_P(StoreContract, ATicketIsTakenOnce) {
  store_->AddTicket("nonce-1", 12345);
  EXPECT_EQ(store_->TakeTicket("nonce-1"), 12345);
  EXPECT_FALSE(store_->TakeTicket("nonce-1"));
  EXPECT_FALSE(store_->TakeTicket("never-issued"));
}

TEST_P(StoreContract, TheSameReplayIsOneSubmissionAndAFullQueueTakesNothing) {
  const Player p = NewPlayer("ann");
  const auto first = store_->Submit(Race("a1", p.id), 2);
  EXPECT_EQ(first.kind, SubmitResult::Kind::Queued);
  const auto again = store_->Submit(Race("a1", p.id), 2);
  EXPECT_EQ(again.kind, SubmitResult::Kind::Existing);
  EXPECT_EQ(again.id, first.id);
  EXPECT_EQ(store_->Submit(Race("a2", p.id), 2).kind, SubmitResult::Kind::Queued);
  EXPECT_EQ(store_->Submit(Race("a3", p.id), 2).kind, SubmitResult::Kind::QueueFull);
  EXPECT_FALSE(store_->GetSubmission(Race("a3", p.id).id)) << "a refused submission was kept";
  EXPECT_EQ(store_->QueueDepth(), 2u);
  EXPECT_EQ(store_->GetSubmission(first.id)->state, "queued");
}

TEST_P(StoreContract, ALeasedJobIsClaimedAgainOnlyWhenItsLeaseRunsOut) {
  const Player p = NewPlayer("ann");
  const std::string id = store_->Submit(Race("b1", p.id), 10).id;
  auto first = store_->ClaimJob("dead-verifier", 1000, 500);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->submission_id, id);
  EXPECT_EQ(first->attempts, 1);
  EXPECT_EQ(first->replay, Race("b1", p.id).replay);
  EXPECT_EQ(store_->GetSubmission(id)->state, "verifying");
  EXPECT_FALSE(store_->ClaimJob("other", 1499, 500)) << "claimed while its lease ran";
  auto second = store_->ClaimJob("other", 1500, 500);
  ASSERT_TRUE(second) << "not claimed again after its lease ran out";
  EXPECT_EQ(second->attempts, 2);
  // The first verifier comes back late: its verdict no longer counts.
  EXPECT_FALSE(store_->FinishJob(id, "dead-verifier", Accepted("Racing", 9, 4, 1000), Facts(), 1600));
  EXPECT_TRUE(store_->FinishJob(id, "other", Accepted("Racing", 9, 4, 1000), Facts(), 1700));
  EXPECT_FALSE(store_->FinishJob(id, "other", Accepted("Racing", 9, 4, 1000), Facts(), 1800)) << "finished twice";
  EXPECT_EQ(store_->QueueDepth(), 0u);
  TableQuery q;
  EXPECT_EQ(store_->TableSize(q), 1) << "entered other than once";
  EXPECT_EQ(store_->GetSubmission(id)->state, "accepted");
}

TEST_P(StoreContract, ALeaseRenewedByItsOwnerKeepsTheJob) {
  const Player p = NewPlayer("ann");
  const std::string id = store_->Submit(Race("h1", p.id), 10).id;
  ASSERT_TRUE(store_->ClaimJob("runner", 1000, 500));
  EXPECT_FALSE(store_->ExtendLease(id, "stranger", 5000)) << "another verifier renewed the lease";
  EXPECT_TRUE(store_->ExtendLease(id, "runner", 3000));
  EXPECT_FALSE(store_->ClaimJob("other", 2000, 500)) << "claimed while its renewed lease ran";
  EXPECT_TRUE(store_->ClaimJob("other", 3000, 500)) << "not claimed once the renewed lease ran out";
  EXPECT_FALSE(store_->ExtendLease(id, "runner", 9000)) << "the old owner took the job back";
}

TEST_P(StoreContract, AReleasedJobIsClaimedAtOnceAndARefusalKeepsItsReason) {
  const Player p = NewPlayer("ann");
  const std::string id = store_->Submit(Race("c1", p.id), 10).id;
  ASSERT_TRUE(store_->ClaimJob("v1", 1000, 60000));
  store_->ReleaseJob(id, "v1");
  EXPECT_EQ(store_->GetSubmission(id)->state, "queued");
  ASSERT_TRUE(store_->ClaimJob("v2", 1001, 60000));
  Verdict refused;
  refused.reason = "diverged at frame 812";
  EXPECT_TRUE(store_->FinishJob(id, "v2", refused, Facts(), 1100));
  const auto s = store_->GetSubmission(id);
  EXPECT_EQ(s->state, "refused");
  EXPECT_EQ(s->reason, "diverged at frame 812");
  EXPECT_FALSE(s->entry);
  std::string sha;
  EXPECT_FALSE(store_->ReplayOf(id, sha)) << "a refused race's replay is offered";
}

TEST_P(StoreContract, ManyVerifiersAtOnceClaimEveryJobExactlyOnce) {
  const Player p = NewPlayer("ann");
  constexpr int kJobs = 40;
  for (int i = 0; i < kJobs; ++i) store_->Submit(Race("d" + std::to_string(i), p.id, 2000 + i), 1000);
  std::mutex mutex;
  std::map<std::string, int> claims;
  std::vector<std::thread> verifiers;
  for (int v = 0; v < 4; ++v) {
    verifiers.emplace_back([&, v] {
      std::string error;
      auto mine = OpenStore(url_, error);  // each verifier its own connection, as processes have
      ASSERT_TRUE(mine) << error;
      const std::string owner = "v" + std::to_string(v);
      while (auto job = mine->ClaimJob(owner, 10000, 60000)) {
        {
          std::lock_guard lock(mutex);
          ++claims[job->submission_id];
        }
        EXPECT_TRUE(mine->FinishJob(job->submission_id, owner, Accepted("Racing", 10, 3, 500), Facts(), 10001));
      }
    });
  }
  for (auto& t : verifiers) t.join();
  EXPECT_EQ(claims.size(), static_cast<size_t>(kJobs));
  for (const auto& [id, n] : claims) EXPECT_EQ(n, 1) << id << " claimed " << n << " times";
  TableQuery q;
  q.limit = 100;
  EXPECT_EQ(store_->TableSize(q), kJobs);
}

TEST_P(StoreContract, TablesOrderRankThenPlacesThenDistanceAndKeepTheirCategoriesApart) {
  const Player ann = NewPlayer("ann"), bob = NewPlayer("bob"), cid = NewPlayer("cid");
  const std::string slow = Enter("e1", ann.id, Accepted("Racing", 1, 9, 9000, /*delay=*/20));
  const std::string best = Enter("e2", bob.id, Accepted("Racing", 3, 7, 7000));
  const std::string far = Enter("e3", ann.id, Accepted("Motorbike", 5, 6, 8000));
  const std::string near = Enter("e4", cid.id, Accepted("Racing", 5, 6, 6000));
  const std::string old = Enter("e5", cid.id, Accepted("Racing", 2, 9, 9000), Facts("2026-12-01"));

  TableQuery all;
  all.today = "2026-12-12";
  std::vector<std::string> order;
  for (const Entry& e : store_->Table(all)) order.push_back(e.submission_id);
  EXPECT_EQ(order, (std::vector<std::string>{old, best, far, near})) << "the slowed race is in the main table";
  EXPECT_EQ(store_->PositionIn(all, store_->GetSubmission(far)->entry->id), 3);

  struct Case {
    const char* table;
    const char* vehicle;
    std::vector<std::string> want;
  } cases[] = {
      {"slowed", "", {slow}},
      {"today", "", {best, far, near}},
      {"all", "Racing", {old, best, near}},
      {"today", "Motorbike", {far}},
  };
  for (const Case& c : cases) {
    TableQuery q = all;
    q.table = c.table;
    q.vehicle = c.vehicle;
    std::vector<std::string> got;
    for (const Entry& e : store_->Table(q)) got.push_back(e.submission_id);
    EXPECT_EQ(got, c.want) << c.table << " " << c.vehicle;
    EXPECT_EQ(store_->TableSize(q), static_cast<int>(c.want.size())) << c.table << " " << c.vehicle;
  }

  TableQuery page = all;
  page.offset = 1;
  page.limit = 2;
  const auto second_page = store_->Table(page);
  ASSERT_EQ(second_page.size(), 2u);
  EXPECT_EQ(second_page[0].submission_id, best);
  EXPECT_EQ(second_page[0].position, 2);

  auto cids_best = store_->BestOf(all, cid.id);
  ASSERT_TRUE(cids_best);
  EXPECT_EQ(cids_best->submission_id, old);
  EXPECT_EQ(cids_best->position, 1);

  // Hidden entries and banned players leave the tables and their replays with them.
  EXPECT_TRUE(store_->SetHidden(old, true));
  EXPECT_TRUE(store_->SetBanned(bob.id, true));
  order.clear();
  for (const Entry& e : store_->Table(all)) order.push_back(e.submission_id);
  EXPECT_EQ(order, (std::vector<std::string>{far, near}));
  std::string sha;
  EXPECT_FALSE(store_->ReplayOf(old, sha));
  EXPECT_TRUE(store_->ReplayOf(old, sha, /*listed_only=*/false));
  EXPECT_TRUE(store_->ReplayOf(far, sha));
  EXPECT_EQ(sha, Race("e3", ann.id).sha256);
}

TEST_P(StoreContract, ARaceVerifiedAgainKeepsItsPlaceInTheStoreWithNewFigures) {
  const Player ann = NewPlayer("ann");
  Enter("f1", ann.id, Accepted("Racing", 4, 5, 5000));
  auto entries = store_->AllEntries();
  ASSERT_EQ(entries.size(), 1u);
  Verdict again = Accepted("Racing", 4, 5, 5000);
  again.rules = kRulesVersion + 1;
  store_->UpdateEntry(entries[0].id, again);
  EXPECT_EQ(store_->AllEntries()[0].rules, kRulesVersion + 1);
  TableQuery old_rules;
  EXPECT_EQ(store_->TableSize(old_rules), 0);
  old_rules.rules = kRulesVersion + 1;
  EXPECT_EQ(store_->TableSize(old_rules), 1);
  store_->Log("hide", "f1", "a note", 7000);
  const auto lines = store_->LogLines(5);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("hide\tf1\ta note"), std::string::npos) << lines[0];
}

TEST_P(StoreContract, ANewStoreTellsItsMigrationsBeforeRunningThem) {
  EXPECT_TRUE(store_->PendingMigrations().empty()) << "an up-to-date store has work left";
  store_.reset();
  if (GetParam() == "postgresql") {
    ResetPostgres();
  } else {
    std::filesystem::remove(url_.substr(7));
  }
  std::string error;
  auto fresh = OpenStore(url_, error, /*migrate=*/false);
  ASSERT_TRUE(fresh) << error;
  EXPECT_EQ(fresh->SchemaVersion(), 0);
  const auto pending = fresh->PendingMigrations();
  ASSERT_GE(pending.size(), 2u);
  EXPECT_EQ(pending[0].rfind("1: ", 0), 0u) << pending[0];
  EXPECT_EQ(fresh->Migrate(), static_cast<int>(pending.size()));
  EXPECT_TRUE(fresh->PendingMigrations().empty());
}

TEST_P(StoreContract, HealthHearsOnlyVerifiersThatSpokeLately) {
  EXPECT_EQ(store_->VerifiersSince(0), 0);
  store_->Heartbeat("host/1", 10000);
  store_->Heartbeat("host/2", 10000);
  store_->Heartbeat("host/1", 20000);  // the same verifier again is still one
  EXPECT_EQ(store_->VerifiersSince(5000), 2);
  EXPECT_EQ(store_->VerifiersSince(15000), 1);
}

TEST_P(StoreContract, ABackupRestoredIntoANewStoreHoldsTheSameBoard) {
  const Player ann = NewPlayer("ann");
  const std::string id = Enter("g1", ann.id, Accepted("Racing", 6, 4, 4000));
  store_->Submit(Race("g2", ann.id), 10);  // still queued when the copy is made
  const auto backup = std::filesystem::temp_directory_path() / ("kelto1-backup-" + std::to_string(::getpid()));
  std::filesystem::remove(backup);
  std::string error;
  ASSERT_TRUE(store_->Backup(backup.string(), error)) << error;
  EXPECT_FALSE(store_->Restore(backup.string(), error)) << "restored over a board that holds races";

  store_.reset();
  if (GetParam() == "postgresql") {
    ResetPostgres();
  } else {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(url_.substr(7) + suffix);
  }
  auto fresh = OpenStore(url_, error, /*migrate=*/false);
  ASSERT_TRUE(fresh) << error;
  ASSERT_TRUE(fresh->Restore(backup.string(), error)) << error;
  std::filesystem::remove(backup);
  const auto entered = fresh->GetSubmission(id);
  ASSERT_TRUE(entered);
  ASSERT_TRUE(entered->entry);
  EXPECT_EQ(entered->entry->rank, 6);
  EXPECT_EQ(fresh->PlayerByKeyHash("hash-ann")->id, ann.id);
  EXPECT_EQ(fresh->QueueDepth(), 1u) << "the queued race was lost";
  EXPECT_TRUE(fresh->PendingMigrations().empty());
  // The restored board goes on: its next player and its next race are entered as ever.
  EXPECT_TRUE(fresh->CreatePlayer("hash-bob", "bob", "bob", 2000));
  auto job = fresh->ClaimJob("v", 9000, 1000);
  ASSERT_TRUE(job);
  EXPECT_TRUE(fresh->FinishJob(job->submission_id, "v", Accepted("Racing", 2, 9, 9000), Facts(), 9100));
  TableQuery q;
  EXPECT_EQ(fresh->TableSize(q), 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace kelto1::board
