// Where the board keeps its players, submissions, the verification queue and the tables.
// The board talks to a store only through this interface, so that another database can
// stand beside SQLite (sqlite_store.cpp). A store's schema is a list of numbered
// migrations, applied in order, each once, each in a transaction of its own.
//
// The verification queue is a table of the store: a job is claimed with a lease (its
// owner and the time it runs out), renewed while its verifier runs; a job whose verifier
// or board died is claimed again once its lease has run out. Finishing a job (entering the race, or its refusal) and
// removing it from the queue is one transaction, and an entry is unique per submission,
// so a race is never entered twice.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/verdict.h"

namespace kelto1::board {

struct Player {
  int64_t id = 0;
  std::string name;
  bool banned = false;
};

struct NewSubmission {
  std::string id;      // the first 16 hex digits of sha256
  std::string sha256;  // of the replay's bytes, 64 hex digits
  int64_t player_id = 0;
  std::vector<uint8_t> replay;
  int64_t received_ms = 0;
  std::optional<int64_t> ticket_ms;  // when the race's ticket was issued; none: offline
};

struct SubmitResult {
  enum class Kind { Queued, Existing, QueueFull };
  Kind kind = Kind::Queued;
  std::string id;
};

struct Job {
  std::string submission_id;
  std::vector<uint8_t> replay;
  int attempts = 0;  // claims so far, this one included
  int64_t received_ms = 0;
  std::optional<int64_t> ticket_ms;
};

// The categories the board decides for an accepted race, beside the verifier's figures.
struct EntryFacts {
  bool realtime = false;
  bool offline = false;
  std::string day;   // UTC "YYYY-MM-DD" the race was received
  std::string week;  // ISO week "YYYY-Www"
  std::string challenge_day;  // the day whose challenge it is, or empty
};

struct Entry {
  int64_t id = 0;
  std::string submission_id;
  int64_t player_id = 0;
  std::string name;
  std::string vehicle;
  int rank = 0;
  int places = 0;
  std::string place;
  int64_t distance = 0;
  uint32_t frames = 0;
  int delay_ms = 0;
  int rules = 0;
  std::string game_version;
  bool realtime = false, offline = false, hidden = false;
  std::string challenge_day;
  std::string day, week;
  int64_t entered_ms = 0;
  int position = 0;  // in the table it was read from
};

struct Submission {
  std::string id;
  std::string state;  // queued, verifying, accepted, refused
  std::string reason;
  int64_t player_id = 0;
  int64_t received_ms = 0;
  std::optional<Entry> entry;
};

// Which table: all, week, today, slowed or challenge; for one vehicle or all; under one
// rules version.
struct TableQuery {
  std::string table = "all";
  std::string vehicle;  // empty: every vehicle
  int rules = kRulesVersion;
  std::string today, this_week;  // UTC, as the board's clock has them
  std::string challenge_day;     // for the challenge table
  int offset = 0, limit = 20;
};

// One step of a store's schema: what it does, and its SQL in the store's own words.
struct Migration {
  const char* what;
  const char* sql;
};

// The steps of a store's schema after `version`, each as "N: what it does".
template <size_t N>
std::vector<std::string> MigrationsAfter(int version, const Migration (&steps)[N]) {
  std::vector<std::string> out;
  for (size_t v = static_cast<size_t>(version) + 1; v <= N; ++v)
    out.push_back(std::to_string(v) + ": " + steps[v - 1].what);
  return out;
}

class Store {
 public:
  virtual ~Store() = default;

  // Applies the migrations not yet applied; returns the schema version now.
  virtual int Migrate() = 0;
  virtual int SchemaVersion() = 0;
  // The migrations Migrate would apply, each as "N: what it does", in order.
  virtual std::vector<std::string> PendingMigrations() = 0;

  // Verifiers say they are alive every few seconds; health counts those heard lately.
  virtual void Heartbeat(const std::string& owner, int64_t now_ms) = 0;
  virtual int VerifiersSince(int64_t since_ms) = 0;

  // Players. CreatePlayer gives nothing when the name is taken.
  virtual std::optional<Player> CreatePlayer(const std::string& key_hash, const std::string& name,
                                             const std::string& name_key, int64_t now_ms) = 0;
  virtual std::optional<Player> PlayerByKeyHash(const std::string& key_hash) = 0;
  virtual std::optional<Player> PlayerByName(const std::string& name_key) = 0;
  virtual bool RenamePlayer(int64_t id, const std::string& name, const std::string& name_key) = 0;
  virtual bool SetBanned(int64_t id, bool banned) = 0;

  // Race tickets: issued, then taken once by a submission. TakeTicket gives the time it
  // was issued, or nothing for a ticket unknown or already used.
  virtual void AddTicket(const std::string& nonce, int64_t issued_ms) = 0;
  virtual std::optional<int64_t> TakeTicket(const std::string& nonce) = 0;

  // Submissions and the queue.
  virtual SubmitResult Submit(const NewSubmission& s, size_t queue_limit) = 0;
  virtual std::optional<Job> ClaimJob(const std::string& owner, int64_t now_ms, int64_t lease_ms) = 0;
  // Keeps a claimed job this owner's while its verifier runs; false when it is no longer.
  virtual bool ExtendLease(const std::string& submission_id, const std::string& owner, int64_t until_ms) = 0;
  // Gives a claimed job back to the queue (its verifier died); it is claimed again at once.
  virtual void ReleaseJob(const std::string& submission_id, const std::string& owner) = 0;
  // Enters an accepted race or records a refusal, and removes the job, in one transaction;
  // false (and nothing changed) when the job is no longer this owner's.
  virtual bool FinishJob(const std::string& submission_id, const std::string& owner, const Verdict& v,
                         const EntryFacts& facts, int64_t now_ms) = 0;
  virtual size_t QueueDepth() = 0;
  virtual std::optional<Submission> GetSubmission(const std::string& id) = 0;
  // The replay of an entry on the board (hidden ones and banned players' too when listed_only
  // is false, for the hosts).
  virtual std::optional<std::vector<uint8_t>> ReplayOf(const std::string& submission_id, std::string& sha256,
                                                       bool listed_only = true) = 0;

  // Tables.
  virtual std::vector<Entry> Table(const TableQuery& q) = 0;
  virtual int TableSize(const TableQuery& q) = 0;
  // The entry's position in the table, or 0 when it is not in it.
  virtual int PositionIn(const TableQuery& q, int64_t entry_id) = 0;
  // A player's best entry in the table.
  virtual std::optional<Entry> BestOf(const TableQuery& q, int64_t player_id) = 0;

  // Hosts.
  virtual bool SetHidden(const std::string& submission_id, bool hidden) = 0;
  virtual void Log(const std::string& action, const std::string& target, const std::string& note,
                   int64_t now_ms) = 0;
  virtual std::vector<std::string> LogLines(int limit) = 0;
  // Every accepted entry, for verifying again with a new build.
  virtual std::vector<Entry> AllEntries() = 0;
  // The figures of a race verified again; rules is the new build's.
  virtual void UpdateEntry(int64_t entry_id, const Verdict& v) = 0;
  virtual bool Backup(const std::string& path, std::string& error) = 0;
  // Puts a copy made by Backup back, into a store that holds no submission yet.
  virtual bool Restore(const std::string& path, std::string& error) = 0;

 protected:
  // After a restore: a copy of an older board's schema brought up to this one's.
  bool CatchUp(std::string& error) {
    try {
      Migrate();
      return true;
    } catch (const std::exception& e) {
      error = e.what();
      return false;
    }
  }
};

// Opens the store a --database URL names: "sqlite:PATH" (or a bare path). Nothing, with
// one line in error, for a URL no store here can open.
// Migrations are applied on opening unless `migrate` is false (`kelto1-board migrate
// --dry-run` looks before it leaps).
std::unique_ptr<Store> OpenStore(const std::string& url, std::string& error, bool migrate = true);
// The PostgreSQL store ("postgresql://..."), with a pool of that many connections.
std::unique_ptr<Store> OpenPostgresStore(const std::string& url, size_t connections, std::string& error,
                                         bool migrate = true);

}  // namespace kelto1::board
