#include "platform/settings.h"

namespace qentro::platform {

namespace {

QString& TestFile() {
  static QString path;
  return path;
}

}  // namespace

std::unique_ptr<QSettings> OpenSettings() {
  if (!TestFile().isEmpty()) return std::make_unique<QSettings>(TestFile(), QSettings::IniFormat);
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QStringLiteral("qentro"), QStringLiteral("Qentro"));
}

QString ReplaceSettingsFile(QString path) {
  QString previous = std::move(TestFile());
  TestFile() = std::move(path);
  return previous;
}

}  // namespace qentro::platform
