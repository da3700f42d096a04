#pragma once
// Showing a window modally. Under a hook the window is shown without a nested event loop and the
// hook drives it (types into its boxes, clicks its buttons); whatever the hook leaves open is then
// closed as with the title bar's close box. The real message boxes and file choosers are shown
// through here too, so a modal hook also meets them when their own hooks are not installed.

#include <QDialog>
#include <functional>

#include "platform/hook.h"

namespace qentro::platform {

// Shows dialog modally and returns its result (QDialog::Accepted, Rejected, or what done() got).
int ShowModal(QDialog& dialog);

using ModalHook = std::function<void(QDialog&)>;
// Installs hook (an empty one restores the real modal loop) and returns the previous one.
ModalHook ReplaceModalHook(ModalHook hook);
using ScopedModalHook = ScopedHook<ModalHook, &ReplaceModalHook>;

}  // namespace qentro::platform
