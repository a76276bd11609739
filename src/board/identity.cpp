// Player keys and display names.
#include "board/identity.h"

#include <sodium.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace kelto1::board {
namespace {

// Returns lowercase hex, two digits per byte.
std::string Hex(const unsigned char* data, size_t n) {
  // sodium_bin2hex writes a terminating NUL, so the buffer is one byte longer than the digits and
  // pop_back drops that byte: 32 bytes give a 65-byte buffer and 64 digits.
  std::string out(n * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), data, n);
  out.pop_back();
  return out;
}

}  // namespace

// sodium_init returns 1 when libsodium is already started, so only a negative result is failure
// and a second call still gives true.
bool StartCrypto() { return sodium_init() >= 0; }

std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  return Hex(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

// 32 random bytes give the 64 lowercase digits that HashPlayerKey accepts.
std::string NewPlayerKey() { return RandomHex(32); }

std::optional<std::string> HashPlayerKey(const std::string& key) {
  if (key.size() != 64) return std::nullopt;
  unsigned char raw[32];
  size_t used = 0;
  // Only a text that decodes to exactly 32 bytes passes.
  if (sodium_hex2bin(raw, sizeof raw, key.data(), key.size(), nullptr, &used, nullptr) != 0 || used != 32)
    return std::nullopt;
  // sodium_hex2bin reads both cases and the hash covers the decoded bytes, so an upper-case
  // spelling would match the same stored hash; refusing it leaves one accepted spelling per key.
  for (char c : key)
    if (c >= 'A' && c <= 'F') return std::nullopt;  // the board hands out lower case only
  unsigned char hash[32];
  // Unkeyed BLAKE2b with 32 bytes of output; the decoded key is wiped before the hash's hex is
  // returned.
  crypto_generichash(hash, sizeof hash, raw, sizeof raw, nullptr, 0);
  sodium_memzero(raw, sizeof raw);
  return Hex(hash, sizeof hash);
}

bool SameHash(const std::string& a, const std::string& b) {
  // sodium_memcmp compares a fixed count of bytes, so unequal lengths are ruled out first and only
  // the contents are compared in constant time.
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Sha256Hex(const std::string& bytes) {
  unsigned char out[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return Hex(out, sizeof out);
}

std::string Blake2b(const std::string& text, size_t bytes) {
  // The result is raw bytes, not hex, and the caller's length must lie within libsodium's BLAKE2b
  // output range.
  std::string out(bytes, '\0');
  crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), bytes,
                     reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr, 0);
  return out;
}

std::optional<DisplayName> CheckDisplayName(const std::string& typed, std::string& why) {
  // A byte cap before any Unicode work; the 16-character rule is checked after normalisation.
  if (typed.empty() || typed.size() > 256) {
    why = "a name is 1 to 16 characters";
    return std::nullopt;
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(typed);
  // fromUTF8 turns broken UTF-8 into U+FFFD, so broken text does not come back the same.
  std::string back;
  text.toUTF8String(back);
  if (back != typed) {
    why = "a name must be UTF-8";
    return std::nullopt;
  }
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
  const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
  // Both lookups share one status, so this one check covers them.
  if (U_FAILURE(status)) {
    why = "names cannot be checked here";
    return std::nullopt;
  }
  const icu::UnicodeString normal = nfkc->normalize(text, status);
  const icu::UnicodeString folded = fold->normalize(text, status);
  if (U_FAILURE(status)) {
    why = "a name must be UTF-8";
    return std::nullopt;
  }
  // Counted on the NFKC form: the ligature U+FB01 is one typed code point but counts as two, "fi".
  const int32_t characters = normal.countChar32();
  if (characters < 1 || characters > 16) {
    why = "a name is 1 to 16 characters";
    return std::nullopt;
  }
  // Steps by code point, so a character outside the BMP, two UTF-16 units, is tested once.
  for (int32_t i = 0; i < normal.length(); i = normal.moveIndex32(i, 1)) {
    const UChar32 c = normal.char32At(i);
    const int8_t type = u_charType(c);
    // The plain space U+0020 is the only whitespace let through; the next check limits where it
    // may stand.
    const bool printable = u_isprint(c) && type != U_FORMAT_CHAR && type != U_PRIVATE_USE_CHAR &&
                           type != U_UNASSIGNED && type != U_SURROGATE && c != 0xFFFD &&
                           (!u_isUWhiteSpace(c) || c == ' ');
    if (!printable) {
      why = "a name holds printable characters only";
      return std::nullopt;
    }
  }
  if (normal.startsWith(" ") || normal.endsWith(" ") || normal.indexOf("  ") >= 0) {
    why = "a name neither starts nor ends with a space, nor holds two together";
    return std::nullopt;
  }
  DisplayName out;
  normal.toUTF8String(out.name);
  // The key may differ from the name in length: "Groß" is kept as shown but keyed as "gross".
  folded.toUTF8String(out.key);
  return out;
}

}  // namespace kelto1::board
