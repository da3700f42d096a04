#pragma once
// What the stand-in for the password hashing did, for the fuzz targets to check.

#include <string>

namespace qentro::fuzz {

struct StandInRecord {
  int verifiersMade = 0;
  std::string lastCanonicalText;
  std::string lastVerifier;
};

StandInRecord& PasswordStandIn();

}  // namespace qentro::fuzz
