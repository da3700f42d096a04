#include "storage/password.h"

#include <sodium.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace qentro {

namespace {

// The length of the hash in a verifier that crypto_pwhash_str writes; libsodium names it nowhere.
constexpr std::size_t kVerifierHashBytes = 32;

// The verifier text MakeVerifier writes: algorithm, version, memory in KiB, passes and lanes, then
// the salt and the hash in base64 without padding, at the lengths libsodium uses.
std::string OwnVerifierHead() {
  return "$argon2id$v=19$m=" + std::to_string(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024) +
         ",t=" + std::to_string(crypto_pwhash_OPSLIMIT_INTERACTIVE) + ",p=1$";
}

// Base64 of n bytes without padding, in the only spelling that decodes to them: the bits after
// the last byte are zero.
bool IsBase64Of(std::string_view text, std::size_t n) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (text.size() != (n * 8 + 5) / 6) return false;
  for (char c : text) {
    if (kAlphabet.find(c) == std::string_view::npos) return false;
  }
  const std::size_t spareBits = text.size() * 6 - n * 8;
  const std::size_t last = kAlphabet.find(text.back());
  return (last & ((1u << spareBits) - 1)) == 0;
}

// Whether verifier is in exactly the form MakeVerifier writes. Nothing else is hashed: the hash
// runs with the cost written in the verifier, and a verifier comes from a file anyone may craft.
bool IsOwnVerifierForm(std::string_view verifier) {
  static const std::string head = OwnVerifierHead();
  if (verifier.substr(0, head.size()) != head) return false;
  verifier.remove_prefix(head.size());
  const std::size_t dollar = verifier.find('$');
  if (dollar == std::string_view::npos) return false;
  return IsBase64Of(verifier.substr(0, dollar), crypto_pwhash_SALTBYTES) &&
         IsBase64Of(verifier.substr(dollar + 1), kVerifierHashBytes);
}

void InitSodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace

std::string MakeVerifier(const std::string& canonicalText) {
  InitSodium();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, canonicalText.data(), canonicalText.size(),
                        crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    throw std::runtime_error("password hashing failed (out of memory)");
  }
  return out;
}

bool VerifyPassword(const std::string& verifier, const std::string& canonicalText) {
  InitSodium();
  if (!IsOwnVerifierForm(verifier)) return false;
  return crypto_pwhash_str_verify(verifier.c_str(), canonicalText.data(), canonicalText.size()) ==
         0;
}

}  // namespace qentro
