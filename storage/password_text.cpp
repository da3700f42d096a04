// The canonical password text, kept apart from the hashing, so that a program with a stand-in for
// the hashing (the fuzz targets, which could not run at speed with the real one) keeps this rule.

#include "core/numtext.h"
#include "storage/password.h"

namespace qentro {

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

}  // namespace qentro
