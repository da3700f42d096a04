#include "ui/extras.h"

#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/text.h"
#include "storage/errors.h"
#include "ui/file_error.h"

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

// Whether [offset, offset + size) lies within a file of fileSize bytes, without overflow.
bool Within(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize) {
  return offset <= fileSize && size <= fileSize - offset;
}

bool ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
  auto* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t got = ::pread(fd, bytes, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

enum class ModuleFile { Sound, Damaged };

// Whether the file at fd is whole as a library of this machine: the loader maps its segments
// without looking at the file's size, and a segment that runs past the end of a file cut short
// kills the program with SIGBUS on first touch. So its headers, the program headers, every
// segment and the section table must lie within the file.
ModuleFile CheckElf(int fd, std::uint64_t size) {
  ElfW(Ehdr) header;
  if (size < sizeof header || !ReadAt(fd, &header, sizeof header, 0)) return ModuleFile::Damaged;
  constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
  constexpr unsigned char kData =
      __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != kClass ||
      header.e_ident[EI_DATA] != kData || header.e_type != ET_DYN ||
      header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 ||
      !Within(header.e_phoff, std::uint64_t{header.e_phnum} * header.e_phentsize, size)) {
    return ModuleFile::Damaged;
  }
  if (header.e_shnum > 0 &&
      !Within(header.e_shoff, std::uint64_t{header.e_shnum} * header.e_shentsize, size)) {
    return ModuleFile::Damaged;
  }
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!ReadAt(fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff))
    return ModuleFile::Damaged;
  for (const ElfW(Phdr) & segment : segments) {
    if (!Within(segment.p_offset, segment.p_filesz, size)) return ModuleFile::Damaged;
    if (segment.p_type == PT_LOAD && segment.p_filesz > segment.p_memsz) return ModuleFile::Damaged;
  }
  return ModuleFile::Sound;
}

// Why the module at path must not be loaded; nothing when it may be.
std::optional<QString> RefusalOf(const QString& path) {
  const std::string file = platform::PathFromQString(path);
  // Not blocking: whatever the file has become since it was looked at, opening it must not wait.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return FileErrorText(FileError(FileError::Op::Open, file, errno));
  struct stat info {};
  std::optional<QString> refusal;
  if (::fstat(fd, &info) != 0) {
    refusal = FileErrorText(FileError(FileError::Op::Read, file, errno));
  } else if (!S_ISREG(info.st_mode) ||
             CheckElf(fd, static_cast<std::uint64_t>(info.st_size)) != ModuleFile::Sound) {
    refusal = QDir::toNativeSeparators(path) +
              QStringLiteral("：文件已损坏，Qentro的安装不完整，请重新安装");
  }
  ::close(fd);
  return refusal;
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
    if (const std::optional<QString> refusal = RefusalOf(path)) {
      error = *refusal;
      return nullptr;
    }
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
