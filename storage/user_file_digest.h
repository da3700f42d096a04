#pragma once
// The digest by which the journal names the user file it was saved with (JournalMarks).

#include <string>
#include <string_view>

namespace qentro {

// SHA-256 of bytes as 64 lowercase hexadecimal digits, as sha256sum shows it.
std::string UserFileDigest(std::string_view bytes);

}  // namespace qentro
