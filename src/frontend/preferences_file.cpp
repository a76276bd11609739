// The preferences file on disk, its text read through the edition's INI reader.
#include <algorithm>

#include "frontend/preferences.h"

namespace kelto1 {

namespace {

// The most a line may hold and still reach the reader whole (inih reads a line into 200
// bytes, its end and a nul included).
constexpr size_t kMaxPreferencesLine = 198;
// A complaint's every part is cut to this many bytes, so that the line stays a line.
constexpr size_t kMaxProblemBytes = 96;

void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// UTF-16 (after its byte-order mark) as UTF-8; nothing when a half of a pair is alone.
std::optional<std::string> FromUtf16(std::string_view bytes, bool big_end) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::string out;
  const auto unit = [&](size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<uint32_t>(big_end ? a << 8 | b : b << 8 | a);
  };
  for (size_t i = 0; i < bytes.size(); i += 2) {
    uint32_t code = unit(i);
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (i + 2 >= bytes.size()) return std::nullopt;
      const uint32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      return std::nullopt;
    }
    AppendUtf8(out, code);
  }
  return out;
}

std::string ToUtf16(const std::string& text, bool big_end) {
  std::string out = big_end ? "\xFE\xFF" : "\xFF\xFE";
  const auto put = [&](uint32_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += big_end ? hi : lo;
    out += big_end ? lo : hi;
  };
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t code = n == 1 ? c : n == 2 ? (c & 0x1Fu) : n == 3 ? (c & 0x0Fu) : (c & 0x07u);
    for (size_t k = 1; k < n && i + k < text.size(); ++k) code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    i += n;
    if (code >= 0x10000) {
      put(0xD800 + ((code - 0x10000) >> 10));
      put(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      put(code);
    }
  }
  return out;
}

// A problem cut to a part of a line, at a character's start.
std::string Shortened(const std::string& problem) {
  if (problem.size() <= kMaxProblemBytes) return problem;
  size_t end = kMaxProblemBytes;
  while (end > 0 && (static_cast<unsigned char>(problem[end]) & 0xC0) == 0x80) --end;
  return problem.substr(0, end) + "...";
}

std::string Trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return "";
  const size_t last = s.find_last_not_of(" \t\r");
  return std::string(s.substr(first, last - first + 1));
}

// The "[section] name = value" lines of a text as the game writes it.
std::vector<PreferenceEntry> WrittenEntries(const std::string& text) {
  std::vector<PreferenceEntry> out;
  std::string section;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = Trimmed(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (line.size() > 1 && line.front() == '[' && line.back() == ']') section = line.substr(1, line.size() - 2);
    else if (const size_t eq = line.find('='); eq != std::string::npos && line[0] != ';')
      out.push_back({section, Trimmed(std::string_view(line).substr(0, eq)), Trimmed(std::string_view(line).substr(eq + 1))});
  }
  return out;
}

}  // namespace

PreferencesFileText DecodePreferencesBytes(std::string_view bytes) {
  PreferencesFileText out;
  if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
    out.encoding = bytes[0] == '\xFE' ? TextEncoding::Utf16BigEnd : TextEncoding::Utf16;
    std::optional<std::string> text = FromUtf16(bytes.substr(2), out.encoding == TextEncoding::Utf16BigEnd);
    out.is_text = text.has_value();
    out.text = text.value_or("");
  } else if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    out.encoding = TextEncoding::Utf8WithMark;
    out.text = std::string(bytes.substr(3));
  } else {
    out.text = std::string(bytes);
  }
  if (out.text.find('\0') != std::string::npos) out.is_text = false;
  return out;
}

std::string EncodePreferencesText(const std::string& text, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8WithMark: return "\xEF\xBB\xBF" + text;
    case TextEncoding::Utf16: return ToUtf16(text, false);
    case TextEncoding::Utf16BigEnd: return ToUtf16(text, true);
    case TextEncoding::Utf8: break;
  }
  return text;
}

std::string UpdatedPreferencesText(const std::string& old_text, const Preferences& before, const Preferences& now) {
  const std::vector<PreferenceEntry> was = WrittenEntries(PreferencesText(before));
  std::vector<PreferenceEntry> changed;
  for (const PreferenceEntry& e : WrittenEntries(PreferencesText(now))) {
    const bool same = std::any_of(was.begin(), was.end(), [&](const PreferenceEntry& w) {
      return w.section == e.section && w.name == e.name && w.value == e.value;
    });
    if (!same) changed.push_back(e);
  }
  const std::string eol = old_text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::vector<std::string> lines;
  for (size_t start = 0; start < old_text.size();) {
    const size_t end = std::min(old_text.find('\n', start), old_text.size());
    lines.push_back(old_text.substr(start, end - start));
    start = end + 1;
  }
  std::vector<bool> written(changed.size(), false);
  // Where each section's last line is, for a choice the file does not hold yet.
  std::vector<std::pair<std::string, size_t>> section_ends;
  std::string section;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string line = Trimmed(lines[i]);
    if (const size_t close = line.find(']'); !line.empty() && line.front() == '[' && close != std::string::npos) {
      section = Trimmed(std::string_view(line).substr(1, close - 1));
      section_ends.emplace_back(section, i);
      continue;
    }
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (!section_ends.empty()) section_ends.back().second = i;
    const size_t eq = line.find_first_of("=:");
    if (eq == std::string::npos) continue;
    const std::string name = Trimmed(std::string_view(line).substr(0, eq));
    for (size_t k = 0; k < changed.size(); ++k) {
      if (changed[k].section != section || changed[k].name != name) continue;
      const bool cr = !lines[i].empty() && lines[i].back() == '\r';
      lines[i] = name + " = " + changed[k].value + (cr ? "\r" : "");
      written[k] = true;
    }
  }
  // Choices the file did not hold go at the end of their section, or of the file.
  std::vector<std::pair<size_t, std::string>> inserts;
  std::string appended;
  for (size_t k = 0; k < changed.size(); ++k) {
    if (written[k]) continue;
    const std::string line = changed[k].name + " = " + changed[k].value;
    const auto at = std::find_if(section_ends.rbegin(), section_ends.rend(),
                                 [&](const auto& s) { return s.first == changed[k].section; });
    if (at != section_ends.rend()) {
      inserts.emplace_back(at->second + 1, line + (eol == "\r\n" ? "\r" : ""));
    } else {
      if (appended.find("[" + changed[k].section + "]" + eol) == std::string::npos)
        appended += eol + "[" + changed[k].section + "]" + eol;
      appended += line + eol;
    }
  }
  std::stable_sort(inserts.begin(), inserts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [at, line] : inserts) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += lines[i] + (i + 1 < lines.size() || !old_text.empty() ? "\n" : "");
  // The last line keeps its end as the file had it.
  if (!old_text.empty() && old_text.back() != '\n' && !out.empty()) out.pop_back();
  if (!appended.empty() && !out.empty() && out.back() != '\n') out += eol;
  return out + appended;
}

Preferences ParsePreferences(std::string_view bytes, std::string& complaint, const std::string& path) {
  complaint.clear();
  std::vector<std::string> problems;
  std::vector<PreferenceEntry> entries;
  const PreferencesFileText decoded =
      bytes.size() > kMaxPreferencesFileSize ? PreferencesFileText{} : DecodePreferencesBytes(bytes);
  if (bytes.size() > kMaxPreferencesFileSize) {
    problems.push_back("larger than a preferences file can be");
  } else if (!decoded.is_text) {
    problems.push_back("not a text file");
  } else {
    // A line longer than the reader takes is named, and left out whole rather than read
    // as pieces.
    std::string text = decoded.text;
    size_t number = 1;
    for (size_t start = 0; start < text.size(); ++number) {
      const size_t end = std::min(text.find('\n', start), text.size());
      if (end - start > kMaxPreferencesLine) {
        problems.push_back("line " + std::to_string(number) + " is longer than a line can be (" +
                           std::to_string(kMaxPreferencesLine) + " characters)");
        text.replace(start, end - start, "");
        start += 1;
        continue;
      }
      start = end + 1;
    }
    if (const int line = ReadIniEntries(text, path, entries); line != 0)
      problems.push_back("line " + std::to_string(line) + " is not \"name = value\" nor a [section]");
  }
  Preferences prefs = PreferencesFrom(entries, problems);
  if (problems.empty()) return prefs;
  // One line however much is wrong; the first few things say what to look at.
  const size_t told = std::min<size_t>(problems.size(), 3);
  for (size_t i = 0; i < told; ++i) complaint += (i ? "; " : "") + Shortened(problems[i]);
  if (problems.size() > told) complaint += "; and " + std::to_string(problems.size() - told) + " more";
  return prefs;
}

PreferencesFile::PreferencesFile(FileStore& files, std::string path, Note note)
    : files_(files), path_(std::move(path)), note_(std::move(note)) {
  if (path_.empty()) return;
  files_.RemoveUnfinishedSaves(path_);
  if (!files_.Exists(path_)) return;
  bool too_big = false;
  const std::optional<std::vector<uint8_t>> bytes = files_.ReadAtMost(path_, kMaxPreferencesFileSize, too_big);
  std::string complaint;
  if (!bytes) {
    // Never written over: it may hold what the player wants back.
    complaint = too_big ? "larger than a preferences file can be, so it is left as it is"
                        : "cannot be read, so it is left as it is";
    keep_away_ = true;
  } else {
    const std::string_view view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    prefs_ = ParsePreferences(view, complaint, path_);
    read_ = DecodePreferencesBytes(view);
    if (!read_.is_text) old_bytes_ = *bytes;
  }
  // What was read counts as saved: a file that is only partly understood is left as
  // the player wrote it until a choice changes.
  saved_ = prefs_;
  if (!complaint.empty() && note_) note_("kelto1: " + path_ + ": " + complaint + " (the defaults are used for that)");
}

bool PreferencesFile::SaveIfChanged() {
  if (prefs_ == saved_ || path_.empty() || keep_away_) return true;
  const size_t slash = path_.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? std::string() : path_.substr(0, slash);
  const auto failed = [&](const std::string& what) {
    if (note_) note_("kelto1: could not save the preferences to " + path_ + what);
    return false;
  };
  if (!folder.empty() && !files_.MakeFolders(folder)) return failed("");
  // A file that is no text the game can read is kept beside the new one, once.
  if (!old_bytes_.empty()) {
    if (!files_.Replace(path_ + ".bak", old_bytes_)) return failed(" (its old text could not be kept as .bak)");
    if (note_) note_("kelto1: " + path_ + " is not text the game can read; it is kept as " + path_ + ".bak");
    old_bytes_.clear();
    read_ = PreferencesFileText{};
  }
  // What the player wrote that the game does not understand stays, and only the choices
  // that changed are written over.
  const std::string text = read_.text.empty() ? PreferencesText(prefs_)
                                              : UpdatedPreferencesText(read_.text, saved_, prefs_);
  const std::string bytes = EncodePreferencesText(text, read_.encoding);
  if (!files_.Replace(path_, std::vector<uint8_t>(bytes.begin(), bytes.end()))) return failed("");
  saved_ = prefs_;
  read_.text = text;
  return true;
}

}  // namespace kelto1
