// The store on PostgreSQL, for a board whose servers and verifiers run on many machines.
// Same tables and the same numbered migrations as the SQLite store, in PostgreSQL's words.
// The queue is claimed with FOR UPDATE SKIP LOCKED, so verifiers never wait for one another
// and never take the same job; every connection is one of a small pool, and a connection
// that broke (the database restarted) is opened again and its work tried once more.
#include <pqxx/pqxx>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "board/store.h"

// posix_spawnp hands this environment to pg_dump and pg_restore.
extern char** environ;

namespace kelto1::board {
namespace {

// Version v is kMigrations[v - 1], applied in order; a database records the highest version
// applied, so an applied entry is never run again and new steps go at the end.
const Migration kMigrations[] = {
    {"players, race tickets, submissions, the queue, the tables and the hosts' log", R"sql(
CREATE TABLE players(
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  key_hash TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  created_ms BIGINT NOT NULL,
  banned BOOLEAN NOT NULL DEFAULT FALSE);
CREATE TABLE tickets(
  nonce TEXT PRIMARY KEY,
  issued_ms BIGINT NOT NULL,
  used BOOLEAN NOT NULL DEFAULT FALSE);
CREATE INDEX tickets_issued ON tickets(issued_ms);
CREATE TABLE submissions(
  id TEXT PRIMARY KEY,
  sha256 TEXT NOT NULL UNIQUE,
  player_id BIGINT NOT NULL REFERENCES players(id),
  replay BYTEA NOT NULL,
  received_ms BIGINT NOT NULL,
  ticket_ms BIGINT,
  state TEXT NOT NULL,
  reason TEXT NOT NULL DEFAULT '',
  finished_ms BIGINT);
CREATE TABLE jobs(
  submission_id TEXT PRIMARY KEY REFERENCES submissions(id),
  lease_owner TEXT,
  lease_until BIGINT NOT NULL DEFAULT 0,
  attempts INTEGER NOT NULL DEFAULT 0,
  queued_ms BIGINT NOT NULL);
CREATE INDEX jobs_queue ON jobs(lease_until, queued_ms);
CREATE TABLE entries(
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  submission_id TEXT NOT NULL UNIQUE REFERENCES submissions(id),
  player_id BIGINT NOT NULL REFERENCES players(id),
  vehicle TEXT NOT NULL,
  rank INTEGER NOT NULL,
  places INTEGER NOT NULL,
  place TEXT NOT NULL,
  distance BIGINT NOT NULL,
  frames BIGINT NOT NULL,
  delay_ms INTEGER NOT NULL,
  rules INTEGER NOT NULL,
  game_version TEXT NOT NULL,
  realtime BOOLEAN NOT NULL,
  offline BOOLEAN NOT NULL,
  challenge_day TEXT NOT NULL DEFAULT '',
  day TEXT NOT NULL,
  week TEXT NOT NULL,
  hidden BOOLEAN NOT NULL DEFAULT FALSE,
  entered_ms BIGINT NOT NULL);
CREATE INDEX entries_order ON entries(rules, rank, places DESC, distance DESC, id);
CREATE INDEX entries_player ON entries(player_id);
CREATE TABLE admin_log(
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  at_ms BIGINT NOT NULL,
  action TEXT NOT NULL,
  target TEXT NOT NULL,
  note TEXT NOT NULL);
)sql"},
    {"the verifiers' heartbeats, for health", R"sql(
CREATE TABLE verifiers(
  owner TEXT PRIMARY KEY,
  seen_ms BIGINT NOT NULL);
)sql"},
};

// Any one migrating process at a time, whichever machine it runs on.
constexpr int64_t kMigrationLock = 0x6b656c746f31;  // "kelto1"

// The order must match ReadEntry's indices 0 to 19, and every query using it names entries e and
// players p.
const char* const kEntryColumns =
    "e.id, e.submission_id, e.player_id, p.name, e.vehicle, e.rank, e.places, e.place, e.distance, e.frames, "
    "e.delay_ms, e.rules, e.game_version, e.realtime, e.offline, e.hidden, e.challenge_day, e.day, e.week, "
    "e.entered_ms";

// Reads by position; frames is kept as BIGINT, since PostgreSQL has no unsigned 32-bit type, and
// cast back here.
Entry ReadEntry(const pqxx::row& r) {
  Entry e;
  e.id = r[0].as<int64_t>();
  e.submission_id = r[1].as<std::string>();
  e.player_id = r[2].as<int64_t>();
  e.name = r[3].as<std::string>();
  e.vehicle = r[4].as<std::string>();
  e.rank = r[5].as<int>();
  e.places = r[6].as<int>();
  e.place = r[7].as<std::string>();
  e.distance = r[8].as<int64_t>();
  e.frames = static_cast<uint32_t>(r[9].as<int64_t>());
  e.delay_ms = r[10].as<int>();
  e.rules = r[11].as<int>();
  e.game_version = r[12].as<std::string>();
  e.realtime = r[13].as<bool>();
  e.offline = r[14].as<bool>();
  e.hidden = r[15].as<bool>();
  e.challenge_day = r[16].as<std::string>();
  e.day = r[17].as<std::string>();
  e.week = r[18].as<std::string>();
  e.entered_ms = r[19].as<int64_t>();
  return e;
}

std::vector<uint8_t> ReadBytes(const pqxx::field& f) {
  pqxx::binarystring b(f);
  return std::vector<uint8_t>(b.data(), b.data() + b.size());
}

pqxx::binarystring Bytes(const std::vector<uint8_t>& v) {
  return pqxx::binarystring(v.data(), v.size());
}

// A table's rows as SQL, with its values as text parameters ($1, $2, ...) from `first`.
struct Scope {
  // Placeholders are numbered from the count of values already held, so each one matches the value
  // pushed right after it: with one value held, Next gives "$2".
  std::string sql;
  std::vector<std::string> values;
  std::string Next() { return "$" + std::to_string(values.size() + 1); }
  void Add(std::string condition, std::string value) {
    sql += condition + Next();
    values.push_back(std::move(value));
  }
};

// Hidden entries and banned players' entries never count. The all, week and today tables hold only
// unslowed runs, slowed only delay above 0, and any other table name is read as the challenge
// table with no delay filter; an empty vehicle means every vehicle. For week with a vehicle, rules
// is $1, the week $2 and the vehicle $3.
Scope ScopeOf(const TableQuery& q) {
  Scope s;
  s.sql = "NOT e.hidden AND NOT p.banned";
  s.Add(" AND e.rules = ", std::to_string(q.rules));
  if (q.table == "all") {
    s.sql += " AND e.delay_ms = 0";
  } else if (q.table == "week") {
    s.sql += " AND e.delay_ms = 0";
    s.Add(" AND e.week = ", q.this_week);
  } else if (q.table == "today") {
    s.sql += " AND e.delay_ms = 0";
    s.Add(" AND e.day = ", q.today);
  } else if (q.table == "slowed") {
    s.sql += " AND e.delay_ms > 0";
  } else {  // challenge
    s.Add(" AND e.challenge_day = ", q.challenge_day);
  }
  if (!q.vehicle.empty()) s.Add(" AND e.vehicle = ", q.vehicle);
  return s;
}

// Lower rank first, then more places, then longer distance, then the earlier id, so no two entries
// tie; PositionIn counts in this same order.
const char* const kOrder = " ORDER BY e.rank, e.places DESC, e.distance DESC, e.id";

pqxx::result Run(pqxx::transaction_base& t, const std::string& sql, const std::vector<std::string>& values) {
  return t.exec_params(sql, pqxx::prepare::make_dynamic_params(values));
}

class PgStore final : public Store {
 public:
  // Every connection is opened here, and a failure throws out to OpenPostgresStore, which turns it
  // into an error line.
  PgStore(std::string url, size_t connections) : url_(std::move(url)) {
    for (size_t i = 0; i < connections; ++i) pool_.push_back(std::make_unique<pqxx::connection>(url_));
  }

  int SchemaVersion() override {
    return With([](pqxx::connection& c) {
      pqxx::nontransaction t(c);
      return VersionIn(t);
    });
  }

  int Migrate() override {
    return With([](pqxx::connection& c) {
      const int count = static_cast<int>(std::size(kMigrations));
      {
        // The advisory lock is held until this transaction ends, so two processes cannot both
        // create the version table.
        pqxx::work t(c);
        t.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
        t.exec(
            "CREATE TABLE IF NOT EXISTS schema_migrations(version INTEGER PRIMARY KEY, applied_ms BIGINT NOT NULL)");
        t.commit();
      }
      // Each version is its own transaction: a failing step rolls back with its record and leaves
      // the earlier ones applied. When two processes start together, the second waits on the lock,
      // then finds the version recorded and skips it; leaving through continue drops the
      // transaction uncommitted, which also releases the lock.
      for (int v = 1; v <= count; ++v) {
        pqxx::work t(c);
        t.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
        if (VersionIn(t) >= v) continue;  // another process got there first
        t.exec(kMigrations[v - 1].sql);
        t.exec_params(
            "INSERT INTO schema_migrations(version, applied_ms) "
            "VALUES($1, (extract(epoch FROM clock_timestamp()) * 1000)::bigint)",
            v);
        t.commit();
      }
      pqxx::nontransaction t(c);
      return VersionIn(t);
    });
  }

  std::vector<std::string> PendingMigrations() override { return MigrationsAfter(SchemaVersion(), kMigrations); }

  // The upsert keeps one row per owner with its latest time.
  void Heartbeat(const std::string& owner, int64_t now_ms) override {
    With([&](pqxx::connection& c) {
      pqxx::work t(c);
      t.exec_params(
          "INSERT INTO verifiers(owner, seen_ms) VALUES($1, $2) ON CONFLICT(owner) DO UPDATE SET seen_ms = $2",
          owner, now_ms);
      // A verifier not heard of for an hour is gone for good.
      t.exec_params("DELETE FROM verifiers WHERE seen_ms < $1", now_ms - 3600000);
      t.commit();
      return 0;
    });
  }

  // Counts owners whose last heartbeat is at or after since_ms.
  int VerifiersSince(int64_t since_ms) override {
    return With([&](pqxx::connection& c) {
      pqxx::nontransaction t(c);
      return t.exec_params("SELECT COUNT(*) FROM verifiers WHERE seen_ms >= $1", since_ms)[0][0].as<int>();
    });
  }

  std::optional<Player> CreatePlayer(const std::string& key_hash, const std::string& name,
                                     const std::string& name_key, int64_t now_ms) override {
    return With([&](pqxx::connection& c) -> std::optional<Player> {
      pqxx::work t(c);
      // Two servers making the same name at once: the unique key decides, one gets it.
      auto r = t.exec_params(
          "INSERT INTO players(key_hash, name, name_key, created_ms) VALUES($1, $2, $3, $4) "
          "ON CONFLICT DO NOTHING RETURNING id",
          key_hash, name, name_key, now_ms);
      if (r.empty()) return std::nullopt;
      t.commit();
      // A new row's banned is the column default, false.
      return Player{r[0][0].as<int64_t>(), name, false};
    });
  }

  std::optional<Player> PlayerByKeyHash(const std::string& key_hash) override {
    return OnePlayer("key_hash", key_hash);
  }
  std::optional<Player> PlayerByName(const std::string& name_key) override { return OnePlayer("name_key", name_key); }

  // False also when no player has this id.
  bool RenamePlayer(int64_t id, const std::string& name, const std::string& name_key) override {
    return With([&](pqxx::connection& c) {
      pqxx::work t(c);
      try {
        auto r = t.exec_params("UPDATE players SET name = $1, name_key = $2 WHERE id = $3", name, name_key, id);
        t.commit();
        return r.affected_rows() > 0;
      } catch (const pqxx::unique_violation&) {
        return false;  // the name is another player's
      }
    });
  }

  // False when no player has this id.
  bool SetBanned(int64_t id, bool banned) override {
    return With([&](pqxx::connection& c) {
      pqxx::work t(c);
      auto r = t.exec_params("UPDATE players SET banned = $1 WHERE id = $2", banned, id);
      t.commit();
      return r.affected_rows() > 0;
    });
  }

  void AddTicket(const std::string& nonce, int64_t issued_ms) override {
    With([&](pqxx::connection& c) {
      pqxx::work t(c);
      // A ticket older than a day is no race's any more.
      t.exec_params("DELETE FROM tickets WHERE issued_ms < $1", issued_ms - 86400000);
      // A repeated nonce keeps its first issue time.
      t.exec_params("INSERT INTO tickets(nonce, issued_ms) VALUES($1, $2) ON CONFLICT DO NOTHING", nonce, issued_ms);
      t.commit();
      return 0;
    });
  }

  // Gives the ticket's issue time, or nothing for a nonce that is unknown, already used or already
  // pruned.
  std::optional<int64_t> TakeTicket(const std::string& nonce) override {
    return With([&](pqxx::connection& c) -> std::optional<int64_t> {
      pqxx::work t(c);
      // One statement: of two servers taking the same ticket, one finds it unused.
      auto r = t.exec_params("UPDATE tickets SET used = TRUE WHERE nonce = $1 AND NOT used RETURNING issued_ms", nonce);
      t.commit();
      if (r.empty()) return std::nullopt;
      return r[0][0].as<int64_t>();
    });
  }

  // A replay already held, found by its SHA-256, returns the existing submission before the queue
  // limit is considered. The limit counts every job row, leased or waiting.
  SubmitResult Submit(const NewSubmission& n, size_t queue_limit) override {
    return With([&](pqxx::connection& c) -> SubmitResult {
      pqxx::work t(c);
      auto existing = t.exec_params("SELECT id FROM submissions WHERE sha256 = $1", n.sha256);
      if (!existing.empty()) return {SubmitResult::Kind::Existing, existing[0][0].as<std::string>()};
      auto depth = t.exec("SELECT COUNT(*) FROM jobs");
      if (depth[0][0].as<int64_t>() >= static_cast<int64_t>(queue_limit)) return {SubmitResult::Kind::QueueFull, ""};
      auto made = t.exec_params(
          "INSERT INTO submissions(id, sha256, player_id, replay, received_ms, ticket_ms, state) "
          "VALUES($1, $2, $3, $4, $5, NULLIF($6, '')::bigint, 'queued') ON CONFLICT DO NOTHING RETURNING id",
          n.id, n.sha256, n.player_id, Bytes(n.replay), n.received_ms,
          n.ticket_ms ? std::to_string(*n.ticket_ms) : std::string());
      if (made.empty()) {
        // Another server entered the same replay between our look and our insert.
        t.abort();
        return {SubmitResult::Kind::Existing, n.id};
      }
      // The job is queued in the same transaction as its submission, so neither is ever stored
      // without the other.
      t.exec_params("INSERT INTO jobs(submission_id, queued_ms) VALUES($1, $2)", n.id, n.received_ms);
      t.commit();
      return {SubmitResult::Kind::Queued, n.id};
    });
  }

  std::optional<Job> ClaimJob(const std::string& owner, int64_t now_ms, int64_t lease_ms) override {
    return With([&](pqxx::connection& c) -> std::optional<Job> {
      pqxx::work t(c);
      // Picks the oldest job whose lease has run out; new and released jobs hold lease_until 0, so
      // they qualify at once. SKIP LOCKED passes over a row another verifier is claiming right
      // now. With now 1000 and a lease of 30000, lease_until becomes 31000, and no one else can
      // take the job before then. RETURNING gives attempts after the increment, so a first claim
      // reads 1.
      auto claimed = t.exec_params(
          "UPDATE jobs j SET lease_owner = $1, lease_until = $2, attempts = j.attempts + 1 "
          "FROM (SELECT submission_id FROM jobs WHERE lease_until <= $3 ORDER BY queued_ms LIMIT 1 "
          "      FOR UPDATE SKIP LOCKED) next "
          "WHERE j.submission_id = next.submission_id RETURNING j.submission_id, j.attempts",
          owner, now_ms + lease_ms, now_ms);
      if (claimed.empty()) return std::nullopt;
      Job job;
      job.submission_id = claimed[0][0].as<std::string>();
      job.attempts = claimed[0][1].as<int>();
      // The submission's state moves to verifying in the same transaction as the claim.
      auto s = t.exec_params(
          "UPDATE submissions SET state = 'verifying' WHERE id = $1 RETURNING replay, received_ms, ticket_ms",
          job.submission_id);
      job.replay = ReadBytes(s[0][0]);
      job.received_ms = s[0][1].as<int64_t>();
      // A submission without a ticket leaves ticket_ms unset.
      if (!s[0][2].is_null()) job.ticket_ms = s[0][2].as<int64_t>();
      t.commit();
      return job;
    });
  }

  // False once this owner no longer holds the job, because the lease ran out and another verifier
  // claimed it, or the job is finished.
  bool ExtendLease(const std::string& id, const std::string& owner, int64_t until_ms) override {
    return With([&](pqxx::connection& c) {
      pqxx::work t(c);
      auto r = t.exec_params("UPDATE jobs SET lease_until = $1 WHERE submission_id = $2 AND lease_owner = $3",
                             until_ms, id, owner);
      t.commit();
      return r.affected_rows() > 0;
    });
  }

  void ReleaseJob(const std::string& id, const std::string& owner) override {
    With([&](pqxx::connection& c) {
      pqxx::work t(c);
      // The job returns to the queue at once with lease_until 0; attempts keeps its count.
      auto r = t.exec_params(
          "UPDATE jobs SET lease_owner = NULL, lease_until = 0 WHERE submission_id = $1 AND lease_owner = $2", id,
          owner);
      // The state goes back to queued only when this owner still held the job.
      if (r.affected_rows() > 0) t.exec_params("UPDATE submissions SET state = 'queued' WHERE id = $1", id);
      t.commit();
      return 0;
    });
  }

  bool FinishJob(const std::string& id, const std::string& owner, const Verdict& v, const EntryFacts& f,
                 int64_t now_ms) override {
    return With([&](pqxx::connection& c) {
      pqxx::work t(c);
      // The job's row stays locked to this transaction, so a verifier that claimed it
      // again after our lease ran out waits here and then finds it gone.
      auto mine = t.exec_params("SELECT 1 FROM jobs WHERE submission_id = $1 AND lease_owner = $2 FOR UPDATE", id,
                                owner);
      // A lost lease writes nothing and returns false.
      if (mine.empty()) return false;
      if (v.accepted) {
        // The entry takes its player from the submission; ON CONFLICT lets a second accepted
        // finish for one submission add nothing.
        t.exec_params(
            "INSERT INTO entries(submission_id, player_id, vehicle, rank, places, place, distance, frames, "
            "delay_ms, rules, game_version, realtime, offline, challenge_day, day, week, entered_ms) "
            "SELECT id, player_id, $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15 "
            "FROM submissions WHERE id = $16 ON CONFLICT (submission_id) DO NOTHING",
            v.vehicle, v.rank, v.places, v.place, v.distance, static_cast<int64_t>(v.frames), v.delay_ms, v.rules,
            v.game_version, f.realtime, f.offline, f.challenge_day, f.day, f.week, now_ms, id);
      }
      t.exec_params("UPDATE submissions SET state = $1, reason = $2, finished_ms = $3 WHERE id = $4",
                    std::string(v.accepted ? "accepted" : "refused"), v.accepted ? std::string() : v.reason, now_ms,
                    id);
      // Deleting the job takes the submission out of the queue and out of QueueDepth's count.
      t.exec_params("DELETE FROM jobs WHERE submission_id = $1", id);
      t.commit();
      return true;
    });
  }

  // Counts every job, waiting or leased.
  size_t QueueDepth() override {
    return With([](pqxx::connection& c) {
      pqxx::nontransaction t(c);
      return static_cast<size_t>(t.exec("SELECT COUNT(*) FROM jobs")[0][0].as<int64_t>());
    });
  }

  std::optional<Submission> GetSubmission(const std::string& id) override {
    return With([&](pqxx::connection& c) -> std::optional<Submission> {
      pqxx::read_transaction t(c);
      auto s = t.exec_params("SELECT id, state, reason, player_id, received_ms FROM submissions WHERE id = $1", id);
      if (s.empty()) return std::nullopt;
      Submission sub{s[0][0].as<std::string>(), s[0][1].as<std::string>(), s[0][2].as<std::string>(),
                     s[0][3].as<int64_t>(), s[0][4].as<int64_t>(), std::nullopt};
      // Only accepted submissions have an entry; hidden entries and banned players' entries are
      // returned here too.
      auto e = t.exec_params(std::string("SELECT ") + kEntryColumns +
                                 " FROM entries e JOIN players p ON p.id = e.player_id WHERE e.submission_id = $1",
                             id);
      if (!e.empty()) sub.entry = ReadEntry(e[0]);
      return sub;
    });
  }

  std::optional<std::vector<uint8_t>> ReplayOf(const std::string& id, std::string& sha256,
                                               bool listed_only) override {
    return With([&](pqxx::connection& c) -> std::optional<std::vector<uint8_t>> {
      pqxx::read_transaction t(c);
      // Only submissions with an entry match, so refused or unfinished ones give nothing;
      // listed_only further excludes hidden entries and banned players.
      auto r = t.exec_params(
          "SELECT s.replay, s.sha256 FROM submissions s JOIN entries e ON e.submission_id = s.id "
          "JOIN players p ON p.id = e.player_id WHERE s.id = $1 AND ((NOT e.hidden AND NOT p.banned) OR NOT $2)",
          id, listed_only);
      if (r.empty()) return std::nullopt;
      // sha256 is set only when a replay is found.
      sha256 = r[0][1].as<std::string>();
      return ReadBytes(r[0][0]);
    });
  }

  std::vector<Entry> Table(const TableQuery& q) override {
    return With([&](pqxx::connection& c) {
      pqxx::read_transaction t(c);
      Scope scope = ScopeOf(q);
      // Limit and offset are numbered after the scope's own values, and cast because every value
      // is sent as text.
      const std::string limit = scope.Next();
      scope.values.push_back(std::to_string(q.limit));
      const std::string offset = scope.Next();
      scope.values.push_back(std::to_string(q.offset));
      auto r = Run(t,
                   std::string("SELECT ") + kEntryColumns + " FROM entries e JOIN players p ON p.id = e.player_id WHERE " +
                       scope.sql + kOrder + " LIMIT " + limit + "::bigint OFFSET " + offset + "::bigint",
                   scope.values);
      std::vector<Entry> out;
      for (const auto& row : r) {
        out.push_back(ReadEntry(row));
        // Positions count from the page's offset: with offset 20, the first row is position 21.
        out.back().position = q.offset + static_cast<int>(out.size());
      }
      return out;
    });
  }

  int TableSize(const TableQuery& q) override {
    return With([&](pqxx::connection& c) {
      pqxx::read_transaction t(c);
      Scope scope = ScopeOf(q);
      auto r = Run(t, "SELECT COUNT(*) FROM entries e JOIN players p ON p.id = e.player_id WHERE " + scope.sql,
                   scope.values);
      return static_cast<int>(r[0][0].as<int64_t>());
    });
  }

  // 0 when the entry is not in the table.
  int PositionIn(const TableQuery& q, int64_t entry_id) override {
    return With([&](pqxx::connection& c) {
      pqxx::read_transaction t(c);
      return PositionIn(t, q, entry_id);
    });
  }

  // The player's best entry by kOrder, with its position found on the same transaction, since
  // calling With again would need a second connection from the pool.
  std::optional<Entry> BestOf(const TableQuery& q, int64_t player_id) override {
    return With([&](pqxx::connection& c) -> std::optional<Entry> {
      pqxx::read_transaction t(c);
      Scope scope = ScopeOf(q);
      scope.Add(" AND e.player_id = ", std::to_string(player_id));
      auto r = Run(t,
                   std::string("SELECT ") + kEntryColumns + " FROM entries e JOIN players p ON p.id = e.player_id WHERE " +
                       scope.sql + kOrder + " LIMIT 1",
                   scope.values);
      if (r.empty()) return std::nullopt;
      Entry e = ReadEntry(r[0]);
      e.position = PositionIn(t, q, e.id);
      return e;
    });
  }

  bool SetHidden(const std::string& id, bool hidden) override {
    return With([&](pqxx::connection& c) {
      pqxx::work t(c);
      // Matches by submission id; false when that submission has no entry.
      auto r = t.exec_params("UPDATE entries SET hidden = $1 WHERE submission_id = $2", hidden, id);
      t.commit();
      return r.affected_rows() > 0;
    });
  }

  void Log(const std::string& action, const std::string& target, const std::string& note, int64_t now_ms) override {
    With([&](pqxx::connection& c) {
      pqxx::work t(c);
      t.exec_params("INSERT INTO admin_log(at_ms, action, target, note) VALUES($1, $2, $3, $4)", now_ms, action,
                    target, note);
      t.commit();
      return 0;
    });
  }

  std::vector<std::string> LogLines(int limit) override {
    return With([&](pqxx::connection& c) {
      pqxx::read_transaction t(c);
      std::vector<std::string> out;
      // Newest first, one tab-separated line per action, the time as decimal milliseconds.
      for (const auto& r : t.exec_params("SELECT at_ms, action, target, note FROM admin_log ORDER BY id DESC LIMIT $1",
                                         limit))
        out.push_back(r[0].as<std::string>() + "\t" + r[1].as<std::string>() + "\t" + r[2].as<std::string>() + "\t" +
                      r[3].as<std::string>());
      return out;
    });
  }

  std::vector<Entry> AllEntries() override {
    return With([&](pqxx::connection& c) {
      pqxx::read_transaction t(c);
      std::vector<Entry> out;
      // Every entry, hidden or banned players' too, in id order.
      for (const auto& r :
           t.exec(std::string("SELECT ") + kEntryColumns + " FROM entries e JOIN players p ON p.id = e.player_id ORDER BY e.id"))
        out.push_back(ReadEntry(r));
      return out;
    });
  }

  void UpdateEntry(int64_t entry_id, const Verdict& v) override {
    With([&](pqxx::connection& c) {
      pqxx::work t(c);
      // Rewrites only the verdict's fields; the player, dates and hidden flag stay as they were.
      t.exec_params(
          "UPDATE entries SET vehicle = $1, rank = $2, places = $3, place = $4, distance = $5, frames = $6, "
          "delay_ms = $7, rules = $8 WHERE id = $9",
          v.vehicle, v.rank, v.places, v.place, v.distance, static_cast<int64_t>(v.frames), v.delay_ms, v.rules,
          entry_id);
      t.commit();
      return 0;
    });
  }

  // PostgreSQL's own tool makes the copy: a consistent snapshot, however busy the board is.
  bool Backup(const std::string& path, std::string& error) override {
    const std::string file = "--file=" + path;
    // The arguments go to pg_dump without a shell, so a path with spaces or quotes stays one
    // argument; the custom format is the one pg_restore reads.
    const char* argv[] = {"pg_dump", "--format=custom", "--no-owner", file.c_str(), url_.c_str(), nullptr};
    if (!RunProgram(argv)) {
      error = "pg_dump could not copy the database to " + path;
      return false;
    }
    return true;
  }

  // pg_restore puts the copy into a database that has no board's tables yet: the copy
  // brings its own schema, and the migrations after it run once it is in.
  bool Restore(const std::string& path, std::string& error) override {
    // Any recorded migration means the database already holds a board.
    if (SchemaVersion() > 0) {
      error = "the database already holds a board; restore into a new one";
      return false;
    }
    const std::string database = "--dbname=" + url_;
    // --exit-on-error stops at the first failing statement, and a nonzero exit is reported as
    // failure.
    const char* argv[] = {"pg_restore", "--no-owner", "--exit-on-error", database.c_str(), path.c_str(), nullptr};
    if (!RunProgram(argv)) {
      error = "pg_restore could not put " + path + " back";
      return false;
    }
    return CatchUp(error);
  }

 private:
  // Runs a program found on PATH, without a shell, and tells whether it succeeded.
  static bool RunProgram(const char* const argv[]) {
    pid_t pid = 0;
    // posix_spawnp returns an error number rather than setting errno, so any nonzero result means
    // the program did not start.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
    int status = 0;
    // A signal can interrupt waitpid; it is called again until the child's status arrives.
    while (waitpid(pid, &status, 0) < 0)
      if (errno != EINTR) return false;
    // Only a normal exit with status 0 counts; a child ended by a signal is a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  static int VersionIn(pqxx::transaction_base& t) {
    // to_regclass gives NULL for a missing table, so a fresh database reads as version 0 without a
    // failing query, which would abort the transaction.
    auto exists = t.exec("SELECT to_regclass('schema_migrations') IS NOT NULL");
    if (!exists[0][0].as<bool>()) return 0;
    return t.exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")[0][0].as<int>();
  }

  std::optional<Player> OnePlayer(const char* column, const std::string& value) {
    return With([&](pqxx::connection& c) -> std::optional<Player> {
      pqxx::read_transaction t(c);
      // The column comes only from the two fixed names its callers pass; the value is bound as a
      // parameter.
      auto r = t.exec_params(std::string("SELECT id, name, banned FROM players WHERE ") + column + " = $1", value);
      if (r.empty()) return std::nullopt;
      return Player{r[0][0].as<int64_t>(), r[0][1].as<std::string>(), r[0][2].as<bool>()};
    });
  }

  // Counts the entries of the same table that come before this one in kOrder, plus one.
  static int PositionIn(pqxx::transaction_base& t, const TableQuery& q, int64_t entry_id) {
    Scope scope = ScopeOf(q);
    // The id filter goes on a copy, so the count below still covers the whole table.
    Scope in = scope;
    in.Add(" AND e.id = ", std::to_string(entry_id));
    auto here = Run(t, "SELECT e.rank, e.places, e.distance FROM entries e JOIN players p ON p.id = e.player_id WHERE " +
                           in.sql,
                    in.values);
    if (here.empty()) return 0;
    const std::string rank = scope.Next();
    scope.values.push_back(here[0][0].as<std::string>());
    const std::string places = scope.Next();
    scope.values.push_back(here[0][1].as<std::string>());
    const std::string distance = scope.Next();
    scope.values.push_back(here[0][2].as<std::string>());
    const std::string id = scope.Next();
    scope.values.push_back(std::to_string(entry_id));
    // Negating places and distance turns their descending order into ascending, so one row
    // comparison follows kOrder. For an entry at (rank 1, places 3, distance 500, id 9), one at
    // (1, 3, 600, 12) compares as (1, -3, -600, 12) < (1, -3, -500, 9) and counts as ahead; four
    // ahead give position 5.
    auto r = Run(t,
                 "SELECT COUNT(*) FROM entries e JOIN players p ON p.id = e.player_id WHERE " + scope.sql +
                     " AND (e.rank, -e.places, -e.distance, e.id) < (" + rank + "::int, -" + places + "::int, -" +
                     distance + "::bigint, " + id + "::bigint)",
                 scope.values);
    return static_cast<int>(r[0][0].as<int64_t>()) + 1;
  }

  // Runs one piece of work on a connection of the pool. A connection that broke (the
  // database restarted, the network dropped) is opened again and the work tried once more:
  // every piece is one transaction, so a try that broke changed nothing.
  template <typename Work>
  auto With(Work work) -> decltype(work(std::declval<pqxx::connection&>())) {
    // A connection out of the pool is held until this call ends; Back's destructor hands it back
    // on every exit, a throw included, even when it was reset to null.
    std::unique_ptr<pqxx::connection> c = Take();
    struct Back {
      PgStore& s;
      std::unique_ptr<pqxx::connection>& c;
      ~Back() { s.Give(std::move(c)); }
    } back{*this, c};
    // A broken connection is tried up to 21 times, sleeping 100 ms after the first failure, 200
    // after the second and so on, about 21 seconds in all.
    for (int attempt = 0;; ++attempt) {
      try {
        if (!c || !c->is_open()) c = std::make_unique<pqxx::connection>(url_);
        return work(*c);
      } catch (const pqxx::broken_connection&) {
        c.reset();
        if (attempt >= 20) throw;
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + 100 * attempt));
      } catch (const pqxx::in_doubt_error&) {
        c.reset();
        throw;
      } catch (const pqxx::serialization_failure&) {
        // Serialization failures and deadlocks are tried again at once on the same connection, up
        // to six tries.
        if (attempt >= 5) throw;
      } catch (const pqxx::deadlock_detected&) {
        if (attempt >= 5) throw;
      }
    }
  }

  // Waits while every connection is in use, so at most as many pieces of work as the pool holds
  // run at once.
  std::unique_ptr<pqxx::connection> Take() {
    std::unique_lock lock(mutex_);
    free_.wait(lock, [this] { return !pool_.empty(); });
    auto c = std::move(pool_.back());
    pool_.pop_back();
    return c;
  }
  void Give(std::unique_ptr<pqxx::connection> c) {
    {
      std::lock_guard lock(mutex_);
      pool_.push_back(std::move(c));  // a broken one is opened again by the next user
    }
    free_.notify_one();
  }

  std::string url_;
  std::mutex mutex_;
  std::condition_variable free_;
  std::vector<std::unique_ptr<pqxx::connection>> pool_;
};

}  // namespace

// Any exception from connecting or migrating becomes a null store and an error line; with migrate
// false, the schema is left as it is.
std::unique_ptr<Store> OpenPostgresStore(const std::string& url, size_t connections, std::string& error,
                                         bool migrate) {
  try {
    auto store = std::make_unique<PgStore>(url, connections);
    if (migrate) store->Migrate();
    return store;
  } catch (const std::exception& e) {
    std::string why = e.what();
    // Only the first line of the library's message is kept.
    if (const auto nl = why.find('\n'); nl != std::string::npos) why.resize(nl);
    error = "cannot use the database: " + why;
    return nullptr;
  }
}

}  // namespace kelto1::board
