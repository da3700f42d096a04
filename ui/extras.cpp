#include "ui/extras.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <memory>

namespace qentro::ui::extras {

namespace {

// The module's library, kept for the rest of the run; its hint keeps it loaded even when this
// object goes at the end.
std::unique_ptr<QLibrary>& LoadedLibrary() {
  static std::unique_ptr<QLibrary> library;
  return library;
}

// Beside the program first, as it is installed; then where the build put it, for the tests and
// benchmarks that run from folders of their own.
QStringList Candidates() {
  const QString name = QStringLiteral(QENTRO_EXTRAS_FILE_NAME);
  QStringList candidates{QDir(QCoreApplication::applicationDirPath()).filePath(name)};
#ifdef QENTRO_EXTRAS_BUILD_DIR
  const QString built = QDir(QStringLiteral(QENTRO_EXTRAS_BUILD_DIR)).filePath(name);
  if (!candidates.contains(built)) candidates << built;
#endif
  return candidates;
}

Module* LoadFirst(QString& error) {
  const QStringList candidates = Candidates();
  for (const QString& path : candidates) {
    if (!QFileInfo(path).isFile()) continue;
    // Never unloaded: the windows it drew into may outlive any one command.
    LoadedLibrary() = std::make_unique<QLibrary>(path);
    QLibrary* library = LoadedLibrary().get();
    library->setLoadHints(QLibrary::PreventUnloadHint);
    const auto entry = reinterpret_cast<EntryPoint>(library->resolve(kEntryPointName));
    if (!entry) {
      error = library->errorString();
      LoadedLibrary().reset();
      return nullptr;
    }
    if (Module* module = entry(kInterfaceVersion)) return module;
    error = QDir::toNativeSeparators(path) + QStringLiteral("：版本不符");
    return nullptr;
  }
  error = QDir::toNativeSeparators(candidates.first()) + QStringLiteral("：文件不存在");
  return nullptr;
}

}  // namespace

Module* Load(QString& error) {
  // Tried once a run: a module that is missing now stays missing.
  static QString failure;
  static Module* const module = LoadFirst(failure);
  if (!module) error = failure;
  return module;
}

}  // namespace qentro::ui::extras
