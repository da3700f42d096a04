#include "ui/recent_files.h"

#include <QByteArray>
#include <QVariant>
#include <algorithm>

#include "platform/file_path.h"
#include "platform/settings.h"

namespace qentro::ui {

namespace {

const QString kGroup = QStringLiteral("RecentFiles");
const QString kKey = QStringLiteral("Path");

void Store(const std::vector<std::string>& files) {
  const auto settings = platform::OpenSettings();
  // A store that is refused is left as it is; the list is only forgotten.
  if (!settings) return;
  settings->remove(kGroup);
  // Bytes, not text: a name that is no valid text in the system's encoding survives as it is.
  settings->beginWriteArray(kGroup, static_cast<int>(files.size()));
  for (std::size_t i = 0; i < files.size(); ++i) {
    settings->setArrayIndex(static_cast<int>(i));
    settings->setValue(kKey, QByteArray(files[i].data(), static_cast<qsizetype>(files[i].size())));
  }
  settings->endArray();
  // A store that cannot be written only forgets the list: nothing the user made is lost.
  settings->sync();
}

}  // namespace

std::vector<std::string> RecentFiles() {
  const auto settings = platform::OpenSettings();
  std::vector<std::string> files;
  if (!settings) return files;
  // The list's first entries only, whatever size the store claims: the program never writes more,
  // and a size of two thousand million would keep the start busy for minutes.
  const int size = std::min(settings->beginReadArray(kGroup), static_cast<int>(kRecentFileCount));
  for (int i = 0; i < size; ++i) {
    settings->setArrayIndex(i);
    const QByteArray bytes = settings->value(kKey).toByteArray();
    std::string file(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (file.empty() || std::find(files.begin(), files.end(), file) != files.end()) continue;
    files.push_back(std::move(file));
  }
  settings->endArray();
  return files;
}

void AddRecentFile(const std::string& path) {
  if (path.empty()) return;
  const std::string file = platform::ResolvedPath(path);
  std::vector<std::string> files = RecentFiles();
  std::erase(files, file);
  files.insert(files.begin(), file);
  if (files.size() > kRecentFileCount) files.resize(kRecentFileCount);
  Store(files);
}

void RemoveRecentFile(const std::string& path) {
  std::vector<std::string> files = RecentFiles();
  if (std::erase(files, path) + std::erase(files, platform::ResolvedPath(path)) > 0) Store(files);
}

void ClearRecentFiles() { Store({}); }

}  // namespace qentro::ui
