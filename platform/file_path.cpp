/*
 * Makes the path absolute before following its links, so that a failure in the second step still
 * leaves an absolute path to return.
 */
#include "platform/file_path.h"

#include <filesystem>
#include <system_error>

namespace qentro::platform {

std::string ResolvedPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return path;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
  return error ? absolute.string() : resolved.string();
}

}  // namespace qentro::platform
