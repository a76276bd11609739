// kelto1-board: a shared records table that takes no score from a client. Players send
// replays; the board races each again in a sandboxed verifier and enters what its own race
// produced. See docs/BOARD_API.md and README ("The board").
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "board/bench.h"
#include "board/board.h"
#include "board/challenge.h"
#include "board/client.h"
#include "board/identity.h"
#include "board/sandbox.h"
#include "shell/game_version.h"

namespace kelto1::board {
namespace {

// Printed whole by --help on stdout and, after a reason, by Usage on stderr. The three endings
// described for submit are SubmitReplay's return values, which main returns as the exit status.
const char* const kUsage = R"(usage:
  kelto1-board [run] [--listen ADDR:PORT] [--database URL] [--site DIR] [--page DIR] [options]
                                   the board: its HTTP API and its verifiers in one process
  kelto1-board serve [same]        the HTTP API only (verifiers run elsewhere on the database)
  kelto1-board verify [--database URL] [--verifiers N] [verifier options]
                                   verifiers only: claim jobs from the database's queue
  kelto1-board submit --board URL [--name NAME] [--key FILE] [--ticket T] REPLAY
                                   send a replay as a game would; ends with one line
                                   verdict=accepted id=ID rank=R places=P frames=F ... (status 0),
                                   verdict=refused id=ID reason=... (1), or 2 when it could not ask
  kelto1-board ticket --board URL  take a race ticket (a game takes one as a race starts)
  kelto1-board list [--database URL] [--table all|week|today|slowed|challenge] [--vehicle V]
                    [--rules N] [--day YYYY-MM-DD]
  kelto1-board verify-file [verifier options] REPLAY
                                   race one replay in the sandbox and print the verifier's line
  kelto1-board hide|unhide ID [--database URL] [--note TEXT]      an entry, logged
  kelto1-board ban|unban NAME [--database URL] [--note TEXT]      a player's key, logged
  kelto1-board log [--database URL]                               the hosts' log
  kelto1-board reverify [--database URL] [verifier options]       every entry again, with this build
  kelto1-board backup OUT [--database URL]                        an online copy of the database
  kelto1-board migrate [--dry-run] [--database URL]               bring the schema up to date (or tell how)
  kelto1-board restore BACKUP [--database URL]                    put a backup back into a new store
  kelto1-board challenge [--day YYYY-MM-DD]                       the day's start and vehicle
  kelto1-board bench --replay FILE [--replay FILE]...             figures (see README)
options:
  --database URL       sqlite:PATH (default sqlite:kelto1-board.db)
  --http-threads N     HTTP threads (8); --http-queue N connections waiting for them (64)
  --timeout S          read and write timeout of a connection, seconds (10)
  --trust-proxy        take the client's address from X-Forwarded-For
  --queue-limit N      submissions waiting for verification before 503 (1000)
  --submit-rate N/M    submissions per minute per key, burst M (6/10)
  --request-rate N/M   requests per minute per address, burst M (600/200)
  --player-rate N/M    new players per hour per address, burst M (10/5)
verifier options:
  --verifiers N        verifier processes at once (one per core)
  --verifier PATH      the verifier program (kelto1-board-verifier beside this one)
  --verifier-arg ARG   an argument for it (repeatable)
  --cpu-seconds N (30)  --memory-mib N (256)  --wall-ms N (60000)  --lease-ms N (10000)
)";

// Every bad command line ends here with status 2, so callers can treat a parsed value as valid and
// need no error path of their own.
[[noreturn]] void Usage(const std::string& why) {
  std::fprintf(stderr, "kelto1-board: %s\n%s", why.c_str(), kUsage);
  std::exit(2);
}

// The parsed command line. command stays "run" when the first argument is missing or starts with
// '-'. config starts from BoardConfig's own defaults and is overwritten flag by flag.
struct Args {
  std::string command = "run";
  BoardConfig config;
  std::vector<std::string> positional;
  // Keys are flag names without the leading dashes, such as "board" for --board. A repeated flag
  // keeps its last value.
  std::map<std::string, std::string> single;  // --board, --name, --key, --table, ...
  std::vector<std::string> replays;           // bench's --replay
  bool dry_run = false;                       // migrate's --dry-run
};

// Parses base-10 text that must be whole and within [low, high]. Empty text, trailing characters
// (for "12x", end stops at 'x') or a value out of range go to Usage, so a returned value is always
// in range.
long Whole(const std::string& flag, const std::string& text, long low, long high) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || v < low || v > high)
    Usage(flag + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high));
  return v;
}

// Splits at the first slash into a rate and a burst, each 1 to 1000000. "6/10" gives 6 and 10,
// while "6" has no slash and "6/10/2" fails on "10/2".
void Rate(const std::string& flag, const std::string& text, double& rate, double& burst) {
  const size_t slash = text.find('/');
  if (slash == std::string::npos) Usage(flag + " is N/M");
  rate = static_cast<double>(Whole(flag, text.substr(0, slash), 1, 1000000));
  burst = static_cast<double>(Whole(flag, text.substr(slash + 1), 1, 1000000));
}

// Flags may come in any order. --verifier-arg and --replay collect every value in order, and any
// other repeated flag keeps its last. Arguments not starting with '-' collect as positional ones,
// such as submit's replay or hide's id.
Args Parse(int argc, char** argv) {
  Args a;
  int i = 1;
  // The first argument names the command only when it does not start with '-', so a line that
  // begins with a flag runs "run".
  if (argc > 1 && argv[1][0] != '-') a.command = argv[i++];
  for (; i < argc; ++i) {
    const std::string f = argv[i];
    // Moves i onto the flag's value, so the loop's ++i next reaches the following flag. A flag
    // given last, with nothing after it, ends in Usage.
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(f + " needs a value");
      return argv[++i];
    };
    // --memory-mib is stored in bytes by shifting left by 20, so 256 becomes 268435456. The last
    // group of named flags is stored in single under the flag's name without "--", which is how
    // Get finds them.
    BoardConfig& c = a.config;
    if (f == "--help" || f == "-h") {
      std::printf("%s", kUsage);
      std::exit(0);
    } else if (f == "--listen") {
      const std::string v = value();
      // The port is taken after the last colon, so an IPv6 host in brackets keeps its own colons:
      // "[H:H]:P" gives host "[H:H]" and port P, and the next step drops the first and last
      // characters to leave "H:H".
      const size_t colon = v.rfind(':');
      if (colon == std::string::npos) Usage("--listen is ADDR:PORT");
      c.host = v.substr(0, colon);
      if (c.host.size() > 2 && c.host.front() == '[') c.host = c.host.substr(1, c.host.size() - 2);
      // Port 0 is accepted. RunBoard's announcing thread then prints whatever board.port() reports
      // once it is no longer 0.
      c.port = static_cast<int>(Whole(f, v.substr(colon + 1), 0, 65535));
    } else if (f == "--database") c.database = value();
    else if (f == "--site") c.site = value();
    else if (f == "--page") c.page = value();
    else if (f == "--http-threads") c.http_threads = static_cast<int>(Whole(f, value(), 1, 256));
    else if (f == "--http-queue") c.http_queue = static_cast<int>(Whole(f, value(), 1, 100000));
    else if (f == "--timeout") c.timeout_seconds = static_cast<int>(Whole(f, value(), 1, 600));
    else if (f == "--trust-proxy") c.trust_proxy = true;
    else if (f == "--queue-limit") c.queue_limit = static_cast<size_t>(Whole(f, value(), 1, 10000000));
    else if (f == "--submit-rate") Rate(f, value(), c.submit_per_minute, c.submit_burst);
    else if (f == "--request-rate") Rate(f, value(), c.request_per_minute, c.request_burst);
    else if (f == "--player-rate") Rate(f, value(), c.player_per_hour, c.player_burst);
    else if (f == "--verifiers") c.verifiers = static_cast<int>(Whole(f, value(), 1, 1024));
    else if (f == "--verifier") c.verifier = value();
    else if (f == "--verifier-arg") c.verifier_args.push_back(value());
    else if (f == "--cpu-seconds") c.limits.cpu_seconds = static_cast<int>(Whole(f, value(), 1, 3600));
    else if (f == "--memory-mib") c.limits.address_space = static_cast<uint64_t>(Whole(f, value(), 16, 65536)) << 20;
    else if (f == "--wall-ms") c.limits.wall_ms = static_cast<int>(Whole(f, value(), 100, 3600000));
    else if (f == "--lease-ms") c.lease_ms = Whole(f, value(), 0, 86400000);
    else if (f == "--replay") a.replays.push_back(value());
    else if (f == "--board" || f == "--name" || f == "--key" || f == "--ticket" || f == "--table" ||
             f == "--vehicle" || f == "--rules" || f == "--day" || f == "--note")
      a.single[f.substr(2)] = value();
    else if (f == "--dry-run") a.dry_run = true;
    else if (!f.empty() && f[0] == '-') Usage("unknown option " + f);
    else a.positional.push_back(f);
  }
  // Checked after every flag is read, so it also covers the value BoardConfig starts with when
  // --lease-ms is absent.
  if (a.config.lease_ms < 3000) Usage("--lease-ms must be 3000 at least (the lease is renewed every second)");
  return a;
}

// Opens the store named by --database, or ends the program with status 2 and the store's message.
// migrate is passed as false only by the migrate and restore commands.
std::unique_ptr<Store> Open(const Args& a, bool migrate = true) {
  std::string error;
  auto store = OpenStore(a.config.database, error, migrate);
  if (!store) {
    std::fprintf(stderr, "kelto1-board: %s\n", error.c_str());
    std::exit(2);
  }
  return store;
}

// Returns the flag's value, or fallback when the flag was not given. A flag given with an empty
// value returns empty, not fallback.
std::string Get(const Args& a, const std::string& name, const std::string& fallback = "") {
  auto it = a.single.find(name);
  return it == a.single.end() ? fallback : it->second;
}

// Runs the board until SIGINT or SIGTERM.
int RunBoard(const Args& a, bool http, bool verifiers) {
  // SIGINT and SIGTERM are blocked before the Board or any thread exists. Every thread made
  // afterwards inherits the mask, so the signals wait for the stopper's sigwait instead of
  // interrupting other threads.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  // Ignoring SIGPIPE turns a write to a closed socket or pipe into an error return instead of
  // ending the process.
  signal(SIGPIPE, SIG_IGN);
  Board board(a.config, Open(a));
  // The stopper thread sleeps in sigwait until one of the blocked signals arrives, then calls
  // board.Stop() once.
  std::thread stopper([&] {
    int got = 0;
    sigwait(&stop_signals, &got);
    std::fprintf(stderr, "kelto1-board: stopping\n");
    board.Stop();
  });
  stopper.detach();
  // Verifiers start before the HTTP side, for run and verify. serve starts none here.
  if (verifiers) board.StartVerifiers();
  // Without HTTP the main thread only waits in pause(). The blocked stop signals go to the
  // stopper, not to it.
  if (!http) {
    std::fprintf(stderr, "kelto1-board: verifying from %s\n", a.config.database.c_str());
    while (true) pause();
  }
  // Polls board.port() every 10 ms, up to 500 times (about 5 s), which covers a --listen port of
  // 0. It prints whatever port() reports when time runs out, and flushes so a process reading the
  // pipe sees the line at once.
  std::thread announce([&board, &a] {
    for (int i = 0; i < 500 && board.port() == 0; ++i) usleep(10000);
    std::printf("kelto1-board: listening on http://%s:%d\n", a.config.host.c_str(), board.port());
    std::fflush(stdout);
  });
  // Serve runs in this thread until the board stops, and false means it could not listen. The
  // announcer is joined first because it reads board and a, which this frame owns.
  const bool served = board.Serve();
  announce.join();
  if (!served) {
    std::fprintf(stderr, "kelto1-board: cannot listen on %s:%d\n", a.config.host.c_str(), a.config.port);
    return 2;
  }
  return 0;
}

// Tells what the schema's migrations will do before doing it (--dry-run: only tells).
int MigrateStore(const Args& a) {
  // Opened without migrating, so PendingMigrations still lists what a dry run or a real run has to
  // do.
  auto store = Open(a, false);
  const int before = store->SchemaVersion();
  const std::vector<std::string> pending = store->PendingMigrations();
  if (pending.empty()) {
    std::printf("kelto1-board: schema version %d, up to date\n", before);
    return 0;
  }
  std::printf("kelto1-board: schema version %d; %s:\n", before, a.dry_run ? "would apply" : "applying");
  for (const std::string& step : pending) std::printf("  %s\n", step.c_str());
  if (a.dry_run) return 0;
  std::printf("kelto1-board: schema version %d\n", store->Migrate());
  return 0;
}

// Prints a table as tab-separated lines: position, name, vehicle, rank, places, distance, frames,
// UTC entry time and submission id.
int ListTable(const Args& a) {
  auto store = Open(a);
  TableQuery q;
  q.table = Get(a, "table", "all");
  if (q.table != "all" && q.table != "week" && q.table != "today" && q.table != "slowed" && q.table != "challenge")
    Usage("--table is all, week, today, slowed or challenge");
  q.vehicle = Get(a, "vehicle");
  // --rules defaults to this build's kRulesVersion, passed as text so that Whole checks it the
  // same way as an explicit value.
  q.rules = static_cast<int>(Whole("--rules", Get(a, "rules", std::to_string(kRulesVersion)), 1, 1000000));
  const int64_t now = NowMs();
  // One --day value sets both today and the challenge day. It defaults to the current UTC day.
  q.today = q.challenge_day = Get(a, "day", DayOf(now));
  if (!IsDay(q.today)) Usage("--day is YYYY-MM-DD");
  // The week is the ISO week of that day's first millisecond, so today and this week always agree.
  q.this_week = WeekOf(DayStartMs(q.today));
  q.limit = 1000000;
  for (const Entry& e : store->Table(q)) {
    char date[32];
    const std::time_t t = static_cast<std::time_t>(e.entered_ms / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::printf("%d\t%s\t%s\t%d\t%d\t%lld\t%u\t%s\t%s\n", e.position, e.name.c_str(), e.vehicle.c_str(), e.rank,
                e.places, static_cast<long long>(e.distance), e.frames, date, e.submission_id.c_str());
  }
  return 0;
}

// Reads the replay whole and races it once through RunVerifier with the configured limits,
// printing a resource line and then the verdict line. It exits 0 only for an accepted verdict and
// 1 otherwise.
int VerifyFile(const Args& a) {
  if (a.positional.size() != 1) Usage("verify-file takes one replay");
  std::ifstream in(a.positional[0], std::ios::binary);
  if (!in) Usage("cannot read " + a.positional[0]);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string program = a.config.verifier.empty() ? VerifierBesideSelf() : a.config.verifier;
  const VerifierRun run = RunVerifier(program, a.config.verifier_args, bytes, a.config.limits);
  std::printf("sandbox=seccomp network_namespace=%d wall_s=%.3f cpu_s=%.3f peak_kib=%ld\n",
              run.network_namespace ? 1 : 0, run.wall_seconds, run.cpu_seconds, run.peak_kib);
  // Any end other than an answer becomes a refusal. The problem is percent-encoded so it stays one
  // word of the key=value line.
  if (run.end != VerifierRun::End::Answered) {
    std::printf("verdict=refused reason=%s\n", PercentEncode(run.problem).c_str());
    return 1;
  }
  std::printf("%s\n", EncodeVerdict(run.verdict).c_str());
  return run.verdict.accepted ? 0 : 1;
}

// "log" prints up to 1000 lines. hide and unhide take an entry id, and ban and unban take a player
// name. An action is written to the hosts' log only when the store reports it done, with --note as
// its text.
int Admin(const Args& a) {
  auto store = Open(a);
  const std::string& c = a.command;
  if (c == "log") {
    for (const std::string& line : store->LogLines(1000)) std::printf("%s\n", line.c_str());
    return 0;
  }
  if (a.positional.size() != 1) Usage(c + " takes one " + (c == "ban" || c == "unban" ? "name" : "id"));
  const std::string target = a.positional[0];
  bool done = false;
  if (c == "hide" || c == "unhide") {
    done = store->SetHidden(target, c == "hide");
  } else {
    std::string why;
    // A name is looked up by the key CheckDisplayName derives from it. A name it refuses, like a
    // name with no player, ends as "no player" with status 1.
    auto name = CheckDisplayName(target, why);
    auto player = name ? store->PlayerByName(name->key) : std::nullopt;
    done = player && store->SetBanned(player->id, c == "ban");
  }
  if (!done) {
    std::fprintf(stderr, "kelto1-board: no %s %s\n", c == "hide" || c == "unhide" ? "entry" : "player", target.c_str());
    return 1;
  }
  store->Log(c, target, Get(a, "note"), NowMs());
  std::printf("kelto1-board: %s %s (logged)\n", c.c_str(), target.c_str());
  return 0;
}

// Races every stored entry again, one at a time in this process. An accepted verdict replaces the
// entry's figures through UpdateEntry. Anything else leaves the entry under its old rules and
// prints why.
int Reverify(const Args& a) {
  auto store = Open(a);
  const std::string program = a.config.verifier.empty() ? VerifierBesideSelf() : a.config.verifier;
  int carried = 0, kept = 0;
  for (const Entry& e : store->AllEntries()) {
    std::string sha;
    auto replay = store->ReplayOf(e.submission_id, sha, false);
    // Entries whose replay the store cannot give back are skipped and counted neither as carried
    // nor as kept.
    if (!replay) continue;
    const VerifierRun run = RunVerifier(program, a.config.verifier_args, *replay, a.config.limits);
    if (run.end == VerifierRun::End::Answered && run.verdict.accepted) {
      store->UpdateEntry(e.id, run.verdict);
      ++carried;
    } else {
      ++kept;
      std::printf("kelto1-board: %s stays under rules %d: %s\n", e.submission_id.c_str(), e.rules,
                  run.end == VerifierRun::End::Answered ? run.verdict.reason.c_str() : run.problem.c_str());
    }
  }
  // The totals go to the hosts' log as well as stdout, and the command exits 0 even when entries
  // are kept.
  store->Log("reverify", "rules " + std::to_string(kRulesVersion),
             std::to_string(carried) + " carried, " + std::to_string(kept) + " kept", NowMs());
  std::printf("kelto1-board: %d entries verified again under rules %d, %d kept under their old rules\n", carried,
              kRulesVersion, kept);
  return 0;
}

}  // namespace
}  // namespace kelto1::board

// Dispatches on the command, and each branch returns its exit status, with 2 kept for a bad
// command line or a failure to start.
int main(int argc, char** argv) {
  using namespace kelto1::board;
  if (!StartCrypto()) {
    std::fprintf(stderr, "kelto1-board: libsodium cannot start\n");
    return 2;
  }
  const Args a = Parse(argc, argv);
  const std::string& c = a.command;
  // run has both halves, serve only HTTP, and verify only verifiers.
  if (c == "run") return RunBoard(a, true, true);
  if (c == "serve") return RunBoard(a, true, false);
  if (c == "verify") return RunBoard(a, false, true);
  if (c == "submit") {
    if (a.positional.size() != 1) Usage("submit takes one replay");
    SubmitOptions o;
    o.board = Get(a, "board");
    if (o.board.empty()) Usage("submit needs --board URL");
    o.name = Get(a, "name");
    o.key_file = Get(a, "key", o.key_file);
    o.ticket = Get(a, "ticket");
    o.replay = a.positional[0];
    return SubmitReplay(o);
  }
  if (c == "ticket") {
    if (Get(a, "board").empty()) Usage("ticket needs --board URL");
    return TakeTicket(Get(a, "board"));
  }
  if (c == "list") return ListTable(a);
  if (c == "verify-file") return VerifyFile(a);
  if (c == "hide" || c == "unhide" || c == "ban" || c == "unban" || c == "log") return Admin(a);
  if (c == "reverify") return Reverify(a);
  if (c == "backup") {
    if (a.positional.size() != 1) Usage("backup takes the file to write");
    std::string error;
    // backup opens the store migrated and restore unmigrated. The copy or restoration itself
    // belongs to the store, which reports the error text.
    if (!Open(a)->Backup(a.positional[0], error)) {
      std::fprintf(stderr, "kelto1-board: backup failed: %s\n", error.c_str());
      return 1;
    }
    std::printf("kelto1-board: backed up to %s\n", a.positional[0].c_str());
    return 0;
  }
  if (c == "migrate") return MigrateStore(a);
  if (c == "restore") {
    if (a.positional.size() != 1) Usage("restore takes the backup to put back");
    std::string error;
    if (!Open(a, false)->Restore(a.positional[0], error)) {
      std::fprintf(stderr, "kelto1-board: restore failed: %s\n", error.c_str());
      return 1;
    }
    std::printf("kelto1-board: restored %s\n", a.positional[0].c_str());
    return 0;
  }
  if (c == "challenge") {
    const std::string day = Get(a, "day", DayOf(NowMs()));
    if (!IsDay(day)) Usage("--day is YYYY-MM-DD");
    // The challenge is derived from the day's text alone, so the same --day prints the same line
    // on every host.
    const Challenge ch = ChallengeOf(day);
    std::printf("day=%s vehicle=%s random_position=%u random_state=%u\n", ch.day.c_str(), ch.vehicle.c_str(),
                ch.position, ch.state);
    return 0;
  }
  if (c == "bench") return RunBench(a.replays, a.config);
  Usage("unknown command " + c);
}
