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

}  // namespace

QStringList ModuleCandidates(const QString& programDir) {
  const QString name = QStringLiteral(QENTRO_EXTRAS_FILE_NAME);
  const QDir program(programDir);
  QStringList candidates{
      program.filePath(name),
      QDir::cleanPath(program.filePath(QStringLiteral("../lib/qentro/modules/") + name))};
#ifdef QENTRO_EXTRAS_BUILD_DIR
  const QString built = QDir(QStringLiteral(QENTRO_EXTRAS_BUILD_DIR)).filePath(name);
  if (!candidates.contains(built)) candidates << built;
#endif
  return candidates;
}

Module* LoadFor(const QString& programDir, QString& error, QString* loadedFrom) {
  const QStringList candidates = ModuleCandidates(programDir);
  for (const QString& path : candidates) {
    if (!QFileInfo(path).isFile()) continue;
    if (loadedFrom) *loadedFrom = path;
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

Module* Load(QString& error) {
  // Tried once a run: a module that is missing now stays missing.
  static QString failure;
  static Module* const module = LoadFor(QCoreApplication::applicationDirPath(), failure);
  if (!module) error = failure;
  return module;
}

}  // namespace qentro::ui::extras
