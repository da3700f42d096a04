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

// Where a package installs the module, counted from the program's folder.
QString InstalledModule(const QDir& program) {
  return QDir::cleanPath(program.filePath(QStringLiteral("../lib/qentro/modules/") +
                                          QStringLiteral(QENTRO_EXTRAS_FILE_NAME)));
}

}  // namespace

QStringList ModuleCandidates(const QString& programDir) {
  const QDir program(programDir);
  return {program.filePath(QStringLiteral(QENTRO_EXTRAS_FILE_NAME)), InstalledModule(program)};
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
  // Named where the package puts it: that is where a missing module belongs.
  error =
      QDir::toNativeSeparators(InstalledModule(QDir(programDir))) + QStringLiteral("：文件不存在");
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
