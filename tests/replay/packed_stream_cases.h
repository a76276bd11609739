// Replay files whose packed race data ends in different ways, judged alike by every
// edition's decoder: the desktop's and Windows' (zlib) and the page's (stb's inflate
// behind the same calls). Built from zlib's calls only, so that either can make them.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "replay/byte_io.h"
#include "replay/replay_file.h"

namespace kelto1 {

struct PackedStreamCase {
  const char* name;
  std::vector<uint8_t> file;
  const char* says;  // nullptr: taken
};

// The file with its packed race data replaced by z, its sizes and checksum made right.
inline std::vector<uint8_t> WithPackedData(const std::vector<uint8_t>& file, const std::vector<uint8_t>& z) {
  ByteReader r(file.data(), file.size());
  r.Take(8);
  std::string text;
  r.Text(text, 4096);
  r.Text(text, 4096);
  r.Take(4 + 8 + 8 + 4);
  const size_t z_size_at = r.used(file.data());
  std::vector<uint8_t> out(file.begin(), file.begin() + static_cast<long>(z_size_at));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(z.size() >> (8 * i)));
  out.insert(out.end(), z.begin(), z.end());
  const uint32_t crc = static_cast<uint32_t>(crc32(0, out.data(), static_cast<uInt>(out.size())));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  return out;
}

inline std::vector<PackedStreamCase> PackedStreamCases() {
  Replay r;
  r.start = {1, 2, 3, 4, 5};
  r.frames = 3;
  InputAnswer accelerator;
  accelerator.key = 0x12;
  accelerator.key_state = -32768;
  r.patterns = {{accelerator}};
  r.runs = {{0, 3}};
  const std::vector<uint8_t> good = EncodeReplay(r);
  // The race data as packed, and as unpacked, from the file itself.
  ByteReader h(good.data(), good.size());
  h.Take(8);
  std::string text;
  h.Text(text, 4096);
  h.Text(text, 4096);
  h.Take(4 + 8 + 8);
  const uint32_t raw_size = h.U32();
  const uint32_t z_size = h.U32();
  const uint8_t* z_at = h.Take(z_size);
  const std::vector<uint8_t> z(z_at, z_at + z_size);
  std::vector<uint8_t> raw(raw_size);
  uLongf got = raw_size;
  uncompress(raw.data(), &got, z.data(), static_cast<uLong>(z.size()));
  const std::vector<uint8_t> adler(z.end() - 4, z.end());

  const auto joined = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<uint8_t> deflate(z.begin(), z.end() - 4);
  const std::vector<uint8_t> junk = {'j', 'u', 'n', 'k'};
  // The same data as one stored block, which ends on a whole byte.
  std::vector<uint8_t> stored = {0x78, 0x01, 0x01, static_cast<uint8_t>(raw_size), static_cast<uint8_t>(raw_size >> 8),
                                 static_cast<uint8_t>(~raw_size), static_cast<uint8_t>(~raw_size >> 8)};
  stored.insert(stored.end(), raw.begin(), raw.end());
  std::vector<uint8_t> wrong_adler = z;
  wrong_adler.back() ^= 1;
  return {
      {"as written", good, nullptr},
      {"as one stored block", WithPackedData(good, joined(stored, adler)), nullptr},
      {"junk after the stream ending in its Adler-32", WithPackedData(good, joined(joined(z, junk), adler)),
       "8 bytes after its packed race data"},
      {"junk after the stream", WithPackedData(good, joined(z, junk)), "4 bytes after its packed race data"},
      {"a stored block with junk ending in its Adler-32",
       WithPackedData(good, joined(joined(joined(stored, adler), junk), adler)), "8 bytes after its packed race data"},
      {"the stream without its Adler-32", WithPackedData(good, deflate), "does not unpack"},
      {"a wrong Adler-32", WithPackedData(good, wrong_adler), "does not unpack"},
      {"junk in place of its Adler-32", WithPackedData(good, joined(deflate, junk)), "does not unpack"},
  };
}

}  // namespace kelto1
