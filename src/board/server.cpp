// The board's HTTP API, /api/v1/ (docs/BOARD_API.md), its metrics, the board page and the
// browser edition's site. Everything that comes in is checked before it is used: the size
// of the body (httplib's payload limit), the JSON's shape, names, keys, tickets and the
// parameters of every query; an unknown parameter is refused, never ignored.
#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "board/board.h"
#include "board/challenge.h"
#include "board/identity.h"

namespace kelto1::board {
namespace {

using nlohmann::json;

// The HTTP threads: a fixed number, and a bounded line of connections waiting for them.
// When the line is full the accepting thread waits too, so further connections wait in
// the kernel's backlog instead of in the board's memory.
class BoundedPool final : public httplib::TaskQueue {
 public:
  BoundedPool(size_t threads, size_t line) : line_(line) {
    for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  }
  // Blocks the caller while line_ jobs are already waiting. With a line_ of 0, the caller waits
  // until shutdown.
  void enqueue(std::function<void()> fn) override {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return jobs_.size() < line_ || shutdown_; });
    jobs_.push_back(std::move(fn));
    work_.notify_one();
  }
  // The flag is set under the lock before the notifications, so no waiter can miss it. Joining
  // then waits for the workers to finish the jobs still queued.
  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      shutdown_ = true;
    }
    work_.notify_all();
    room_.notify_all();
    for (auto& t : threads_) t.join();
  }

 private:
  // Returns only once shutdown is set and the queue is empty, so connections accepted before
  // shutdown are still served. Each job runs outside the lock, and taking one frees room for one
  // blocked enqueue.
  void Work() {
    for (;;) {
      std::function<void()> fn;
      {
        std::unique_lock lock(mutex_);
        work_.wait(lock, [&] { return !jobs_.empty() || shutdown_; });
        if (jobs_.empty()) return;
        fn = std::move(jobs_.front());
        jobs_.pop_front();
        room_.notify_one();
      }
      fn();
    }
  }
  size_t line_;
  std::vector<std::thread> threads_;
  std::deque<std::function<void()>> jobs_;
  std::mutex mutex_;
  std::condition_variable work_, room_;
  bool shutdown_ = false;
};

// Token buckets by name (a key's hash, an address), in memory only.
class RateLimiter {
 public:
  // Converts the rate to tokens per millisecond: 60 per minute gives 0.001.
  RateLimiter(double per_minute, double burst) : per_ms_(per_minute / 60000.0), burst_(burst) {}
  // 0 when allowed, else the seconds to wait.
  int Take(const std::string& who, int64_t now_ms) {
    std::lock_guard lock(mutex_);
    // Clearing every bucket gives every name a full burst again.
    if (buckets_.size() > 100000) buckets_.clear();  // a flood of addresses: start afresh
    Bucket& b = buckets_.try_emplace(who, Bucket{burst_, now_ms}).first->second;
    b.tokens = std::min(burst_, b.tokens + static_cast<double>(now_ms - b.at_ms) * per_ms_);
    b.at_ms = now_ms;
    if (b.tokens >= 1) {
      b.tokens -= 1;
      return 0;
    }
    // At least 1, because 0 means allowed.
    return std::max(1, static_cast<int>((1 - b.tokens) / per_ms_ / 1000.0 + 0.999));
  }

 private:
  struct Bucket {
    double tokens;
    int64_t at_ms;
  };
  double per_ms_, burst_;
  std::mutex mutex_;
  std::map<std::string, Bucket> buckets_;
};

void Reply(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& res, int status, const std::string& why) { Reply(res, status, {{"error", why}}); }

// Writes a 400 and returns false at the first query parameter not in allowed; an empty set refuses
// every parameter. The echoed name is cut to 40 characters.
bool OnlyParams(const httplib::Request& req, httplib::Response& res, const std::set<std::string>& allowed) {
  for (const auto& [name, value] : req.params)
    if (!allowed.count(name)) {
      Refuse(res, 400, "unknown parameter " + name.substr(0, 40));
      return false;
    }
  return true;
}

// from_chars must consume the whole text and fit in an int, so "5x", " 5", "+5" and out-of-range
// values fail. "007" gives 7, and "-3" parses but then fails the range check.
std::optional<int> SmallNumber(const std::string& text, int low, int high) {
  int v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || v < low || v > high) return std::nullopt;
  return v;
}

bool IsVehicle(const std::string& v) {
  for (const char* name : {"RacingCar", "MotorBike", "KeiTrack", "Track", "FamilyCar", "RoadStar"})
    if (v == name) return true;
  return false;
}

// Milliseconds are truncated to whole seconds in UTC: 1500 gives 1970-01-01T00:00:01Z.
std::string IsoTime(int64_t ms) {
  const std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

json EntryJson(const Entry& e) {
  return {{"position", e.position},   {"id", e.submission_id},      {"name", e.name},
          {"vehicle", e.vehicle},     {"rank", e.rank},              {"places", e.places},
          {"place", e.place},         {"distance", e.distance},      {"frames", e.frames},
          {"date", IsoTime(e.entered_ms)}, {"delay_ms", e.delay_ms}, {"realtime", e.realtime},
          {"offline", e.offline},     {"rules", e.rules},            {"game_version", e.game_version},
          {"challenge_day", e.challenge_day}, {"replay", "/api/v1/replays/" + e.submission_id}};
}

}  // namespace

struct Board::Http {
  httplib::Server server;
  // players takes a rate per hour, so the /60 turns it into the per-minute rate RateLimiter
  // expects: 6 per hour becomes 0.1 per minute, one new player every ten minutes.
  RateLimiter per_address, per_key, players;
  explicit Http(const BoardConfig& c)
      : per_address(c.request_per_minute, c.request_burst),
        per_key(c.submit_per_minute, c.submit_burst),
        players(c.player_per_hour / 60.0, c.player_burst) {}
};

Board::Board(BoardConfig config, std::unique_ptr<Store> store)
    : config_(std::move(config)), store_(std::move(store)), http_(std::make_unique<Http>(config_)) {}

Board::~Board() { Stop(); }

// stopping_ is set before wake_ is notified, so a woken verifier thread sees it. Each verifier
// thread is then joined.
void Board::Stop() {
  stopping_ = true;
  http_->server.stop();
  wake_.notify_all();
  for (auto& t : verifiers_)
    if (t.joinable()) t.join();
  verifiers_.clear();
}

// Blocks in listen_after_bind while the server runs; it returns false at once if the port cannot
// be bound.
bool Board::Serve() {
  httplib::Server& svr = http_->server;
  const BoardConfig& c = config_;
  // httplib calls this when it starts listening. c refers to config_, which lives as long as the
  // Board.
  svr.new_task_queue = [&c] {
    return new BoundedPool(static_cast<size_t>(c.http_threads), static_cast<size_t>(c.http_queue));
  };
  // Answers go out as they are written: a reply split over two writes must not wait for the
  // client's delayed acknowledgement (40 ms a request on Linux).
  svr.set_tcp_nodelay(true);
  // A larger body is refused by httplib with 413 before any handler runs; the error handler turns
  // that into JSON.
  svr.set_payload_max_length(kMaxReplayBytes);
  svr.set_read_timeout(c.timeout_seconds, 0);
  svr.set_write_timeout(c.timeout_seconds, 0);
  svr.set_keep_alive_max_count(100);
  svr.set_keep_alive_timeout(5);

  const auto address = [&c](const httplib::Request& req) {
    if (c.trust_proxy && req.has_header("X-Forwarded-For")) {
      std::string chain = req.get_header_value("X-Forwarded-For");
      const size_t comma = chain.rfind(',');
      if (comma != std::string::npos) chain = chain.substr(comma + 1);
      chain.erase(0, chain.find_first_not_of(' '));
      return chain.substr(0, 64);
    }
    return req.remote_addr;
  };
  // The player a request's key names, or a refusal already written.
  const auto player_of = [this](const httplib::Request& req, httplib::Response& res) -> std::optional<Player> {
    const std::string auth = req.get_header_value("Authorization");
    // rfind at position 0 is a starts-with test, so "bearer KEY" or a missing header gets 401.
    if (auth.rfind("Bearer ", 0) != 0) {
      Refuse(res, 401, "no player key (Authorization: Bearer KEY)");
      return std::nullopt;
    }
    const std::optional<std::string> hash = HashPlayerKey(auth.substr(7));
    if (!hash) {
      Refuse(res, 401, "malformed player key");
      return std::nullopt;
    }
    std::optional<Player> p = store_->PlayerByKeyHash(*hash);
    if (!p) {
      Refuse(res, 401, "unknown player key");
      return std::nullopt;
    }
    // A known but banned key gets 403; all other key failures get 401.
    if (p->banned) {
      Refuse(res, 403, "this player key is banned");
      return std::nullopt;
    }
    return p;
  };
  const auto json_body = [](const httplib::Request& req, httplib::Response& res) -> std::optional<json> {
    // Parsing without exceptions yields a discarded value on bad JSON. Arrays, strings and numbers
    // are refused as well.
    json body = json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
      Refuse(res, 400, "bad JSON: an object is wanted");
      return std::nullopt;
    }
    return body;
  };
  const auto name_from = [](const json& body, httplib::Response& res) -> std::optional<DisplayName> {
    // Any field other than name is refused before the name itself is checked.
    for (const auto& [k, v] : body.items())
      if (k != "name") {
        Refuse(res, 400, "unknown field " + k.substr(0, 40));
        return std::nullopt;
      }
    if (!body.contains("name") || !body["name"].is_string()) {
      Refuse(res, 400, "a name (a string) is wanted");
      return std::nullopt;
    }
    std::string why;
    std::optional<DisplayName> n = CheckDisplayName(body["name"].get<std::string>(), why);
    if (!n) Refuse(res, 400, why);
    return n;
  };

  svr.set_pre_routing_handler([this, address](const httplib::Request& req, httplib::Response& res) {
    // Only /api/ paths are rate-limited here; the pages, site files and /metrics are not.
    // Unhandled lets routing go on.
    if (req.path.rfind("/api/", 0) != 0) return httplib::Server::HandlerResponse::Unhandled;
    if (const int wait = http_->per_address.Take(address(req), NowMs())) {
      res.set_header("Retry-After", std::to_string(wait));
      Refuse(res, 429, "too many requests from this address");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // Counts the status of every reply, refusals included.
  svr.set_logger([this](const httplib::Request&, const httplib::Response& res) { metrics_.Request(res.status); });
  // The exception's text goes only to stderr; the client gets a generic 500.
  svr.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
    std::string what = "unknown";
    try {
      std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    std::fprintf(stderr, "kelto1-board: %s\n", what.c_str());
    Refuse(res, 500, "the board could not answer");
  });
  svr.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
    // A body already written by Refuse in a handler is kept. Only an empty body, such as httplib's
    // own 404 for an unknown path, gets a JSON refusal here.
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Handled;
    if (res.status == 413) Refuse(res, 413, "the body is larger than 64 KiB");
    else if (res.status == 404) Refuse(res, 404, "no such thing here");
    else Refuse(res, res.status, "refused");
    return httplib::Server::HandlerResponse::Handled;
  }));

  svr.Get("/api/v1/health", [this](const httplib::Request& req, httplib::Response& res) {
    if (!OnlyParams(req, res, {})) return;
    res.set_header("Cache-Control", "no-store");
    size_t depth = 0;
    int schema = 0, verifiers = 0;
    try {
      depth = store_->QueueDepth();
      schema = store_->SchemaVersion();
      verifiers = store_->VerifiersSince(NowMs() - kVerifierSilenceMs);
    } catch (const std::exception&) {
      // Any store failure turns the health reply into 503, with no partial counts.
      return Reply(res, 503, {{"status", "down"}, {"store", "down"}});
    }
    // Submissions are taken while no verifier runs (they wait in the queue), so the board is
    // up; "verifiers" tells the host whether anything is verifying them.
    Reply(res, 200,
          {{"status", "ok"},
           {"store", "up"},
           {"verifiers", verifiers},
           {"schema", schema},
           {"queue", depth},
           {"rules", kRulesVersion}});
  });

  svr.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
    // The queue-depth gauge is refreshed from the store before each scrape.
    metrics_.QueueDepth(static_cast<double>(store_->QueueDepth()));
    res.set_content(metrics_.Text(), "text/plain; version=0.0.4");
  });

  svr.Post("/api/v1/players", [this, address, json_body, name_from](const httplib::Request& req, httplib::Response& res) {
    if (!OnlyParams(req, res, {})) return;
    // This per-address limit on new players applies on top of the per-address request limit.
    if (const int wait = http_->players.Take(address(req), NowMs())) {
      res.set_header("Retry-After", std::to_string(wait));
      Refuse(res, 429, "too many new players from this address");
      return;
    }
    auto body = json_body(req, res);
    if (!body) return;
    auto name = name_from(*body, res);
    if (!name) return;
    const std::string key = NewPlayerKey();
    // The store is given only the key's hash and the name. An empty result means the name is
    // already taken.
    auto player = store_->CreatePlayer(*HashPlayerKey(key), name->name, name->key, NowMs());
    if (!player) return Refuse(res, 409, "the name " + name->name + " is taken");
    // The key appears in this reply and nowhere else the board answers, so it must not be cached.
    res.set_header("Cache-Control", "no-store");
    Reply(res, 201, {{"name", player->name}, {"key", key}});
  });

  svr.Get("/api/v1/players/me", [player_of](const httplib::Request& req, httplib::Response& res) {
    if (!OnlyParams(req, res, {})) return;
    if (auto p = player_of(req, res)) Reply(res, 200, {{"name", p->name}});
  });

  svr.Put("/api/v1/players/me", [this, player_of, json_body, name_from](const httplib::Request& req, httplib::Response& res) {
    if (!OnlyParams(req, res, {})) return;
    auto p = player_of(req, res);
    if (!p) return;
    auto body = json_body(req, res);
    if (!body) return;
    auto name = name_from(*body, res);
    if (!name) return;
    if (!store_->RenamePlayer(p->id, name->name, name->key)) return Refuse(res, 409, "the name " + name->name + " is taken");
    Reply(res, 200, {{"name", name->name}});
  });

  svr.Post("/api/v1/tickets", [this](const httplib::Request& req, httplib::Response& res) {
    if (!OnlyParams(req, res, {})) return;
    const std::string nonce = RandomHex(16);
    const int64_t now = NowMs();
    // The ticket is stored with its issue time; TakeTicket later hands that time back once.
    store_->AddTicket(nonce, now);
    Reply(res, 201, {{"ticket", nonce}, {"issued_ms", now}});
  });

  svr.Post("/api/v1/submissions", [this, player_of](const httplib::Request& req, httplib::Response& res) {
    if (!OnlyParams(req, res, {})) return;
    const int64_t now = NowMs();
    auto p = player_of(req, res);
    if (!p) return;
    if (req.has_header("Content-Type") && req.get_header_value("Content-Type") != "application/octet-stream")
      return Refuse(res, 415, "a replay is sent as application/octet-stream");
    if (req.body.empty()) return Refuse(res, 400, "the replay is empty");
    if (req.body.size() > kMaxReplayBytes) return Refuse(res, 413, "the body is larger than 64 KiB");
    // Checks run in this order: key, content type (a missing header is accepted), empty body,
    // size, then the K1RP prefix.
    if (req.body.rfind("K1RP", 0) != 0) return Refuse(res, 400, "this is no Kelto1 replay");
    const std::string sha = Sha256Hex(req.body);
    // The id is the first 16 hex characters of the body's SHA-256, so an identical replay always
    // maps to the same id.
    const std::string id = sha.substr(0, 16);
    // The same replay again (a client retrying): the same submission, whatever it sends.
    if (auto existing = store_->GetSubmission(id)) return Reply(res, 202, {{"id", id}, {"state", existing->state}});
    // This comes after the duplicate check, so a retry of an already stored replay uses no token.
    // The bucket is named by player id.
    if (const int wait = http_->per_key.Take(std::to_string(p->id), now)) {
      res.set_header("Retry-After", std::to_string(wait));
      return Refuse(res, 429, "too many submissions from this key");
    }
    std::optional<int64_t> ticket_ms;
    if (req.has_header("Kelto1-Ticket")) {
      const std::string ticket = req.get_header_value("Kelto1-Ticket");
      // A ticket is exactly 32 lowercase hex characters; TakeTicket then consumes it, so a second
      // use fails.
      if (ticket.size() != 32 || ticket.find_first_not_of("0123456789abcdef") != std::string::npos)
        return Refuse(res, 400, "malformed race ticket");
      ticket_ms = store_->TakeTicket(ticket);
      if (!ticket_ms) return Refuse(res, 400, "unknown or used race ticket");
    }
    NewSubmission s{id, sha, p->id, std::vector<uint8_t>(req.body.begin(), req.body.end()), now, ticket_ms};
    const SubmitResult r = store_->Submit(s, config_.queue_limit);
    if (r.kind == SubmitResult::Kind::QueueFull) {
      res.set_header("Retry-After", "30");
      return Refuse(res, 503, "the verification queue is full");
    }
    // Called for every result except QueueFull; the log line below is written only for Queued.
    JobQueued();
    // Each submission's story in the log: received here, verified (or refused) by a verifier.
    if (r.kind == SubmitResult::Kind::Queued)
      std::fprintf(stderr, "kelto1-board: submission %s received from player %lld (%s), %zu bytes, queued\n",
                   r.id.c_str(), static_cast<long long>(p->id), ticket_ms ? "race ticket" : "offline",
                   req.body.size());
    res.set_header("Location", "/api/v1/submissions/" + r.id);
    Reply(res, 202, {{"id", r.id}, {"state", "queued"}});
  });

  svr.Get(R"(/api/v1/submissions/([0-9a-f]{16}))", [this](const httplib::Request& req, httplib::Response& res) {
    if (!OnlyParams(req, res, {})) return;
    auto s = store_->GetSubmission(req.matches[1]);
    if (!s) return Refuse(res, 404, "no such submission");
    json out = {{"id", s->id}, {"state", s->state}};
    if (s->state == "refused") out["reason"] = s->reason;
    if (s->state == "accepted" && s->entry) {
      const Entry& e = *s->entry;
      out["entry"] = EntryJson(e);
      json positions = json::object();
      const auto position = [&](const std::string& table, const std::string& vehicle) {
        TableQuery q;
        q.table = table;
        q.vehicle = vehicle;
        q.rules = e.rules;
        q.today = e.day;
        q.this_week = e.week;
        q.challenge_day = e.challenge_day;
        return store_->PositionIn(q, e.id);
      };
      std::vector<std::string> tables;
      // An undelayed entry is ranked in all, week and today; a delayed one only in slowed.
      if (e.delay_ms == 0) tables = {"all", "week", "today"};
      else tables = {"slowed"};
      if (!e.challenge_day.empty()) tables.push_back("challenge");
      for (const std::string& t : tables)
        if (const int overall = position(t, "")) positions[t] = {{"overall", overall}, {"vehicle", position(t, e.vehicle)}};
      out["positions"] = positions;
    }
    Reply(res, 200, out);
  });

  svr.Get(R"(/api/v1/tables/(all|week|today|slowed|challenge))", [this, player_of](const httplib::Request& req,
                                                                                     httplib::Response& res) {
    if (!OnlyParams(req, res, {"vehicle", "page", "per_page", "around", "rules", "day"})) return;
    TableQuery q;
    q.table = req.matches[1];
    const int64_t now = NowMs();
    // Without day, the tables use the current day and week, and the challenge day is today.
    q.today = DayOf(now);
    q.this_week = WeekOf(now);
    q.challenge_day = q.today;
    if (req.has_param("day")) {
      const std::string day = req.get_param_value("day");
      if (!IsDay(day)) return Refuse(res, 400, "day is YYYY-MM-DD");
      // A day parameter moves today, the week and the challenge day together.
      q.challenge_day = q.today = day;
      q.this_week = WeekOf(DayStartMs(day));
    }
    if (req.has_param("vehicle")) {
      q.vehicle = req.get_param_value("vehicle");
      if (!IsVehicle(q.vehicle)) return Refuse(res, 400, "no such vehicle");
    }
    if (req.has_param("rules")) {
      auto r = SmallNumber(req.get_param_value("rules"), 1, 1000000);
      if (!r) return Refuse(res, 400, "rules is a whole number");
      q.rules = *r;
    }
    int page = 1, per_page = 20;
    if (req.has_param("page")) {
      auto v = SmallNumber(req.get_param_value("page"), 1, 100000);
      if (!v) return Refuse(res, 400, "page is a whole number from 1");
      page = *v;
    }
    if (req.has_param("per_page")) {
      auto v = SmallNumber(req.get_param_value("per_page"), 1, 100);
      if (!v) return Refuse(res, 400, "per_page is 1 to 100");
      per_page = *v;
    }
    // Page 3 of 20 starts at offset 40. The largest values, 100000 and 100, give 9999900, which
    // fits an int.
    q.offset = (page - 1) * per_page;
    q.limit = per_page;
    json out = {{"table", q.table}, {"vehicle", q.vehicle}, {"rules", q.rules}};
    if (q.table == "challenge" || q.table == "today") out["day"] = q.today;
    if (q.table == "week") out["week"] = q.this_week;
    if (req.has_param("around")) {
      const std::string who = req.get_param_value("around");
      std::optional<Player> p;
      if (who == "me") {
        p = player_of(req, res);
        if (!p) return;
      } else {
        std::string why;
        auto name = CheckDisplayName(who, why);
        // An invalid name is never looked up and ends in the same 404 as an unknown one.
        if (name) p = store_->PlayerByName(name->key);
      }
      if (!p) return Refuse(res, 404, "no such player");
      auto best = store_->BestOf(q, p->id);
      if (!best) return Refuse(res, 404, "the player has no race in this table");
      // Centres the page on the player: position 45 with 20 per page gives offset max(0, 45 - 1 -
      // 10) = 34, so the page shows positions 35 to 54.
      q.offset = std::max(0, best->position - 1 - per_page / 2);
      out["around"] = p->name;
      out["position"] = best->position;
    }
    json entries = json::array();
    for (const Entry& e : store_->Table(q)) entries.push_back(EntryJson(e));
    out["entries"] = entries;
    out["total"] = store_->TableSize(q);
    // With around, the page is derived from the offset and need not match a page boundary: offset
    // 34 at 20 per page reports page 2.
    out["page"] = req.has_param("around") ? q.offset / per_page + 1 : page;
    out["per_page"] = per_page;
    res.set_header("Cache-Control", "no-cache");
    Reply(res, 200, out);
  });

  svr.Get(R"(/api/v1/replays/([0-9a-f]{16}))", [this](const httplib::Request& req, httplib::Response& res) {
    if (!OnlyParams(req, res, {})) return;
    std::string sha;
    auto replay = store_->ReplayOf(req.matches[1], sha);
    if (!replay) return Refuse(res, 404, "no such race on the board");
    // The ETag is the replay's quoted SHA-256. The content under an id does not change, so the
    // reply may be cached for a year.
    const std::string etag = "\"" + sha + "\"";
    res.set_header("ETag", etag);
    res.set_header("Cache-Control", "public, max-age=31536000, immutable");
    // An exact string comparison: a list of tags or a weak W/ tag does not match, and the full
    // body is sent.
    if (req.get_header_value("If-None-Match") == etag) {
      res.status = 304;
      return;
    }
    res.set_content(std::string(replay->begin(), replay->end()), "application/octet-stream");
  });

  // The challenge for any YYYY-MM-DD day can be asked for, past or future; without day it is
  // today's.
  svr.Get("/api/v1/challenge", [](const httplib::Request& req, httplib::Response& res) {
    if (!OnlyParams(req, res, {"day"})) return;
    std::string day = DayOf(NowMs());
    if (req.has_param("day")) {
      day = req.get_param_value("day");
      if (!IsDay(day)) return Refuse(res, 400, "day is YYYY-MM-DD");
    }
    const Challenge c = ChallengeOf(day);
    Reply(res, 200,
          {{"day", c.day},
           {"vehicle", c.vehicle},
           {"random_position", c.position},
           {"random_state", c.state},
           {"frame_delay", 0},
           {"table", "/api/v1/tables/challenge?day=" + c.day}});
  });

  if (!c.page.empty()) svr.set_mount_point("/board", c.page);
  if (!c.site.empty()) svr.set_mount_point("/", c.site);
  svr.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/board/"); });
  svr.Get("/board", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/board/"); });

  // Port 0 lets the system choose a free port. bound_port_ keeps the port actually bound, and
  // listen_after_bind blocks until the server stops.
  const int port = c.port == 0 ? svr.bind_to_any_port(c.host) : (svr.bind_to_port(c.host, c.port) ? c.port : -1);
  if (port <= 0) return false;
  bound_port_ = port;
  return svr.listen_after_bind();
}

}  // namespace kelto1::board
