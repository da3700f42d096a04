/*
 * Passes an address to the hook if one is installed, otherwise to the desktop.
 */
#include "platform/url.h"

#include <QDesktopServices>

namespace qentro::platform {

namespace {

UrlHook& Hook() {
  static UrlHook hook;
  return hook;
}

}  // namespace

bool OpenUrl(const QUrl& url) {
  if (Hook()) return Hook()(url);
  return QDesktopServices::openUrl(url);
}

// Passing an empty hook makes OpenUrl use the desktop again.
UrlHook ReplaceUrlHook(UrlHook hook) {
  UrlHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

}  // namespace qentro::platform
