#pragma once
// The password verifier: Argon2id string form (libsodium crypto_pwhash_str, interactive limits).

#include <cstdint>
#include <string>
#include <string_view>

namespace qentro {

// Canonical password text of typed digits: the decimal text of their value without leading
// zeros ("000" -> "0"). Throws ConversionError when digits is not a plain decimal number.
std::string CanonicalPasswordText(std::string_view digits);
// Canonical text of a plain password read from an older user file.
std::string CanonicalPasswordText(std::int32_t value);

// New verifier with a fresh random salt. Throws std::runtime_error when hashing fails.
std::string MakeVerifier(const std::string& canonicalText);
// False also for a verifier that is malformed or made with other settings than MakeVerifier's.
bool VerifyPassword(const std::string& verifier, const std::string& canonicalText);

}  // namespace qentro
