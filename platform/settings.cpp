#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qentro::platform {

namespace {

QString& TestFile() {
  static QString path;
  return path;
}

// The user's configuration folder as QSettings finds it for its own stores.
QString UserConfigFolder() {
  const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
  if (configHome.isEmpty()) return QDir::homePath() + QStringLiteral("/.config");
  const QString folder = QFile::decodeName(configHome);
  return configHome.startsWith('/') ? folder : QDir::homePath() + QLatin1Char('/') + folder;
}

}  // namespace

QString SettingsFilePath() {
  if (!TestFile().isEmpty()) return TestFile();
  return UserConfigFolder() + QStringLiteral("/qentro/Qentro.conf");
}

std::optional<SettingsRefusal> RefusedSettings() {
  // Through a link, as QSettings reads it; a link that leads nowhere is as good as no file.
  const QFileInfo store(SettingsFilePath());
  if (!store.exists()) return std::nullopt;
  if (store.isDir()) return SettingsRefusal::Folder;
  if (!store.isFile()) return SettingsRefusal::NotRegularFile;
  if (store.size() > kLargestSettingsFile) return SettingsRefusal::TooLarge;
  return std::nullopt;
}

std::unique_ptr<QSettings> OpenSettings() {
  if (RefusedSettings()) return nullptr;
  // The one file by its path: the native store would also read the organisation's file beside it
  // and the system's, none of which this program writes or looks at before reading.
  return std::make_unique<QSettings>(SettingsFilePath(), QSettings::IniFormat);
}

QString ReplaceSettingsFile(QString path) {
  QString previous = std::move(TestFile());
  TestFile() = std::move(path);
  return previous;
}

}  // namespace qentro::platform
