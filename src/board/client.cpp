// Sending a replay to a board.
#include "board/client.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "board/verdict.h"

namespace kelto1::board {
namespace {

using nlohmann::json;

// Prints the reason as a message and again in the final verdict=unknown line, then returns 2, the
// status used when the board could not be asked or understood.
int CouldNotAsk(const std::string& why) {
  std::printf("kelto1-board: %s\n", why.c_str());
  std::printf("verdict=unknown reason=%s\n", why.c_str());
  return 2;
}

// The final line of a refusal, with id "-" when the board refused before a submission existed.
// Returns 1.
int Refused(const std::string& id, const std::string& reason) {
  std::printf("verdict=refused id=%s reason=%s\n", id.empty() ? "-" : id.c_str(), reason.c_str());
  return 1;
}

// Reads the JSON error message of a failed answer. parse is told not to throw, so a body that is
// not JSON, or has no string error, yields a text with the HTTP status instead.
std::string ErrorOf(const httplib::Result& r) {
  json body = json::parse(r->body, nullptr, false);
  if (body.is_object() && body.contains("error") && body["error"].is_string()) return body["error"].get<std::string>();
  return "the board answered " + std::to_string(r->status);
}

std::unique_ptr<httplib::Client> ClientFor(const std::string& url, std::string& why) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    why = "the board's URL must start with http:// or https://";
    return nullptr;
  }
  auto client = std::make_unique<httplib::Client>(url);
  if (!client->is_valid()) {
    why = "the board's URL is not one to connect to: " + url;
    return nullptr;
  }
  client->enable_server_certificate_verification(true);
  client->set_connection_timeout(5, 0);
  client->set_read_timeout(15, 0);
  client->set_write_timeout(15, 0);
  return client;
}

// Waits as Retry-After says (within reason); false when it is time to give up.
bool WaitAsTold(const httplib::Result& r, int& waited, int limit) {
  // A missing Retry-After means 1 s, and one that is not a plain number reads as 0. The value is
  // clamped to 1..60, so "120" waits 60 s. waited adds up across calls: with 290 s waited and 30 s
  // asked under a limit of 300, it gives up.
  int seconds = 1;
  if (r->has_header("Retry-After")) seconds = std::atoi(r->get_header_value("Retry-After").c_str());
  seconds = std::clamp(seconds, 1, 60);
  if (waited + seconds > limit) return false;
  std::printf("kelto1-board: the board is busy (%d); asking again in %d s\n", r->status, seconds);
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  waited += seconds;
  return true;
}

}  // namespace

int TakeTicket(const std::string& board) {
  std::string why;
  auto client = ClientFor(board, why);
  if (!client) return CouldNotAsk(why);
  auto r = client->Post("/api/v1/tickets");
  // Only a 201 with a string ticket counts. The ticket is printed as ticket=T.
  if (!r || r->status != 201) return CouldNotAsk("no race ticket from the board");
  json body = json::parse(r->body, nullptr, false);
  if (!body.is_object() || !body["ticket"].is_string()) return CouldNotAsk("the board's ticket is unreadable");
  std::printf("ticket=%s\n", body["ticket"].get<std::string>().c_str());
  return 0;
}

// Reads the replay, finds or makes the key, and optionally renames the player. It then posts the
// replay until the board queues it, and polls the submission until a verdict or the wait runs out.
int SubmitReplay(const SubmitOptions& o) {
  std::string why;
  auto client = ClientFor(o.board, why);
  if (!client) return CouldNotAsk(why);
  std::ifstream in(o.replay, std::ios::binary);
  if (!in) return CouldNotAsk("cannot read " + o.replay);
  std::string replay;
  char buffer[65536];
  // The condition also takes the last partial block, whose read fails but leaves gcount above 0.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    replay.append(buffer, static_cast<size_t>(in.gcount()));
    // The bytes read so far are still posted.
    if (replay.size() > 2 * kMaxReplayBytes) break;  // the board refuses it; no need to read it all
  }

  // The key: kept in its file, or made by the board on first use and kept there.
  std::string key;
  {
    // Only the first line of the key file is the key, and a missing file leaves key empty.
    std::ifstream k(o.key_file);
    std::getline(k, key);
  }
  if (key.empty()) {
    if (o.name.empty()) return CouldNotAsk("no key in " + o.key_file + ": give --name to get one");
    json body = {{"name", o.name}};
    auto r = client->Post("/api/v1/players", body.dump(), "application/json");
    if (!r) return CouldNotAsk("the board at " + o.board + " does not answer");
    if (r->status != 201) return Refused("", ErrorOf(r));
    json answer = json::parse(r->body, nullptr, false);
    if (!answer.is_object() || !answer["key"].is_string()) return CouldNotAsk("the board's answer is unreadable");
    key = answer["key"].get<std::string>();
    // O_EXCL creates only a new file, and mode 0600 keeps it to its owner. A failure to create,
    // write or close it stops here, after the board has already made the player.
    const int fd = open(o.key_file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    const std::string line = key + "\n";
    if (fd < 0 || write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()) || close(fd) != 0)
      return CouldNotAsk("cannot keep the key in " + o.key_file);
    std::printf("kelto1-board: the board knows you as %s; your key is kept in %s\n",
                answer["name"].get<std::string>().c_str(), o.key_file.c_str());
  } else if (!o.name.empty()) {
    json body = {{"name", o.name}};
    httplib::Headers h = {{"Authorization", "Bearer " + key}};
    auto r = client->Put("/api/v1/players/me", h, body.dump(), "application/json");
    if (!r) return CouldNotAsk("the board at " + o.board + " does not answer");
    if (r->status != 200) return Refused("", ErrorOf(r));
  }

  httplib::Headers headers = {{"Authorization", "Bearer " + key}};
  if (!o.ticket.empty()) headers.emplace("Kelto1-Ticket", o.ticket);
  int waited = 0;
  std::string id;
  for (;;) {
    auto r = client->Post("/api/v1/submissions", headers, replay, "application/octet-stream");
    if (!r) return CouldNotAsk("the board at " + o.board + " does not answer");
    // 429 and 503 are waited out per Retry-After and posted again. 202 is the only success, and it
    // carries the submission's id.
    if (r->status == 429 || r->status == 503) {
      if (!WaitAsTold(r, waited, o.max_wait_seconds)) return CouldNotAsk("the board stayed busy");
      continue;
    }
    if (r->status != 202) return Refused("", ErrorOf(r));
    json answer = json::parse(r->body, nullptr, false);
    if (!answer.is_object() || !answer["id"].is_string()) return CouldNotAsk("the board's answer is unreadable");
    id = answer["id"].get<std::string>();
    break;
  }
  std::printf("kelto1-board: submitted as %s; waiting for the verdict\n", id.c_str());
  std::fflush(stdout);

  // The polling deadline runs max_wait_seconds from now. waited, shared with the posting loop, can
  // also end polling once busy answers use up the same budget.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(o.max_wait_seconds);
  while (std::chrono::steady_clock::now() < until) {
    auto r = client->Get("/api/v1/submissions/" + id);
    if (r && r->status == 200) {
      json s = json::parse(r->body, nullptr, false);
      const std::string state = s.is_object() && s["state"].is_string() ? s["state"].get<std::string>() : "";
      if (state == "refused") return Refused(id, s["reason"].is_string() ? s["reason"].get<std::string>() : "");
      if (state == "accepted" && s["entry"].is_object()) {
        const json& e = s["entry"];
        int position = 0;
        // Takes positions.all.overall, or positions.slowed.overall when that is present, since it
        // is read last. It stays 0 when neither is present.
        if (s["positions"].is_object())
          for (const char* t : {"all", "slowed"})
            if (s["positions"].contains(t)) position = s["positions"][t]["overall"].get<int>();
        std::printf("kelto1-board: %s, rank %d, %d places, %s; position %d\n", e["vehicle"].get<std::string>().c_str(),
                    e["rank"].get<int>(), e["places"].get<int>(), e["place"].get<std::string>().c_str(), position);
        // challenge=1 when the entry has a non-empty challenge_day.
        std::printf("verdict=accepted id=%s rank=%d places=%d frames=%u vehicle=%s distance=%lld position=%d "
                    "realtime=%d offline=%d challenge=%d\n",
                    id.c_str(), e["rank"].get<int>(), e["places"].get<int>(), e["frames"].get<unsigned>(),
                    e["vehicle"].get<std::string>().c_str(), static_cast<long long>(e["distance"].get<int64_t>()),
                    position, e["realtime"].get<bool>() ? 1 : 0, e["offline"].get<bool>() ? 1 : 0,
                    e["challenge_day"].get<std::string>().empty() ? 0 : 1);
        return 0;
      }
    } else if (r && (r->status == 429 || r->status == 503)) {
      if (!WaitAsTold(r, waited, o.max_wait_seconds)) break;
      continue;
    }
    // Any other answer, such as a state other than refused or accepted or a failed request, is
    // asked again after 100 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return CouldNotAsk("no verdict for " + id + " in time");
}

}  // namespace kelto1::board
