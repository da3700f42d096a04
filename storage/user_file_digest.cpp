/*
 * Hashes the bytes with libsodium in one call and spells the hash out as text, high nibble first,
 * so a byte 0xA5 becomes "a5".
 */
#include "storage/user_file_digest.h"

#include <sodium.h>

namespace qentro {

std::string UserFileDigest(std::string_view bytes) {
  unsigned char hash[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(hash, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * sizeof hash);
  for (const unsigned char byte : hash) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0x0F]);
  }
  return text;
}

}  // namespace qentro
