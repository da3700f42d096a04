#pragma once
// File permissions as an ordinary user meets them, for tests run as root, for whom permissions
// stop nothing.

#include <sys/fsuid.h>
#include <unistd.h>

namespace qentro::test {

// For as long as it lives, this thread meets file permissions as an ordinary user does: root may
// write anywhere. False when this process may not change its file-system identity.
class AsOrdinaryUser final {
 public:
  AsOrdinaryUser() {
    if (::geteuid() != 0) return;
    ::setfsgid(kNobody);
    ::setfsuid(kNobody);
    active_ = true;
  }
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;
  ~AsOrdinaryUser() {
    if (!active_) return;
    ::setfsuid(0);
    ::setfsgid(0);
  }
  bool Works() const {
    return !active_ || static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == kNobody;
  }

 private:
  static constexpr uid_t kNobody = 65534;
  bool active_ = false;
};

}  // namespace qentro::test
