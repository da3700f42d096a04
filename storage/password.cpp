#include "storage/password.h"

#include <sodium.h>

#include <stdexcept>

#include "core/numtext.h"

namespace qentro {

namespace {

void InitSodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium could not be initialised");
}

}  // namespace

std::string CanonicalPasswordText(std::string_view digits) {
  if (digits.empty()) throw ConversionError(std::string(digits));
  for (char c : digits) {
    if (c < '0' || c > '9') throw ConversionError(std::string(digits));
  }
  const auto first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return "0";
  return std::string(digits.substr(first));
}

std::string CanonicalPasswordText(std::int32_t value) { return std::to_string(value); }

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
  // A verifier read from a file is untrusted text: one libsodium would read past is refused.
  if (verifier.size() >= crypto_pwhash_STRBYTES || verifier.find('\0') != std::string::npos) {
    return false;
  }
  // The hash runs with the cost written in the verifier, so a crafted file could ask for any time
  // or memory: only the settings MakeVerifier uses are accepted (a malformed text gives -1).
  if (crypto_pwhash_str_needs_rehash(verifier.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                     crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    return false;
  }
  return crypto_pwhash_str_verify(verifier.c_str(), canonicalText.data(), canonicalText.size()) ==
         0;
}

}  // namespace qentro
