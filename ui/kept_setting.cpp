#include "ui/kept_setting.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "platform/settings.h"
#include "platform/text.h"
#include "storage/errors.h"

namespace qentro::ui {

namespace {

// Why the store at path takes no value, as a system error number. QSettings only says that it
// failed, so the steps it needs are tried again: opening the file to read and write, and making a
// new file in its folder, through which it replaces the store.
int WriteFailure(const QString& path) {
  const QByteArray file = QFile::encodeName(path);
  const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  ::close(fd);
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  if (::access(folder.constData(), W_OK) != 0) return errno;
  return EIO;
}

// Why a refused store takes no value, as a system error number.
int RefusalReason() {
  switch (platform::RefusedSettings().value_or(platform::SettingsRefusal::NotRegularFile)) {
    case platform::SettingsRefusal::Folder:
      return EISDIR;
    case platform::SettingsRefusal::TooLarge:
      return EFBIG;
    case platform::SettingsRefusal::NotRegularFile:
      break;
  }
  return FileError::kNotRegularFile;
}

QString StoredText(const QSettings& settings, const QString& key) {
  const QVariant value = settings.value(key);
  return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

}  // namespace

QString KeptText(const QString& key) {
  const auto settings = platform::OpenSettings();
  return settings ? StoredText(*settings, key) : QString();
}

void KeepText(const QString& key, const QString& text) {
  QString path;
  {
    const auto settings = platform::OpenSettings();
    // A store the program refuses to read is not written over either: the user hears why the
    // choice cannot be kept, and the file stays as it is.
    if (!settings) {
      throw FileError(FileError::Op::Write, platform::PathFromQString(platform::SettingsFilePath()),
                      RefusalReason());
    }
    path = settings->fileName();
    settings->setValue(key, text);
    settings->sync();
  }
  // The store's status says nothing certain here: it keeps a read's error through a write that
  // went well (a damaged store is written whole again). What counts is what the next run reads.
  const auto check = platform::OpenSettings();
  if (check && check->status() == QSettings::NoError && StoredText(*check, key) == text) return;
  throw FileError(FileError::Op::Write, platform::PathFromQString(path), WriteFailure(path));
}

}  // namespace qentro::ui
