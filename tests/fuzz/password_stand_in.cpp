// Stands in for the password hashing in the fuzz targets, in place of storage/password.cpp. The
// real verifier costs 64 MiB of memory and a tenth of a second, and the older user file layouts
// make one on every load: with it, a fuzz target would try ten inputs a second. The stand-in
// keeps what the loaders rely on: a printable text, fresh at each call, that VerifyPassword
// accepts for the password it was made from and for no other.

#include "password_stand_in.h"

#include "storage/password.h"

namespace qentro {

namespace {

constexpr char kHead[] = "$stand-in$";

}  // namespace

std::string MakeVerifier(const std::string& canonicalText) {
  auto& record = fuzz::PasswordStandIn();
  ++record.verifiersMade;
  record.lastCanonicalText = canonicalText;
  record.lastVerifier = kHead + std::to_string(record.verifiersMade) + "$" + canonicalText;
  return record.lastVerifier;
}

bool VerifyPassword(const std::string& verifier, const std::string& canonicalText) {
  const std::string::size_type head = sizeof kHead - 1;
  if (verifier.compare(0, head, kHead) != 0) return false;
  const auto dollar = verifier.find('$', head);
  return dollar != std::string::npos &&
         verifier.compare(dollar + 1, std::string::npos, canonicalText) == 0;
}

}  // namespace qentro

namespace qentro::fuzz {

StandInRecord& PasswordStandIn() {
  static StandInRecord record;
  return record;
}

}  // namespace qentro::fuzz
