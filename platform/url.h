#pragma once
// Opening a web address or a "mailto:" address with the desktop's own program for it.

#include <QUrl>
#include <functional>

#include "platform/hook.h"

namespace qentro::platform {

// Asks the desktop to open url; true when it accepted the request.
bool OpenUrl(const QUrl& url);

// Receives the address instead of the desktop and returns whether it was opened.
using UrlHook = std::function<bool(const QUrl&)>;
UrlHook ReplaceUrlHook(UrlHook hook);
using ScopedUrlHook = ScopedHook<UrlHook, &ReplaceUrlHook>;

}  // namespace qentro::platform
