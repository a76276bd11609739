// The verifier's result line.
#include "board/verdict.h"

#include <charconv>
#include <map>
#include <sstream>

namespace kelto1::board {

// Letters, digits, '.', '-' and '_' pass through unchanged. Every other byte becomes '%' and two
// uppercase hex digits, high nibble first, so a space (0x20) becomes "%20". An encoded value
// therefore never holds a space or '=', which keeps each key=value word whole when the line is
// split.
std::string PercentEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
        c == '_') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::optional<std::string> PercentDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // A '%' needs two characters after it: "%4" at the end of the text is refused. Characters
    // other than '%' are copied as they are, so unencoded text also decodes.
    if (i + 2 >= text.size()) return std::nullopt;
    unsigned v = 0;
    auto [p, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, v, 16);
    // The parse must consume both characters, so "%4G" stops after one digit and is refused.
    // Lowercase hex digits are accepted too.
    if (ec != std::errc() || p != text.data() + i + 3) return std::nullopt;
    out += static_cast<char>(v);
    i += 2;
  }
  return out;
}

namespace {

// The whole string must parse as a number. Because DecodeVerdict reads missing keys as empty
// strings and an empty string is refused here, a missing numeric key refuses the line. A value
// outside T's range also fails.
template <class T>
bool Number(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

}  // namespace

std::string EncodeVerdict(const Verdict& v) {
  std::ostringstream o;
  o << "verdict=" << (v.accepted ? "accepted" : "refused");
  // The reason is written only for a refusal, and the plant fields only when they are non-empty.
  if (!v.accepted) o << " reason=" << PercentEncode(v.reason);
  o << " vehicle=" << PercentEncode(v.vehicle) << " rank=" << v.rank << " places=" << v.places
    << " place=" << PercentEncode(v.place) << " distance=" << v.distance << " frames=" << v.frames
    << " delay=" << v.delay_ms << " game=" << PercentEncode(v.game_version) << " rules=" << v.rules
    << " random=" << v.random << " fresh_start=" << (v.fresh_start ? 1 : 0) << " diverged=" << v.diverged_frame;
  if (!v.plant_open.empty()) o << " plant_open=" << PercentEncode(v.plant_open);
  if (!v.plant_connect.empty()) o << " plant_connect=" << PercentEncode(v.plant_connect);
  return o.str();
}

std::optional<Verdict> DecodeVerdict(const std::string& line) {
  // A line longer than 4096 characters is refused before it is parsed.
  if (line.size() > 4096) return std::nullopt;
  std::map<std::string, std::string> words;
  std::istringstream in(line);
  std::string word;
  while (in >> word) {
    const size_t eq = word.find('=');
    // The word splits at its first '='. A word with no '=' refuses the whole line, and a repeated
    // key keeps its last value.
    if (eq == std::string::npos) return std::nullopt;
    auto value = PercentDecode(word.substr(eq + 1));
    if (!value) return std::nullopt;
    words[word.substr(0, eq)] = *value;
  }
  Verdict v;
  // operator[] yields an empty string for a missing key, so a line with no verdict word is refused
  // here.
  const std::string& verdict = words["verdict"];
  if (verdict != "accepted" && verdict != "refused") return std::nullopt;
  v.accepted = verdict == "accepted";
  v.reason = words["reason"];
  if (!v.accepted && v.reason.empty()) return std::nullopt;
  v.vehicle = words["vehicle"];
  v.place = words["place"];
  v.game_version = words["game"];
  v.plant_open = words["plant_open"];
  v.plant_connect = words["plant_connect"];
  int fresh = 0;
  // All nine numeric keys are required, whether the verdict is accepted or refused.
  if (!Number(words["rank"], v.rank) || !Number(words["places"], v.places) ||
      !Number(words["distance"], v.distance) || !Number(words["frames"], v.frames) ||
      !Number(words["delay"], v.delay_ms) || !Number(words["rules"], v.rules) ||
      !Number(words["random"], v.random) || !Number(words["fresh_start"], fresh) ||
      !Number(words["diverged"], v.diverged_frame))
    return std::nullopt;
  // Only the exact value 1 counts as a fresh start; any other number gives false.
  v.fresh_start = fresh == 1;
  // Only accepted verdicts are range-checked: rank 1..30, places at least 1, frames
  // 1..kMaxBoardFrames. The sandbox-failure line, which is all zeros, still decodes as a refusal.
  if (v.accepted && (v.rank < 1 || v.rank > 30 || v.places < 1 || v.frames == 0 || v.frames > kMaxBoardFrames))
    return std::nullopt;
  return v;
}

}  // namespace kelto1::board
