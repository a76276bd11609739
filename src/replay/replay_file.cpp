// Writing and reading replay files.
#include "replay/replay_file.h"

#include <zlib.h>

#include <cstring>

#include "replay/byte_io.h"

#ifndef KELTO1_GAME_VERSION
#define KELTO1_GAME_VERSION "unknown"
#endif

namespace kelto1 {

namespace {

// The four bytes every replay starts with. DecodeReplay compares them before it reads anything
// else, so any other file is called "not a replay" rather than damaged.
constexpr uint8_t kMagic[4] = {'K', '1', 'R', 'P'};
// Bit 0 of the flags word, set when the file carries a view hash. DecodeReplay turns it into
// has_view_hash and ignores every other bit.
constexpr uint32_t kFlagViewHash = 1;
// magic, format version, flags: what is read before anything else.
constexpr size_t kLeadSize = 8;

// Lays out the part of the file that gets compressed, in this order: the start state as a length
// and its bytes, then the checkpoint spacing, then the checkpoint hashes, then each pattern as a
// byte length and its packed answers, then each run as a pattern index and a frame count.
// DecodeReplay reads the fields in the same order and refuses any difference, so a change here
// needs the same change there.
void AppendPackedFrames(ByteWriter& w, const Replay& r) {
  w.Var(r.start.size());
  w.Bytes(r.start.data(), r.start.size());
  // The spacing is stored so that a file built with another spacing is refused: DecodeReplay
  // requires it to equal kCheckpointEvery.
  w.Var(kCheckpointEvery);
  w.Var(r.checkpoints.size());
  for (uint32_t c : r.checkpoints) w.U32(c);
  w.Var(r.patterns.size());
  for (const FrameInput& p : r.patterns) {
    // Each pattern is packed into its own buffer first, so that its byte length can be written
    // ahead of it. The reader uses that length to find where the next pattern begins.
    std::vector<uint8_t> bytes;
    for (const InputAnswer& a : p) AppendAnswer(bytes, a);
    w.Var(bytes.size());
    w.Bytes(bytes.data(), bytes.size());
  }
  w.Var(r.runs.size());
  for (const InputRun& run : r.runs) {
    w.Var(run.pattern);
    w.Var(run.frames);
  }
}

std::string Str(uint64_t n) { return std::to_string(n); }

}  // namespace

// Packs one answer as a tag and its fields. A key is tag 1, the key, and its 16-bit state. A
// joystick is tag 2, its id and result, and the four position values only when the result is 0.
// ReadAnswers expects exactly this shape.
void AppendAnswer(std::vector<uint8_t>& out, const InputAnswer& a) {
  ByteWriter w;
  if (a.kind == InputAnswer::Kind::Key) {
    w.U8(1);
    w.U8(a.key);
    w.U16(static_cast<uint16_t>(a.key_state));
  } else {
    w.U8(2);
    w.Var(a.joy_id);
    w.Var(a.joy_result);
    if (a.joy_result == 0) {
      w.Var(a.position.x);
      w.Var(a.position.y);
      w.Var(a.position.z);
      w.Var(a.position.buttons);
    }
  }
  // The bytes are appended rather than replacing out, so a frame's whole list is built by calling
  // this once per answer.
  out.insert(out.end(), w.bytes().begin(), w.bytes().end());
}

namespace {

// Reads the answers packed by AppendAnswer, handing each to take; false when the bytes
// are not such a list.
template <typename Take>
bool ReadAnswers(const uint8_t* data, size_t size, Take&& take) {
  ByteReader r(data, size);
  // A value wider than 32 bits cannot be an answer field. Asking Take for SIZE_MAX bytes puts the
  // reader in its failed state, so the ok() check after the answer refuses the list.
  const auto u32 = [&r]() -> uint32_t {
    const uint64_t v = r.Var();
    return v > 0xFFFFFFFFu ? (r.Take(SIZE_MAX), 0u) : static_cast<uint32_t>(v);
  };
  // The loop reads answers until the bytes run out, so an empty buffer is a valid list of zero
  // answers.
  while (r.ok() && r.left() > 0) {
    InputAnswer a;
    const uint32_t tag = r.U8();
    if (tag == 1) {
      a.kind = InputAnswer::Kind::Key;
      a.key = static_cast<uint8_t>(r.U8());
      // The state travels as its 16-bit pattern and is turned back into a signed value here; for
      // example, -32768 is stored as 0x8000 and read back as -32768.
      a.key_state = static_cast<int16_t>(static_cast<uint16_t>(r.U16()));
    } else if (tag == 2) {
      a.kind = InputAnswer::Kind::Joystick;
      a.joy_id = u32();
      a.joy_result = u32();
      if (a.joy_result == 0) {
        a.position.x = u32();
        a.position.y = u32();
        a.position.z = u32();
        a.position.buttons = u32();
      }
    } else {
      return false;
    }
    // The reader is checked before take, so an answer cut short by the end of the bytes is never
    // handed on.
    if (!r.ok()) return false;
    take(a);
  }
  return r.ok();
}

}  // namespace

// Walks the list only to count it. DecodeReplay uses the count to charge memory before anything is
// kept.
std::optional<size_t> CountAnswers(const uint8_t* data, size_t size) {
  size_t n = 0;
  if (!ReadAnswers(data, size, [&n](const InputAnswer&) { ++n; })) return std::nullopt;
  return n;
}

std::optional<FrameInput> ParseAnswers(const uint8_t* data, size_t size) {
  // Counted first, so that the list is set aside once, at its size.
  const std::optional<size_t> count = CountAnswers(data, size);
  if (!count) return std::nullopt;
  FrameInput answers;
  answers.reserve(*count);
  // This second pass goes unchecked because the counting pass has just accepted the same bytes.
  ReadAnswers(data, size, [&answers](const InputAnswer& a) { answers.push_back(a); });
  return answers;
}

// Compresses the packed frames at zlib's best level, then writes the header, the two sizes and the
// packed data. It ends with a CRC-32 of everything before it, low byte first. When compression
// fails, the result is empty.
std::vector<uint8_t> EncodeReplay(const Replay& r) {
  ByteWriter packed;
  AppendPackedFrames(packed, r);
  const std::vector<uint8_t>& raw = packed.bytes();
  // compressBound is the largest size compress2 can produce; the vector is cut down to the real
  // size afterwards.
  uLongf zsize = compressBound(raw.size());
  std::vector<uint8_t> z(zsize);
  if (compress2(z.data(), &zsize, raw.data(), raw.size(), Z_BEST_COMPRESSION) != Z_OK) return {};
  z.resize(zsize);

  ByteWriter w;
  w.Bytes(kMagic, sizeof kMagic);
  w.U16(kReplayFormatVersion);
  w.U16(r.has_view_hash ? kFlagViewHash : 0);
  // The texts are cut to the same byte limits DecodeReplay enforces, so a file written here is
  // never refused for their length.
  w.Text(r.game_version.substr(0, kMaxGameVersionText));
  w.Text(r.car.substr(0, kMaxCarText));
  w.U32(r.frames);
  w.U64(r.state_hash);
  w.U64(r.view_hash);
  // The unpacked size is stored so that the reader can set aside exactly that much and check that
  // inflating gives that many bytes.
  w.U32(static_cast<uint32_t>(raw.size()));
  w.U32(static_cast<uint32_t>(z.size()));
  w.Bytes(z.data(), z.size());
  std::vector<uint8_t>& out = w.bytes();
  const uint32_t crc = static_cast<uint32_t>(crc32(0, out.data(), static_cast<uInt>(out.size())));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  return out;
}

// Checks run from the cheapest outward: size, magic, version, the header texts, the claimed sizes,
// the exact file length, the checksum, inflating, and finally walking the race data. Each failure
// puts one line in error and returns nothing.
std::optional<Replay> DecodeReplay(const std::vector<uint8_t>& file, std::string& error) {
  const auto fail = [&error](const std::string& why) -> std::optional<Replay> {
    error = why;
    return std::nullopt;
  };
  if (file.empty()) return fail("the file is empty");
  if (file.size() > kMaxReplayFileSize) return fail("the file is too large to be a replay (" + Str(file.size()) + " bytes)");
  if (file.size() < sizeof kMagic || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0)
    return fail("not a Kelto1 replay (it does not start with K1RP)");
  if (file.size() < kLeadSize) return fail("the file is truncated (" + Str(file.size()) + " bytes)");

  ByteReader r(file.data(), file.size());
  r.Take(sizeof kMagic);
  const uint32_t version = r.U16();
  const uint32_t flags = r.U16();
  // Only newer formats are refused. An older nonzero format is read, and its number is kept in
  // format_version, which decides view_hash_kind.
  if (version > kReplayFormatVersion)
    return fail("the replay was made by a newer Kelto1 (format " + Str(version) + "; this game reads up to " +
                Str(kReplayFormatVersion) + ")");
  if (version == 0) return fail("the file is damaged (format version 0)");

  Replay out;
  out.format_version = version;
  out.has_view_hash = (flags & kFlagViewHash) != 0;
  // The length is checked against its limit before it is used. When the reader has already failed,
  // or the text would run past the end, Take(SIZE_MAX) leaves the reader failed, and the header
  // check below reports the file as truncated.
  const uint64_t version_length = r.Var();
  if (r.ok() && version_length > kMaxGameVersionText)
    return fail("the file is damaged (a game version of " + Str(version_length) + " bytes)");
  if (r.ok() && version_length <= r.left())
    out.game_version.assign(reinterpret_cast<const char*>(r.Take(version_length)), version_length);
  else
    r.Take(SIZE_MAX);
  const uint64_t car_length = r.Var();
  if (r.ok() && car_length > kMaxCarText)
    return fail("the car text is " + Str(car_length) + " bytes long; a replay allows at most " + Str(kMaxCarText));
  if (r.ok() && car_length <= r.left())
    out.car.assign(reinterpret_cast<const char*>(r.Take(car_length)), car_length);
  else
    r.Take(SIZE_MAX);
  out.frames = r.U32();
  out.state_hash = r.U64();
  out.view_hash = r.U64();
  const uint32_t raw_size = r.U32();
  const uint32_t z_size = r.U32();
  // One ok() check covers every header read above, because a reader that fails stays failed.
  if (!r.ok()) return fail("the file is truncated (" + Str(file.size()) + " bytes end inside its header)");
  if (out.frames > kMaxReplayFrames)
    return fail("the file is damaged (it claims " + Str(out.frames) + " frames)");
  // zlib packs at most about 1032 to 1, so a larger claim is refused before any memory
  // is set aside for it.
  if (raw_size > kMaxReplayPayload || raw_size > uint64_t{z_size} * 1100 + 64)
    return fail("the file is damaged (it claims " + Str(raw_size) + " bytes of race data)");
  // The file must end exactly after the packed data and the 4-byte checksum. For example, a
  // 60-byte header with a z_size of 500 needs a file of exactly 564 bytes.
  const uint64_t expected = r.used(file.data()) + uint64_t{z_size} + 4;
  if (file.size() < expected)
    return fail("the file is truncated (" + Str(file.size()) + " of " + Str(expected) + " bytes)");
  if (file.size() > expected)
    return fail("the file is damaged (" + Str(file.size() - expected) + " bytes after its end)");
  const uint8_t* z = r.Take(z_size);
  const uint32_t stored_crc = r.U32();
  // The CRC covers everything but the last four bytes, just as EncodeReplay computed it.
  const uint32_t crc = static_cast<uint32_t>(crc32(0, file.data(), static_cast<uInt>(file.size() - 4)));
  if (crc != stored_crc) return fail("the file is damaged (its checksum does not match)");

  std::vector<uint8_t> raw(raw_size);
  uLongf got = raw_size;
  uLong packed = z_size;
  // The stream must end with the Adler-32 of what it unpacks to, right before the
  // checksum: the same rule in every edition (the page inflates with stb, behind the
  // same call).
  if (uncompress2(raw.data(), &got, z, &packed) != Z_OK || got != raw_size)
    return fail("the file is damaged (its race data does not unpack)");
  // On return, uncompress2 leaves in packed how many input bytes it used. Any unused bytes inside
  // z_size are refused.
  if (packed != z_size) return fail("the file is damaged (" + Str(z_size - packed) + " bytes after its packed race data)");

  ByteReader p(raw.data(), raw.size());
  const auto damaged = [&fail](const char* what) { return fail(std::string("the file is damaged (") + what + ")"); };
  const uint64_t start_size = p.Var();
  // Every length is compared with the bytes left before Take is called, so no read goes past raw.
  if (!p.ok() || start_size > p.left()) return damaged("start state");
  const uint8_t* start = p.Take(start_size);
  out.start.assign(start, start + start_size);

  const uint64_t every = p.Var();
  const uint64_t checkpoints = p.Var();
  // The count must be frames divided by 100, rounded down. A 250-frame race has 2 checkpoints,
  // after frames 100 and 200, each taking 4 bytes.
  if (!p.ok() || every != kCheckpointEvery || checkpoints != out.frames / kCheckpointEvery ||
      checkpoints * 4 > p.left())
    return damaged("checkpoints");
  out.checkpoints.resize(checkpoints);
  for (uint32_t& c : out.checkpoints) c = p.U32();

  // Every pattern is the input of at least one frame, and every run at least one frame
  // long; the input as held in memory must also stay within kMaxReplayInputMemory, so that
  // a small file of many tiny patterns cannot take a great deal of memory.
  const auto too_large = [&fail]() {
    return fail("the replay's input is too large to hold (more than " + Str(kMaxReplayInputMemory >> 20) + " MiB)");
  };
  uint64_t memory = 0;
  const uint64_t pattern_count = p.Var();
  // Each pattern needs at least one byte for its length, and no more patterns can exist than
  // frames, since every pattern is the input of at least one frame.
  if (!p.ok() || pattern_count > p.left() || pattern_count > out.frames) return damaged("input patterns");
  // The charge is the size in memory of what will be kept, not the file's byte count.
  memory += pattern_count * sizeof(FrameInput);
  if (memory > kMaxReplayInputMemory) return too_large();
  out.patterns.reserve(pattern_count);
  for (uint64_t i = 0; i < pattern_count; ++i) {
    const uint64_t n = p.Var();
    if (!p.ok() || n > p.left()) return damaged("input patterns");
    const uint8_t* bytes = p.Take(n);
    // Counted before anything is set aside for them.
    const std::optional<size_t> answers = CountAnswers(bytes, n);
    if (!answers) return damaged("input patterns");
    memory += *answers * sizeof(InputAnswer);
    if (memory > kMaxReplayInputMemory) return too_large();
    // ParseAnswers cannot fail here, since CountAnswers has just accepted the same bytes, so its
    // result is taken without a check.
    out.patterns.push_back(*ParseAnswers(bytes, n));
  }
  const uint64_t run_count = p.Var();
  // Each run takes at least two bytes, an index and a frame count, hence the limit of half the
  // bytes left.
  if (!p.ok() || run_count > p.left() / 2 || run_count > out.frames) return damaged("input runs");
  memory += run_count * sizeof(InputRun);
  if (memory > kMaxReplayInputMemory) return too_large();
  out.runs.reserve(run_count);
  uint64_t total = 0;
  for (uint64_t i = 0; i < run_count; ++i) {
    const uint64_t pattern = p.Var();
    const uint64_t frames = p.Var();
    // The index must name an existing pattern, and runs of zero frames are refused. The cap of
    // kMaxReplayFrames per run keeps the cast to uint32_t exact and keeps total far from
    // overflowing.
    if (!p.ok() || pattern >= pattern_count || frames == 0 || frames > kMaxReplayFrames) return damaged("input runs");
    total += frames;
    out.runs.push_back({static_cast<uint32_t>(pattern), static_cast<uint32_t>(frames)});
  }
  if (p.left() != 0) return damaged("bytes after the input");
  // The runs must cover the replay exactly; for example, runs of 40 and 60 frames for a 100-frame
  // replay.
  if (total != out.frames)
    return fail("the frame count does not match the input (" + Str(out.frames) + " frames, input for " + Str(total) +
                ")");
  return out;
}

}  // namespace kelto1
