#pragma once
// The errors whose text is model text.

#include <stdexcept>

namespace qentro {

// An error of the model or of its files whose what() is code page 936 bytes, like all model text:
// a conversion error quotes the text it could not convert. The user interface decodes it as it
// decodes model text (platform/text.h, ErrorText). Errors of the system and of the standard
// library (FileError, std::bad_alloc) carry text in the locale's encoding instead.
class ModelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace qentro
