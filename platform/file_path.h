#pragma once
// Which file a path names, as the file system finds it.

#include <string>

namespace qentro::platform {

// The file path leads to, in the file system's own bytes: absolute (against the working directory
// of now), with every link, "." and ".." followed as an open follows them, so that a ".." after a
// link to a folder goes on from the folder the link leads into, not from where the link lies.
// Where the path leads nowhere yet, the part that exists is followed and the rest is spelt
// plainly. A path the system cannot follow (a folder that may not be searched) is only made
// absolute.
std::string ResolvedPath(const std::string& path);

}  // namespace qentro::platform
