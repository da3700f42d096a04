#pragma once
// Every platform service can be replaced by a hook, so that tests drive the windows without a
// real dialog, file chooser or browser ever blocking them.

#include <utility>

namespace qentro::platform {

// Installs a hook for the lifetime of the guard and puts the previous one back afterwards, so
// hooks nest (a test may install one inside a window that a hook of an outer test is driving).
template <class Hook, Hook (*Replace)(Hook)>
class ScopedHook final {
 public:
  explicit ScopedHook(Hook hook) : previous_(Replace(std::move(hook))) {}
  ~ScopedHook() { Replace(std::move(previous_)); }
  ScopedHook(const ScopedHook&) = delete;
  ScopedHook& operator=(const ScopedHook&) = delete;

 private:
  Hook previous_;
};

}  // namespace qentro::platform
