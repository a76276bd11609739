// The store on SQLite: one file in WAL mode, so that readers never wait for the writer
// and a board killed mid-write loses nothing that was committed. Every write is one
// BEGIN IMMEDIATE transaction; a second process on the same file (a `verify` beside a
// `serve`) waits for the lock up to busy_timeout.
#include <sqlite3.h>

#include <mutex>
#include <stdexcept>

#include "board/store.h"

namespace kelto1::board {
namespace {

// The schema, one migration a step. A store at version N applies N+1 onwards.
const Migration kMigrations[] = {
    {"players, race tickets, submissions, the queue, the tables and the hosts' log", R"sql(
CREATE TABLE players(
  id INTEGER PRIMARY KEY,
  key_hash TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  created_ms INTEGER NOT NULL,
  banned INTEGER NOT NULL DEFAULT 0);
CREATE TABLE tickets(
  nonce TEXT PRIMARY KEY,
  issued_ms INTEGER NOT NULL,
  used INTEGER NOT NULL DEFAULT 0);
CREATE INDEX tickets_issued ON tickets(issued_ms);
CREATE TABLE submissions(
  id TEXT PRIMARY KEY,
  sha256 TEXT NOT NULL UNIQUE,
  player_id INTEGER NOT NULL REFERENCES players(id),
  replay BLOB NOT NULL,
  received_ms INTEGER NOT NULL,
  ticket_ms INTEGER,
  state TEXT NOT NULL,
  reason TEXT NOT NULL DEFAULT '',
  finished_ms INTEGER);
CREATE TABLE jobs(
  submission_id TEXT PRIMARY KEY REFERENCES submissions(id),
  lease_owner TEXT,
  lease_until INTEGER NOT NULL DEFAULT 0,
  attempts INTEGER NOT NULL DEFAULT 0,
  queued_ms INTEGER NOT NULL);
CREATE INDEX jobs_queue ON jobs(lease_until, queued_ms);
CREATE TABLE entries(
  id INTEGER PRIMARY KEY,
  submission_id TEXT NOT NULL UNIQUE REFERENCES submissions(id),
  player_id INTEGER NOT NULL REFERENCES players(id),
  vehicle TEXT NOT NULL,
  rank INTEGER NOT NULL,
  places INTEGER NOT NULL,
  place TEXT NOT NULL,
  distance INTEGER NOT NULL,
  frames INTEGER NOT NULL,
  delay_ms INTEGER NOT NULL,
  rules INTEGER NOT NULL,
  game_version TEXT NOT NULL,
  realtime INTEGER NOT NULL,
  offline INTEGER NOT NULL,
  challenge_day TEXT NOT NULL DEFAULT '',
  day TEXT NOT NULL,
  week TEXT NOT NULL,
  hidden INTEGER NOT NULL DEFAULT 0,
  entered_ms INTEGER NOT NULL);
CREATE INDEX entries_order ON entries(rules, rank, places DESC, distance DESC, id);
CREATE INDEX entries_player ON entries(player_id);
CREATE TABLE admin_log(
  id INTEGER PRIMARY KEY,
  at_ms INTEGER NOT NULL,
  action TEXT NOT NULL,
  target TEXT NOT NULL,
  note TEXT NOT NULL);
)sql"},
    {"the verifiers' heartbeats, for health", R"sql(
CREATE TABLE verifiers(
  owner TEXT PRIMARY KEY,
  seen_ms INTEGER NOT NULL);
)sql"},
};

// A value bound to a statement's parameter.
struct Value {
  enum class Kind { Int, Text, Blob, Null } kind;
  int64_t number = 0;
  std::string text;
  const std::vector<uint8_t>* blob = nullptr;  // bound while the statement runs
  Value(int64_t n) : kind(Kind::Int), number(n) {}
  Value(std::string t) : kind(Kind::Text), text(std::move(t)) {}
  Value(const char* t) : kind(Kind::Text), text(t) {}
  Value(const std::vector<uint8_t>& b) : kind(Kind::Blob), blob(&b) {}
  Value(std::nullptr_t) : kind(Kind::Null) {}
};

class Statement {
 public:
  // Prepares only the first statement in sql, so text holding several statements must go through
  // SqliteStore::Exec instead; a prepare failure throws with SQLite's message.
  Statement(sqlite3* db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s_, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
  }
  // Finalizing also resets the statement, so a Statement may be dropped halfway through its rows.
  ~Statement() { sqlite3_finalize(s_); }
  // Binds values to the ? parameters in order, from 1, so the vector must list them in the order
  // they appear in the SQL; text and blobs are bound SQLITE_TRANSIENT, so SQLite copies them and a
  // blob's vector need only outlive this call.
  Statement& Bind(const std::vector<Value>& values) {
    int i = 1;
    for (const Value& v : values) {
      switch (v.kind) {
        case Value::Kind::Int: sqlite3_bind_int64(s_, i, v.number); break;
        // The length is passed explicitly, so the text need not be NUL-terminated and any embedded
        // NUL bytes are kept.
        case Value::Kind::Text: sqlite3_bind_text(s_, i, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT); break;
        case Value::Kind::Blob: sqlite3_bind_blob(s_, i, v.blob->data(), static_cast<int>(v.blob->size()), SQLITE_TRANSIENT); break;
        case Value::Kind::Null: sqlite3_bind_null(s_, i); break;
      }
      ++i;
    }
    return *this;
  }
  // True while there is a row.
  bool Step() {
    // Any result other than a row or done (busy after busy_timeout, a constraint broken, I/O)
    // throws, and an open Transaction then rolls back as the stack unwinds.
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
  }
  // A NULL column reads as 0 here; callers that must tell NULL apart ask Null first, as ClaimJob
  // does for ticket_ms.
  int64_t Int(int c) { return sqlite3_column_int64(s_, c); }
  bool Null(int c) { return sqlite3_column_type(s_, c) == SQLITE_NULL; }
  // A NULL column gives an empty string; the byte count comes from sqlite3_column_bytes, so
  // embedded NULs survive.
  std::string Text(int c) {
    const auto* p = sqlite3_column_text(s_, c);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(s_, c))) : "";
  }
  // A NULL or zero-length blob gives a null pointer, so both come back as an empty vector.
  std::vector<uint8_t> Blob(int c) {
    const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(s_, c));
    return p ? std::vector<uint8_t>(p, p + sqlite3_column_bytes(s_, c)) : std::vector<uint8_t>{};
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
};

// The order of these columns is the order of the indexes ReadEntry reads, 0 to 19; a column added
// here must be added there at the same place.
const char* const kEntryColumns =
    "e.id, e.submission_id, e.player_id, p.name, e.vehicle, e.rank, e.places, e.place, e.distance, e.frames, "
    "e.delay_ms, e.rules, e.game_version, e.realtime, e.offline, e.hidden, e.challenge_day, e.day, e.week, "
    "e.entered_ms";

// Reads the current row of a statement that selected kEntryColumns; position is left at 0 for the
// caller to fill.
Entry ReadEntry(Statement& s) {
  Entry e;
  e.id = s.Int(0);
  e.submission_id = s.Text(1);
  e.player_id = s.Int(2);
  e.name = s.Text(3);
  e.vehicle = s.Text(4);
  // rank, places, delay_ms and rules are stored as 64-bit integers and narrowed to int here;
  // frames is narrowed to uint32_t.
  e.rank = static_cast<int>(s.Int(5));
  e.places = static_cast<int>(s.Int(6));
  e.place = s.Text(7);
  e.distance = s.Int(8);
  e.frames = static_cast<uint32_t>(s.Int(9));
  e.delay_ms = static_cast<int>(s.Int(10));
  e.rules = static_cast<int>(s.Int(11));
  e.game_version = s.Text(12);
  // The flags are stored as 0 or 1, and any nonzero value reads as true.
  e.realtime = s.Int(13) != 0;
  e.offline = s.Int(14) != 0;
  e.hidden = s.Int(15) != 0;
  e.challenge_day = s.Text(16);
  e.day = s.Text(17);
  e.week = s.Text(18);
  e.entered_ms = s.Int(19);
  return e;
}

// The rows of a table: what it holds, as SQL and its values.
struct Scope {
  std::string sql;
  std::vector<Value> values;
};

// Builds the WHERE conditions shared by Table, TableSize, BestOf and PositionLocked, so the same
// rows are listed, counted and ranked; the values follow the ? marks in order, rules always first.
Scope ScopeOf(const TableQuery& q) {
  // Every table leaves out hidden entries and banned players' entries, and keeps to one rules
  // version.
  Scope s{"e.hidden = 0 AND p.banned = 0 AND e.rules = ?", {int64_t{q.rules}}};
  // all, week and today hold only races with delay_ms 0, and slowed holds only those with a delay;
  // any table name not matched here falls through to the challenge branch.
  if (q.table == "all") {
    s.sql += " AND e.delay_ms = 0";
  } else if (q.table == "week") {
    s.sql += " AND e.delay_ms = 0 AND e.week = ?";
    s.values.push_back(q.this_week);
  } else if (q.table == "today") {
    s.sql += " AND e.delay_ms = 0 AND e.day = ?";
    s.values.push_back(q.today);
  } else if (q.table == "slowed") {
    s.sql += " AND e.delay_ms > 0";
  } else {  // challenge
    s.sql += " AND e.challenge_day = ?";
    s.values.push_back(q.challenge_day);
  }
  // An empty vehicle adds no condition, so the table covers every vehicle.
  if (!q.vehicle.empty()) {
    s.sql += " AND e.vehicle = ?";
    s.values.push_back(q.vehicle);
  }
  return s;
}

// The same order as the entries_order index and as the comparison in PositionLocked: lower rank
// first, then more places, then longer distance, and the earlier id breaks a full tie.
const char* const kOrder = " ORDER BY e.rank, e.places DESC, e.distance DESC, e.id";

class SqliteStore final : public Store {
 public:
  explicit SqliteStore(sqlite3* db) : db_(db) {}
  // sqlite3_close_v2 closes the connection once all its statements are finalized; every Statement
  // is scoped within a method, so none outlive the store.
  ~SqliteStore() override { sqlite3_close_v2(db_); }

  int SchemaVersion() override {
    std::lock_guard lock(mutex_);
    return VersionLocked();
  }

  // Applies each pending migration in its own transaction and records it in schema_migrations; for
  // example, at version 0 with two migrations it applies 1 and then 2, committing after each, and
  // returns 2.
  int Migrate() override {
    std::lock_guard lock(mutex_);
    // The version table is created outside any migration, so a brand-new file gets it before
    // VersionLocked reads from it.
    Exec("CREATE TABLE IF NOT EXISTS schema_migrations(version INTEGER PRIMARY KEY, applied_ms INTEGER NOT NULL)");
    const int count = static_cast<int>(std::size(kMigrations));
    // VersionLocked is read before BEGIN IMMEDIATE takes the write lock, which is why the loop
    // checks it again once the transaction has begun.
    for (int v = VersionLocked() + 1; v <= count; ++v) {
      Transaction t(*this);
      if (VersionLocked() >= v) continue;  // another process got there first
      Exec(kMigrations[v - 1].sql);
      // version is the primary key, so a second record of the same step would fail and roll the
      // step back.
      Statement(db_, "INSERT INTO schema_migrations(version, applied_ms) VALUES(?, strftime('%s','now') * 1000)")
          .Bind({int64_t{v}})
          .Step();
      t.Commit();
    }
    return VersionLocked();
  }

  std::vector<std::string> PendingMigrations() override {
    std::lock_guard lock(mutex_);
    return MigrationsAfter(VersionLocked(), kMigrations);
  }

  // Upserts the owner's last-seen time; now_ms is bound twice because the statement has three ?
  // marks, the last in the DO UPDATE clause.
  void Heartbeat(const std::string& owner, int64_t now_ms) override {
    std::lock_guard lock(mutex_);
    Transaction t(*this);
    Statement(db_, "INSERT INTO verifiers(owner, seen_ms) VALUES(?, ?) ON CONFLICT(owner) DO UPDATE SET seen_ms = ?")
        .Bind({owner, now_ms, now_ms})
        .Step();
    // A verifier not heard of for an hour is gone for good.
    Statement(db_, "DELETE FROM verifiers WHERE seen_ms < ?").Bind({now_ms - 3600000}).Step();
    t.Commit();
  }

  // Counts verifiers whose last heartbeat is at or after since_ms; Heartbeat prunes rows older
  // than an hour, so a since_ms further back than that counts no more.
  int VerifiersSince(int64_t since_ms) override {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT COUNT(*) FROM verifiers WHERE seen_ms >= ?");
    s.Bind({since_ms}).Step();
    return static_cast<int>(s.Int(0));
  }

  // Checking name_key before inserting lets a taken name give nullopt instead of a constraint
  // error; a key_hash already in use still breaks its UNIQUE constraint, and Step throws.
  std::optional<Player> CreatePlayer(const std::string& key_hash, const std::string& name,
                                     const std::string& name_key, int64_t now_ms) override {
    std::lock_guard lock(mutex_);
    Transaction t(*this);
    Statement taken(db_, "SELECT 1 FROM players WHERE name_key = ?");
    if (taken.Bind({name_key}).Step()) return std::nullopt;
    Statement(db_, "INSERT INTO players(key_hash, name, name_key, created_ms) VALUES(?, ?, ?, ?)")
        .Bind({key_hash, name, name_key, now_ms})
        .Step();
    // The new id is read before the commit, inside the same locked transaction, so no other insert
    // on this connection can come in between.
    Player p{sqlite3_last_insert_rowid(db_), name, false};
    t.Commit();
    return p;
  }

  std::optional<Player> PlayerByKeyHash(const std::string& key_hash) override {
    std::lock_guard lock(mutex_);
    return OnePlayer("key_hash", key_hash);
  }
  std::optional<Player> PlayerByName(const std::string& name_key) override {
    std::lock_guard lock(mutex_);
    return OnePlayer("name_key", name_key);
  }

  // The id != ? test lets a player keep their own name_key, for instance to change only the name's
  // case; false means another player holds it, and the early return rolls back.
  bool RenamePlayer(int64_t id, const std::string& name, const std::string& name_key) override {
    std::lock_guard lock(mutex_);
    Transaction t(*this);
    Statement taken(db_, "SELECT 1 FROM players WHERE name_key = ? AND id != ?");
    if (taken.Bind({name_key, id}).Step()) return false;
    Statement(db_, "UPDATE players SET name = ?, name_key = ? WHERE id = ?").Bind({name, name_key, id}).Step();
    t.Commit();
    return true;
  }

  // sqlite3_changes counts every row the UPDATE matched, so this is true whenever the id exists,
  // even if the player already had that banned value.
  bool SetBanned(int64_t id, bool banned) override {
    std::lock_guard lock(mutex_);
    Transaction t(*this);
    Statement(db_, "UPDATE players SET banned = ? WHERE id = ?").Bind({int64_t{banned}, id}).Step();
    const bool changed = sqlite3_changes(db_) > 0;
    t.Commit();
    return changed;
  }

  // Old tickets are pruned relative to the new ticket's time: with issued_ms at 100000000, every
  // ticket issued before 13600000 is deleted.
  void AddTicket(const std::string& nonce, int64_t issued_ms) override {
    std::lock_guard lock(mutex_);
    Transaction t(*this);
    // A ticket older than a day is no race's any more.
    Statement(db_, "DELETE FROM tickets WHERE issued_ms < ?").Bind({issued_ms - 86400000}).Step();
    // A nonce already present is left as it is, with its first issued time and its used flag.
    Statement(db_, "INSERT OR IGNORE INTO tickets(nonce, issued_ms) VALUES(?, ?)").Bind({nonce, issued_ms}).Step();
    t.Commit();
  }

  // The select and the update run in one write transaction, so two submissions with the same nonce
  // cannot both take it; the early return rolls back, changing nothing.
  std::optional<int64_t> TakeTicket(const std::string& nonce) override {
    std::lock_guard lock(mutex_);
    Transaction t(*this);
    Statement s(db_, "SELECT issued_ms FROM tickets WHERE nonce = ? AND used = 0");
    if (!s.Bind({nonce}).Step()) return std::nullopt;
    const int64_t issued = s.Int(0);
    Statement(db_, "UPDATE tickets SET used = 1 WHERE nonce = ?").Bind({nonce}).Step();
    t.Commit();
    return issued;
  }

  // The sha256 check comes before the queue check, so a replay already submitted gets its existing
  // id back even when the queue is full; a queue_limit of 0 refuses every new replay.
  SubmitResult Submit(const NewSubmission& n, size_t queue_limit) override {
    std::lock_guard lock(mutex_);
    Transaction t(*this);
    Statement existing(db_, "SELECT id FROM submissions WHERE sha256 = ?");
    if (existing.Bind({n.sha256}).Step()) return {SubmitResult::Kind::Existing, existing.Text(0)};
    Statement depth(db_, "SELECT COUNT(*) FROM jobs");
    depth.Step();
    if (static_cast<size_t>(depth.Int(0)) >= queue_limit) return {SubmitResult::Kind::QueueFull, ""};
    Statement(db_,
              "INSERT INTO submissions(id, sha256, player_id, replay, received_ms, ticket_ms, state) "
              "VALUES(?, ?, ?, ?, ?, ?, 'queued')")
        .Bind({n.id, n.sha256, n.player_id, n.replay, n.received_ms,
               n.ticket_ms ? Value(*n.ticket_ms) : Value(nullptr)})
        .Step();
    // The job is queued at the submission's received time, which is the order ClaimJob serves.
    Statement(db_, "INSERT INTO jobs(submission_id, queued_ms) VALUES(?, ?)").Bind({n.id, n.received_ms}).Step();
    t.Commit();
    return {SubmitResult::Kind::Queued, n.id};
  }

  // Takes the oldest job whose lease has run out; new and released jobs have lease_until 0, so any
  // now_ms of 0 or more finds them.
  std::optional<Job> ClaimJob(const std::string& owner, int64_t now_ms, int64_t lease_ms) override {
    std::lock_guard lock(mutex_);
    Transaction t(*this);
    Statement next(db_,
                   "SELECT j.submission_id, j.attempts, s.replay, s.received_ms, s.ticket_ms FROM jobs j "
                   "JOIN submissions s ON s.id = j.submission_id WHERE j.lease_until <= ? "
                   "ORDER BY j.queued_ms LIMIT 1");
    if (!next.Bind({now_ms}).Step()) return std::nullopt;
    Job job;
    job.submission_id = next.Text(0);
    // The stored count is the claims before this one; for example, a stored 2 makes this the third
    // claim, and 3 is both returned and written back.
    job.attempts = static_cast<int>(next.Int(1)) + 1;
    job.replay = next.Blob(2);
    job.received_ms = next.Int(3);
    if (!next.Null(4)) job.ticket_ms = next.Int(4);
    Statement(db_, "UPDATE jobs SET lease_owner = ?, lease_until = ?, attempts = ? WHERE submission_id = ?")
        .Bind({owner, now_ms + lease_ms, int64_t{job.attempts}, job.submission_id})
        .Step();
    Statement(db_, "UPDATE submissions SET state = 'verifying' WHERE id = ?").Bind({job.submission_id}).Step();
    t.Commit();
    return job;
  }

  // Only the owner column is compared, not lease_until, so an owner whose lease ran out keeps the
  // job and may renew it until another verifier claims it and so changes the owner.
  bool ExtendLease(const std::string& id, const std::string& owner, int64_t until_ms) override {
    std::lock_guard lock(mutex_);
    Transaction t(*this);
    Statement(db_, "UPDATE jobs SET lease_until = ? WHERE submission_id = ? AND lease_owner = ?")
        .Bind({until_ms, id, owner})
        .Step();
    const bool mine = sqlite3_changes(db_) > 0;
    t.Commit();
    return mine;
  }

  // Setting lease_until to 0 makes the job claimable by the next ClaimJob at once; a release by an
  // owner that no longer holds the job matches no row and leaves the submission's state alone.
  void ReleaseJob(const std::string& id, const std::string& owner) override {
    std::lock_guard lock(mutex_);
    Transaction t(*this);
    Statement(db_, "UPDATE jobs SET lease_owner = NULL, lease_until = 0 WHERE submission_id = ? AND lease_owner = ?")
        .Bind({id, owner})
        .Step();
    if (sqlite3_changes(db_) > 0)
      Statement(db_, "UPDATE submissions SET state = 'queued' WHERE id = ?").Bind({id}).Step();
    t.Commit();
  }

  // Ownership is checked inside the same write transaction that enters and deletes, so a verifier
  // whose job was reclaimed cannot finish it; returning false rolls back, changing nothing.
  bool FinishJob(const std::string& id, const std::string& owner, const Verdict& v, const EntryFacts& f,
                 int64_t now_ms) override {
    std::lock_guard lock(mutex_);
    Transaction t(*this);
    Statement mine(db_, "SELECT 1 FROM jobs WHERE submission_id = ? AND lease_owner = ?");
    if (!mine.Bind({id, owner}).Step()) return false;
    if (v.accepted) {
      // player_id and the submission id come from the submission row itself, and the ON CONFLICT
      // clause keeps a second insert for the same submission from adding another entry.
      Statement(db_,
                "INSERT INTO entries(submission_id, player_id, vehicle, rank, places, place, distance, frames, "
                "delay_ms, rules, game_version, realtime, offline, challenge_day, day, week, entered_ms) "
                "SELECT id, player_id, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? FROM submissions WHERE id = ? "
                "ON CONFLICT(submission_id) DO NOTHING")
          .Bind({v.vehicle, int64_t{v.rank}, int64_t{v.places}, v.place, v.distance, int64_t{v.frames},
                 int64_t{v.delay_ms}, int64_t{v.rules}, v.game_version, int64_t{f.realtime}, int64_t{f.offline},
                 f.challenge_day, f.day, f.week, now_ms, id})
          .Step();
    }
    Statement(db_, "UPDATE submissions SET state = ?, reason = ?, finished_ms = ? WHERE id = ?")
        .Bind({std::string(v.accepted ? "accepted" : "refused"), v.accepted ? std::string() : v.reason, now_ms, id})
        .Step();
    Statement(db_, "DELETE FROM jobs WHERE submission_id = ?").Bind({id}).Step();
    t.Commit();
    return true;
  }

  size_t QueueDepth() override {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT COUNT(*) FROM jobs");
    s.Step();
    return static_cast<size_t>(s.Int(0));
  }

  // The entry is looked up with an inner join to players; a submission that is queued, verifying
  // or refused has no entry row, and entry stays empty.
  std::optional<Submission> GetSubmission(const std::string& id) override {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT id, state, reason, player_id, received_ms FROM submissions WHERE id = ?");
    if (!s.Bind({id}).Step()) return std::nullopt;
    Submission sub{s.Text(0), s.Text(1), s.Text(2), s.Int(3), s.Int(4), std::nullopt};
    Statement e(db_, std::string("SELECT ") + kEntryColumns +
                         " FROM entries e JOIN players p ON p.id = e.player_id WHERE e.submission_id = ?");
    if (e.Bind({id}).Step()) sub.entry = ReadEntry(e);
    return sub;
  }

  // The inner join to entries means only submissions that were entered give a replay; with
  // listed_only false the ? = 0 test is true, so hidden entries and banned players' entries are
  // given as well.
  std::optional<std::vector<uint8_t>> ReplayOf(const std::string& id, std::string& sha256,
                                               bool listed_only) override {
    std::lock_guard lock(mutex_);
    Statement s(db_,
                "SELECT s.replay, s.sha256 FROM submissions s JOIN entries e ON e.submission_id = s.id "
                "JOIN players p ON p.id = e.player_id WHERE s.id = ? AND ((e.hidden = 0 AND p.banned = 0) OR ? = 0)");
    if (!s.Bind({id, int64_t{listed_only}}).Step()) return std::nullopt;
    sha256 = s.Text(1);
    return s.Blob(0);
  }

  // LIMIT and OFFSET are bound after the scope's values because their ? marks come last in the
  // SQL.
  std::vector<Entry> Table(const TableQuery& q) override {
    std::lock_guard lock(mutex_);
    Scope scope = ScopeOf(q);
    scope.values.push_back(int64_t{q.limit});
    scope.values.push_back(int64_t{q.offset});
    Statement s(db_, std::string("SELECT ") + kEntryColumns + " FROM entries e JOIN players p ON p.id = e.player_id WHERE " +
                         scope.sql + kOrder + " LIMIT ? OFFSET ?");
    s.Bind(scope.values);
    std::vector<Entry> out;
    while (s.Step()) {
      out.push_back(ReadEntry(s));
      // Positions count on from the page's start: with offset 20, the first row gets position 21.
      out.back().position = q.offset + static_cast<int>(out.size());
    }
    return out;
  }

  int TableSize(const TableQuery& q) override {
    std::lock_guard lock(mutex_);
    Scope scope = ScopeOf(q);
    Statement s(db_, "SELECT COUNT(*) FROM entries e JOIN players p ON p.id = e.player_id WHERE " + scope.sql);
    s.Bind(scope.values).Step();
    return static_cast<int>(s.Int(0));
  }

  // Delegates to PositionLocked under the mutex; BestOf calls PositionLocked directly because it
  // already holds the lock, and std::mutex cannot be locked twice by the same thread.
  int PositionIn(const TableQuery& q, int64_t entry_id) override {
    std::lock_guard lock(mutex_);
    return PositionLocked(q, entry_id);
  }

  // player_id is pushed after the scope's values to match the e.player_id ? that follows
  // scope.sql; the first row in table order is the player's best entry.
  std::optional<Entry> BestOf(const TableQuery& q, int64_t player_id) override {
    std::lock_guard lock(mutex_);
    Scope scope = ScopeOf(q);
    scope.values.push_back(player_id);
    Statement s(db_, std::string("SELECT ") + kEntryColumns + " FROM entries e JOIN players p ON p.id = e.player_id WHERE " +
                         scope.sql + " AND e.player_id = ?" + kOrder + " LIMIT 1");
    if (!s.Bind(scope.values).Step()) return std::nullopt;
    Entry e = ReadEntry(s);
    e.position = PositionLocked(q, e.id);
    return e;
  }

  // As in SetBanned, the changed-row count is true for any existing entry of that submission, even
  // if it already had that hidden value.
  bool SetHidden(const std::string& id, bool hidden) override {
    std::lock_guard lock(mutex_);
    Transaction t(*this);
    Statement(db_, "UPDATE entries SET hidden = ? WHERE submission_id = ?").Bind({int64_t{hidden}, id}).Step();
    const bool changed = sqlite3_changes(db_) > 0;
    t.Commit();
    return changed;
  }

  void Log(const std::string& action, const std::string& target, const std::string& note, int64_t now_ms) override {
    std::lock_guard lock(mutex_);
    Transaction t(*this);
    Statement(db_, "INSERT INTO admin_log(at_ms, action, target, note) VALUES(?, ?, ?, ?)")
        .Bind({now_ms, action, target, note})
        .Step();
    t.Commit();
  }

  std::vector<std::string> LogLines(int limit) override {
    std::lock_guard lock(mutex_);
    // Newest first by id; each line holds the time in ms, the action, the target and the note,
    // separated by tabs.
    Statement s(db_, "SELECT at_ms, action, target, note FROM admin_log ORDER BY id DESC LIMIT ?");
    s.Bind({int64_t{limit}});
    std::vector<std::string> out;
    while (s.Step())
      out.push_back(std::to_string(s.Int(0)) + "\t" + s.Text(1) + "\t" + s.Text(2) + "\t" + s.Text(3));
    return out;
  }

  // No scope is applied, so hidden entries and banned players' entries are included, in the order
  // they were entered.
  std::vector<Entry> AllEntries() override {
    std::lock_guard lock(mutex_);
    Statement s(db_, std::string("SELECT ") + kEntryColumns +
                         " FROM entries e JOIN players p ON p.id = e.player_id ORDER BY e.id");
    std::vector<Entry> out;
    while (s.Step()) out.push_back(ReadEntry(s));
    return out;
  }

  // An entry_id that matches no row changes nothing and reports nothing.
  void UpdateEntry(int64_t entry_id, const Verdict& v) override {
    std::lock_guard lock(mutex_);
    Transaction t(*this);
    Statement(db_,
              "UPDATE entries SET vehicle = ?, rank = ?, places = ?, place = ?, distance = ?, frames = ?, "
              "delay_ms = ?, rules = ? WHERE id = ?")
        .Bind({v.vehicle, int64_t{v.rank}, int64_t{v.places}, v.place, v.distance, int64_t{v.frames},
               int64_t{v.delay_ms}, int64_t{v.rules}, entry_id})
        .Step();
    t.Commit();
  }

  // The mutex is held for the whole copy, so this process's other store calls wait until it ends;
  // the target file is created if it is missing.
  bool Backup(const std::string& path, std::string& error) override {
    std::lock_guard lock(mutex_);
    sqlite3* to = nullptr;
    if (sqlite3_open_v2(path.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      error = "cannot open " + path;
      sqlite3_close_v2(to);
      return false;
    }
    const bool ok = Copy(db_, to, error);
    sqlite3_close_v2(to);
    return ok;
  }

  // A store at version 0 has no tables, so it counts as empty without querying submissions, which
  // does not exist yet.
  bool Restore(const std::string& path, std::string& error) override {
    {
      std::lock_guard lock(mutex_);
      if (VersionLocked() > 0) {
        Statement held(db_, "SELECT COUNT(*) FROM submissions");
        held.Step();
        if (held.Int(0) > 0) {
          error = "the store already holds submissions; restore into a new one";
          return false;
        }
      }
      sqlite3* from = nullptr;
      if (sqlite3_open_v2(path.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = "cannot open " + path;
        sqlite3_close_v2(from);
        return false;
      }
      // The backup overwrites this connection's whole main database with the file's pages.
      const bool ok = Copy(from, db_, error);
      sqlite3_close_v2(from);
      if (!ok) return false;
    }
    // CatchUp calls Migrate, which takes the mutex itself, so it must run after the scoped lock
    // above has been released.
    return CatchUp(error);
  }

 private:
  // Ties a BEGIN IMMEDIATE transaction to a scope: the write lock is taken at the start, so reads
  // inside see data no other writer can change before COMMIT, and any early return or exception
  // rolls back.
  class Transaction {
   public:
    explicit Transaction(SqliteStore& s) : s_(s) { s_.Exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
      // The rollback ignores errors, because a destructor must not throw.
      if (!done_) sqlite3_exec(s_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // done_ is set only after COMMIT succeeds; if COMMIT throws, the destructor still rolls back.
    void Commit() {
      s_.Exec("COMMIT");
      done_ = true;
    }

   private:
    SqliteStore& s_;
    bool done_ = false;
  };

  // SQLite's online backup from one open database into another, a few pages a step, so
  // that the board's writers get their turns between steps.
  static bool Copy(sqlite3* from, sqlite3* to, std::string& error) {
    // A null handle means the backup could not start, for example because the target is in use on
    // this same connection; the reason is then on the target connection.
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b) {
      error = sqlite3_errmsg(to);
      return false;
    }
    int rc;
    // A busy or locked step is retried after 5 ms, just like a step that copied pages, so the loop
    // ends only on DONE or on a hard error.
    while ((rc = sqlite3_backup_step(b, 256)) == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
      sqlite3_sleep(5);
    sqlite3_backup_finish(b);
    // The backup's error is reported through the target connection, after finishing has released
    // the backup handle.
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(to);
    return rc == SQLITE_DONE;
  }

  // sqlite3_exec runs every statement in the text, which the migrations need because each holds
  // several CREATE statements.
  void Exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      std::string why = message ? message : "unknown";
      sqlite3_free(message);
      throw std::runtime_error("sqlite: " + why);
    }
  }

  // The existence check comes first so that a file without schema_migrations reads as version 0
  // instead of failing to prepare; an empty table reads as 0 too, through COALESCE.
  int VersionLocked() {
    Statement exists(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'schema_migrations'");
    if (!exists.Step()) return 0;
    Statement s(db_, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    s.Step();
    return static_cast<int>(s.Int(0));
  }

  std::optional<Player> OnePlayer(const char* column, const std::string& value) {
    // column is placed into the SQL text as it is; both shown callers pass a fixed column name,
    // and the value is bound.
    Statement s(db_, std::string("SELECT id, name, banned FROM players WHERE ") + column + " = ?");
    if (!s.Bind({value}).Step()) return std::nullopt;
    return Player{s.Int(0), s.Text(1), s.Int(2) != 0};
  }

  // Gives the entry's 1-based place among the scope's rows in kOrder's order, or 0 when the entry
  // is not in this scope at all, for example when it is hidden or belongs to another rules
  // version.
  int PositionLocked(const TableQuery& q, int64_t entry_id) {
    Scope scope = ScopeOf(q);
    std::vector<Value> in_values = scope.values;
    in_values.push_back(entry_id);
    Statement in(db_, "SELECT e.rank, e.places, e.distance FROM entries e JOIN players p ON p.id = e.player_id WHERE " +
                          scope.sql + " AND e.id = ?");
    if (!in.Bind(in_values).Step()) return 0;
    const int64_t rank = in.Int(0), places = in.Int(1), distance = in.Int(2);
    // Each figure is bound twice, once for the strict test and once for the tie; for example, an
    // entry of rank 1, places 3, distance 500 and id 7 counts entries of rank 0, those of rank 1
    // with more than 3 places, and so on down to the equal ones with an id below 7.
    scope.values.insert(scope.values.end(), {rank, rank, places, places, distance, distance, entry_id});
    Statement s(db_, "SELECT COUNT(*) FROM entries e JOIN players p ON p.id = e.player_id WHERE " + scope.sql +
                         " AND (e.rank < ? OR (e.rank = ? AND (e.places > ? OR (e.places = ? AND "
                         "(e.distance > ? OR (e.distance = ? AND e.id < ?))))))");
    s.Bind(scope.values).Step();
    return static_cast<int>(s.Int(0)) + 1;
  }

  sqlite3* db_;
  // The connection is opened with SQLITE_OPEN_NOMUTEX, so this mutex is what keeps two threads
  // from using it at once; every public method takes it.
  std::mutex mutex_;
};

}  // namespace

// Postgres URLs go to the Postgres store; "sqlite:" is stripped off; any other scheme is refused;
// and text with no "://" is taken as a file path.
std::unique_ptr<Store> OpenStore(const std::string& url, std::string& error, bool migrate) {
  std::string path = url;
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
    return OpenPostgresStore(url, 8, error, migrate);
  if (url.rfind("sqlite:", 0) == 0) {
    // 7 is the length of "sqlite:", so "sqlite:board.db" opens board.db.
    path = url.substr(7);
  } else if (url.find("://") != std::string::npos) {
    error = "no store for " + url.substr(0, url.find("://")) + " in this board (sqlite:PATH)";
    return nullptr;
  }
  if (path.empty()) {
    error = "the database URL names no file";
    return nullptr;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    // A null handle after a failed open means SQLite could not allocate one.
    error = "cannot open the database " + path + ": " + (db ? sqlite3_errmsg(db) : "no memory");
    sqlite3_close_v2(db);
    return nullptr;
  }
  // A second process that holds the write lock is waited on for up to 5000 ms before a statement
  // fails as busy.
  sqlite3_busy_timeout(db, 5000);
  char* message = nullptr;
  // WAL: readers never wait for the writer; FULL: a commit survives the machine's fall too.
  if (sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;", nullptr,
                   nullptr, &message) != SQLITE_OK) {
    error = std::string("cannot set up the database: ") + (message ? message : "");
    sqlite3_free(message);
    sqlite3_close_v2(db);
    return nullptr;
  }
  auto store = std::make_unique<SqliteStore>(db);
  try {
    // A failed migration returns null, and the unique_ptr going out of scope closes the
    // connection.
    if (migrate) store->Migrate();
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  return store;
}

}  // namespace kelto1::board
