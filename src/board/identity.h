// Players without passwords: the board makes a player's key (256 random bits, shown once
// as 64 hex digits) and keeps only its hash (BLAKE2b-256, libsodium). A key is a random
// secret of full strength, so a fast hash is enough: nothing can be guessed from it.
// Display names are 1 to 16 printable characters after NFKC normalisation (ICU); they are
// unique without regard to case (NFKC case folding).
#pragma once

#include <optional>
#include <string>

namespace kelto1::board {

// Starts libsodium; false when it cannot.
bool StartCrypto();
std::string NewPlayerKey();
// The key's hash as stored, or nothing for a text that is no key this board makes.
std::optional<std::string> HashPlayerKey(const std::string& key);
// Whether two hashes are the same, in constant time.
bool SameHash(const std::string& a, const std::string& b);
// Random hex digits (bytes * 2), for nonces and lease owners.
std::string RandomHex(size_t bytes);
// SHA-256 of the bytes, as 64 hex digits.
std::string Sha256Hex(const std::string& bytes);
// BLAKE2b of the text, as raw bytes.
std::string Blake2b(const std::string& text, size_t bytes);

struct DisplayName {
  std::string name;  // NFKC, as shown
  std::string key;   // NFKC case-folded, unique
};
// The name as the board keeps it, or nothing with one line in why.
std::optional<DisplayName> CheckDisplayName(const std::string& typed, std::string& why);

}  // namespace kelto1::board
