#include "platform/locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace qentro::platform {

namespace {

// The translation in force; the application owns it.
QPointer<QTranslator>& Installed() {
  static QPointer<QTranslator> translator;
  return translator;
}

}  // namespace

bool UseChineseLanguage() {
  return UseChineseLanguage(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool UseChineseLanguage(const QString& folder) {
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  QLocale::setDefault(chinese);
  if (Installed()) return true;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  auto* translator = new QTranslator(app);
  // Only Qt's own widgets are translated: every text of the program is Chinese as written.
  if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  Installed() = translator;
  return true;
}

}  // namespace qentro::platform
