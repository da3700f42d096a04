#include "storage/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
#include <set>
#include <stdexcept>
#include <system_error>

#include "storage/errors.h"
#include "storage/system_calls.h"

namespace qentro {

namespace {

class Descriptor final {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) Sys().close(fd_);
  }
  int Get() const { return fd_; }
  // Closes now and gives the close's errno, 0 when it succeeded.
  int Close() {
    const int fd = fd_;
    fd_ = -1;
    return Sys().close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// A copy of the old content goes through a buffer of this size.
constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading files

InputFile::InputFile(const std::string& path) : path_(path) {
  // Without O_NONBLOCK, opening a pipe that has no writer would wait for ever; on a regular
  // file the flag changes nothing.
  fd_ = Sys().open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd_ < 0) {
    const int err = errno;
    // A socket cannot be opened at all: it is reported for what it is, not by the system's word
    // for the failed open.
    struct stat info {};
    if (err != ENOENT && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) &&
        !S_ISDIR(info.st_mode)) {
      throw FileOpenError(path, FileError::kNotRegularFile);
    }
    throw FileOpenError(path, err);
  }
  RefuseWhatIsNoRegularFile();
}

InputFile::InputFile(int fd, const std::string& name) : path_(name), fd_(fd) {
  RefuseWhatIsNoRegularFile();
  const off_t position = ::lseek(fd_, 0, SEEK_CUR);
  if (position < 0) {
    const int err = errno;
    Sys().close(fd_);
    throw FileOpenError(path_, err);
  }
  offset_ = static_cast<std::uint64_t>(position);
}

void InputFile::RefuseWhatIsNoRegularFile() {
  struct stat info {};
  int err = 0;
  if (Sys().fstat(fd_, &info) != 0) {
    err = errno;
  } else if (S_ISDIR(info.st_mode)) {
    err = EISDIR;
  } else if (!S_ISREG(info.st_mode)) {
    err = FileError::kNotRegularFile;
  }
  if (err != 0) {
    Sys().close(fd_);
    throw FileOpenError(path_, err);
  }
  mode_ = info.st_mode & 07777;
}

InputFile::~InputFile() { Sys().close(fd_); }

std::size_t InputFile::Read(char* buffer, std::size_t n) {
  for (;;) {
    const ssize_t got = Sys().read(fd_, buffer, n);
    if (got >= 0) {
      offset_ += static_cast<std::uint64_t>(got);
      return static_cast<std::size_t>(got);
    }
    if (errno != EINTR) throw FileError(FileError::Op::Read, path_, errno);
  }
}

std::uint64_t InputFile::BytesLeft() const {
  struct stat info {};
  if (Sys().fstat(fd_, &info) != 0) throw FileError(FileError::Op::Read, path_, errno);
  const auto size = static_cast<std::uint64_t>(info.st_size);
  return size > offset_ ? size - offset_ : 0;
}

namespace {

std::string ReadAll(InputFile& file) {
  std::string bytes;
  try {
    // One spare byte so that the read which sees the end needs no second allocation. The file may
    // also have grown since it was measured: the text then doubles.
    bytes.resize(file.BytesLeft() + 1);
    std::size_t used = 0;
    for (;;) {
      if (used == bytes.size()) bytes.resize(bytes.size() * 2);
      const std::size_t got = file.Read(bytes.data() + used, bytes.size() - used);
      if (got == 0) break;
      used += got;
    }
    bytes.resize(used);
  } catch (const std::bad_alloc&) {
    throw FileError(FileError::Op::Read, file.Path(), ENOMEM);
  } catch (const std::length_error&) {
    throw FileError(FileError::Op::Read, file.Path(), ENOMEM);
  }
  return bytes;
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  InputFile file(path);
  return ReadAll(file);
}

std::string ReadBoundedFile(const std::string& path, std::uint64_t largest) {
  InputFile file(path);
  // The size is known before anything is allocated: a file too large is refused unread.
  if (file.BytesLeft() > largest) throw FileError(FileError::Op::Read, path, EFBIG);
  std::string bytes;
  try {
    // One spare byte, so that the read which meets the end needs no more room; a file that grew
    // since it was measured is still held to the bound.
    bytes.resize(file.BytesLeft() + 1);
    std::size_t used = 0;
    for (;;) {
      if (used == bytes.size()) {
        if (used > largest) throw FileError(FileError::Op::Read, path, EFBIG);
        bytes.resize(std::min<std::uint64_t>(bytes.size() * 2, largest + 1));
      }
      const std::size_t got = file.Read(bytes.data() + used, bytes.size() - used);
      if (got == 0) break;
      used += got;
    }
    bytes.resize(used);
  } catch (const std::bad_alloc&) {
    throw FileError(FileError::Op::Read, path, ENOMEM);
  } catch (const std::length_error&) {
    throw FileError(FileError::Op::Read, path, ENOMEM);
  }
  return bytes;
}

// ---------------------------------------------------------------------------------------------
// Paths

namespace {

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// path without its name: "" or a folder with its closing slash.
std::string FolderPartOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

}  // namespace

std::string ReplacedFile(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

std::string WrittenFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path absolute = fs::absolute(fs::path(path), error);
  if (error) absolute = fs::path(path);
  // The part that exists with its links resolved, the rest as written without its dots. A link
  // that leads nowhere is no part that exists: it is itself the file replaced, as ReplacedFile
  // says.
  fs::path resolved = fs::weakly_canonical(absolute, error);
  if (error) resolved = absolute.lexically_normal();
  std::string text = resolved.string();
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// ---------------------------------------------------------------------------------------------
// The names of new files and of commit records

namespace {

// The new file of a save is the old file's name, this mark and kTempLetters of kTempAlphabet.
constexpr std::string_view kTempMark = ".tmp-";
constexpr std::size_t kTempLetters = 8;
constexpr std::string_view kTempAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kTempSuffixLength = kTempMark.size() + kTempLetters;
// A commit record is named like the new files of its last file, with this in place of the mark
// and the letters: no new file's name ends so.
constexpr std::string_view kRecordSuffix = ".tmp-commit";
static_assert(kRecordSuffix.size() <= kTempSuffixLength);

// The first part of the name of the new files beside name in folder: the name itself, or as much
// of it as leaves room for the rest of the new file's name within the longest name the folder
// takes. A name cut short keeps its last character whole.
std::string TempStem(const std::string& folder, const std::string& name) {
  long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (longest <= 0) longest = NAME_MAX;
  const auto room = static_cast<std::size_t>(longest) > kTempSuffixLength
                        ? static_cast<std::size_t>(longest) - kTempSuffixLength
                        : 1;
  if (name.size() <= room) return name;
  std::size_t cut = room;
  while (cut > 1 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

std::string TempStemOf(const std::string& target) {
  return TempStem(DirectoryOf(target), NameOf(target));
}

bool IsTempNameOf(std::string_view entry, std::string_view stem) {
  if (entry.size() != stem.size() + kTempSuffixLength) return false;
  if (entry.substr(0, stem.size()) != stem) return false;
  entry.remove_prefix(stem.size());
  if (entry.substr(0, kTempMark.size()) != kTempMark) return false;
  entry.remove_prefix(kTempMark.size());
  return entry.find_first_not_of(kTempAlphabet) == std::string_view::npos;
}

bool IsRecordName(std::string_view entry) {
  return entry.size() > kRecordSuffix.size() && entry.ends_with(kRecordSuffix);
}

std::string RecordPathFor(const std::string& target) {
  return FolderPartOf(target) + TempStemOf(target) + std::string(kRecordSuffix);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Writes all of bytes; returns 0 or the errno of the failure.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = Sys().write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write that takes nothing would take nothing the next time either; the file system
    // says so only when the disk is full.
    if (n == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Makes the renames in folder durable; false (and errno) when the folder could not be flushed.
bool SyncFolder(const std::string& folder) {
  Descriptor opened(Sys().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (opened.Get() < 0) return false;
  return Sys().fsync(opened.Get()) == 0;
}

bool SyncFolderOf(const std::string& path) { return SyncFolder(DirectoryOf(path)); }

// Creates a new file beside target under a name nobody uses, locked for as long as it is open:
// the lock tells a later save that its writer is still at work. Gives its name through tempPath
// and what it is through made; -1 and errno on failure.
int CreateTempBeside(const std::string& target, std::string& tempPath, struct stat& made) {
  static std::mt19937 random{std::random_device{}()};
  const std::string prefix = FolderPartOf(target) + TempStemOf(target) + std::string(kTempMark);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (std::size_t i = 0; i < kTempLetters; ++i)
      name.push_back(kTempAlphabet[random() % kTempAlphabet.size()]);
    const int fd = Sys().open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // A file system without locks saves all the same: there, no save removes another's file.
    while (Sys().flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    // Before the lock was taken, another save may have taken the file for a dead writer's and
    // removed it: this one then starts again under a new name.
    struct stat named {};
    if (Sys().fstat(fd, &made) != 0) {
      const int err = errno;
      Sys().close(fd);
      Sys().unlink(name.c_str());
      errno = err;
      return -1;
    }
    if (::stat(name.c_str(), &named) != 0 || !SameFile(made, named)) {
      Sys().close(fd);
      continue;
    }
    tempPath = std::move(name);
    return fd;
  }
  errno = EEXIST;
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Commit records: which new file goes where. The text is a first line that says what it is,
// then for each file its name (a bare name for a file in the record's folder, so that the folder
// may be moved or renamed; else an absolute path) and the bare name of its new file, each ended by
// a NUL byte, in the order of the renames; then a last line that says it is complete.

constexpr std::string_view kRecordHead = "Qentro commit record 1\n";
constexpr std::string_view kRecordEnd = "end\n";
// A record is a few paths long; anything far longer is not one.
constexpr std::uint64_t kLongestRecord = 1 << 20;

struct RecordEntry {
  std::string target;  // absolute
  std::string staged;  // absolute, beside target
};

std::optional<std::vector<RecordEntry>> ParseRecord(std::string_view text,
                                                    const std::string& folder) {
  if (!text.starts_with(kRecordHead) || !text.ends_with(kRecordEnd)) return std::nullopt;
  text.remove_prefix(kRecordHead.size());
  text.remove_suffix(kRecordEnd.size());
  std::vector<RecordEntry> entries;
  while (!text.empty()) {
    const auto targetEnd = text.find('\0');
    if (targetEnd == std::string_view::npos) return std::nullopt;
    const std::string target(text.substr(0, targetEnd));
    text.remove_prefix(targetEnd + 1);
    const auto stagedEnd = text.find('\0');
    if (stagedEnd == std::string_view::npos) return std::nullopt;
    const std::string staged(text.substr(0, stagedEnd));
    text.remove_prefix(stagedEnd + 1);
    if (target.empty() || target == "." || target == "..") return std::nullopt;
    const bool bare = target.find('/') == std::string::npos;
    if (!bare && target.front() != '/') return std::nullopt;
    RecordEntry entry;
    entry.target = bare ? InFolder(folder, target) : target;
    // Nothing but a new file of the target, beside it, ever takes its place.
    if (!IsTempNameOf(staged, TempStemOf(entry.target))) return std::nullopt;
    entry.staged = InFolder(DirectoryOf(entry.target), staged);
    entries.push_back(std::move(entry));
  }
  if (entries.empty()) return std::nullopt;
  return entries;
}

// A record found in a folder, open and read.
struct FoundRecord {
  std::string path;
  std::unique_ptr<InputFile> file;  // holds the lock while it is open
  std::vector<RecordEntry> entries;
  bool busy = false;  // its save is at work: nothing of it may change
};

// Reads the record name in folder (opened as folderFd, resolved as realFolder). Nothing when it
// is no record of this program's or has gone; busy when its writer holds it. Throws FileError
// when it cannot be read.
std::optional<FoundRecord> ReadRecord(int folderFd, const std::string& realFolder,
                                      const std::string& name, bool lock) {
  FoundRecord record;
  record.path = InFolder(realFolder, name);
  const int fd =
      Sys().openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) {
    if (errno == ENOENT || errno == ELOOP) return std::nullopt;
    throw FileOpenError(record.path, errno);
  }
  // A file system without locks has no save at work to tell of.
  if (lock && Sys().flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    Sys().close(fd);
    record.busy = true;
    return record;
  }
  try {
    record.file = std::make_unique<InputFile>(fd, record.path);
  } catch (const FileOpenError& e) {
    if (e.Code() == FileError::kNotRegularFile || e.Code() == EISDIR) return std::nullopt;
    throw;
  }
  if (record.file->BytesLeft() > kLongestRecord) return std::nullopt;
  const auto entries = ParseRecord(ReadAll(*record.file), realFolder);
  if (!entries) return std::nullopt;
  record.entries = *entries;
  return record;
}

std::string RealFolder(const std::string& folder) {
  char* resolved = ::realpath(folder.c_str(), nullptr);
  if (resolved == nullptr) return folder;
  std::string text(resolved);
  std::free(resolved);
  return text;
}

// Calls found with each record in folderPath, locked first when lock is set. Throws FileError as
// ReadRecord does.
template <typename Found>
void ForEachRecordIn(const std::string& folderPath, bool lock, Found found) {
  DIR* folder = ::opendir(folderPath.c_str());
  if (folder == nullptr) return;
  const std::unique_ptr<DIR, int (*)(DIR*)> closer(folder, ::closedir);
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(folder)) {
    if (IsRecordName(entry->d_name)) names.emplace_back(entry->d_name);
  }
  if (names.empty()) return;
  const std::string realFolder = RealFolder(folderPath);
  for (const std::string& name : names) {
    std::optional<FoundRecord> record = ReadRecord(::dirfd(folder), realFolder, name, lock);
    if (record) found(*record);
  }
}

// Removes the new files that earlier saves of target left beside it when they died before their
// rename: regular files named as a save names them, whose lock nobody holds and that no commit
// record beside them names. Whatever cannot be removed now is left for the next save.
void RemoveAbandonedTemps(const std::string& target) {
  DIR* folder = ::opendir(DirectoryOf(target).c_str());
  if (folder == nullptr) return;
  const std::unique_ptr<DIR, int (*)(DIR*)> closer(folder, ::closedir);
  const std::string stem = TempStemOf(target);
  std::vector<std::string> temps;
  while (const dirent* entry = ::readdir(folder)) {
    if (IsTempNameOf(entry->d_name, stem)) temps.emplace_back(entry->d_name);
  }
  if (temps.empty()) return;
  // A new file that a commit record names waits to be put in place; a record that cannot be read
  // may name any of them.
  std::set<std::string> recorded;
  try {
    ForEachRecordIn(DirectoryOf(target), false, [&](const FoundRecord& record) {
      for (const RecordEntry& entry : record.entries) recorded.insert(NameOf(entry.staged));
    });
  } catch (const FileError&) {
    return;
  }
  const int folderFd = ::dirfd(folder);
  for (const std::string& name : temps) {
    if (recorded.contains(name)) continue;
    Descriptor file(
        Sys().openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0));
    if (file.Get() < 0) continue;
    struct stat opened {};
    struct stat named {};
    if (Sys().fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
    if (Sys().flock(file.Get(), LOCK_EX | LOCK_NB) != 0) continue;  // its writer is at work
    if (::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(opened, named)) {
      continue;
    }
    Sys().unlinkat(folderFd, name.c_str(), 0);
  }
}

// Only a file is replaced: a rename over a pipe or a device would put a file in its place.
void RefuseWhatIsNoRegularFile(const std::string& target, const std::string& path) {
  struct stat info {};
  // A path that cannot be looked at is reported by the creation of the new file beside it.
  if (::lstat(target.c_str(), &info) != 0) return;
  if (S_ISDIR(info.st_mode)) throw FileError(FileError::Op::Replace, path, EISDIR);
  if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
    throw FileError(FileError::Op::Replace, path, FileError::kNotRegularFile);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Replacing one file

void WriteFileReplacing(const std::string& path, std::string_view bytes, FileStart start) {
  StagedReplacement(path, bytes, start).Commit();
}

StagedReplacement::StagedReplacement(const std::string& path, std::string_view bytes,
                                     FileStart start)
    : path_(path), target_(ReplacedFile(path)) {
  std::optional<InputFile>& old = old_;
  if (start == FileStart::OldContent) {
    try {
      old.emplace(target_);
    } catch (const FileOpenError& e) {
      if (e.Code() != ENOENT) throw FileOpenError(path, e.Code());
    }
  } else {
    RefuseWhatIsNoRegularFile(target_, path);
  }
  // A rename asks only the folder's permission, so a file its owner made read-only would be
  // replaced all the same; it is left alone, as a write into it would be.
  if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0 &&
      (errno == EACCES || errno == EROFS || errno == EPERM)) {
    throw FileError(FileError::Op::Write, path, errno);
  }

  struct stat made {};
  fd_ = CreateTempBeside(target_, tempPath_, made);
  if (fd_ < 0) throw FileError(FileError::Op::Create, path, errno);
  tempDevice_ = made.st_dev;
  tempInode_ = made.st_ino;

  auto fail = [&](FileError::Op op, int err) {
    Discard();
    throw FileError(op, path, err);
  };

  // The replacement keeps the permissions of the file it replaces.
  std::optional<unsigned> mode;
  if (old) {
    mode = old->Mode();
  } else if (struct stat info{}; ::stat(target_.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    mode = info.st_mode & 07777;
  }
  if (mode && Sys().fchmod(fd_, *mode) != 0) fail(FileError::Op::Create, errno);

  if (old) {
    std::unique_ptr<char[]> block;
    try {
      block = std::make_unique_for_overwrite<char[]>(kBlock);
    } catch (const std::bad_alloc&) {
      fail(FileError::Op::Read, ENOMEM);
    }
    for (;;) {
      std::size_t got = 0;
      try {
        got = old->Read(block.get(), kBlock);
      } catch (const FileError& e) {
        fail(FileError::Op::Read, e.Code());
      }
      if (got == 0) break;
      if (int err = WriteAll(fd_, std::string_view(block.get(), got))) {
        fail(FileError::Op::Write, err);
      }
    }
  }
  if (int err = WriteAll(fd_, bytes)) fail(FileError::Op::Write, err);
  if (Sys().fsync(fd_) != 0) fail(FileError::Op::Write, errno);
}

StagedReplacement::~StagedReplacement() {
  if (!committed_) Discard();
}

void StagedReplacement::Discard() noexcept {
  if (fd_ >= 0) Sys().close(fd_);
  fd_ = -1;
  if (!tempPath_.empty()) Sys().unlink(tempPath_.c_str());
  tempPath_.clear();
}

void StagedReplacement::Keep() noexcept {
  if (fd_ >= 0) Sys().close(fd_);
  fd_ = -1;
  tempPath_.clear();
  committed_ = true;
}

void StagedReplacement::Seal() {
  const int fd = fd_;
  fd_ = -1;
  if (Sys().close(fd) != 0) {
    const int err = errno;
    Discard();
    throw FileError(FileError::Op::Write, path_, err);
  }
}

bool StagedReplacement::StillStaged() const {
  struct stat info {};
  return ::lstat(tempPath_.c_str(), &info) == 0 && info.st_dev == tempDevice_ &&
         info.st_ino == tempInode_;
}

void StagedReplacement::PutInPlace() {
  if (Sys().rename(tempPath_.c_str(), target_.c_str()) != 0)
    throw FileError(FileError::Op::Replace, path_, errno);
  committed_ = true;
  tempPath_.clear();
}

void StagedReplacement::Commit() {
  if (committed_ || tempPath_.empty()) throw std::logic_error("replacement committed twice");
  Seal();
  try {
    PutInPlace();
  } catch (const FileError&) {
    Discard();
    throw;
  }
  // Makes the rename itself durable. The new file is in place whatever this gives, so a
  // failure here is no failure of the save; nor is one of the clean-up.
  SyncFolderOf(target_);
  RemoveAbandonedTemps(target_);
}

// ---------------------------------------------------------------------------------------------
// Replacing files together

void ReplaceTogether(std::span<StagedReplacement* const> files) {
  if (files.empty()) return;
  for (const StagedReplacement* file : files) {
    if (file->committed_ || file->tempPath_.empty())
      throw std::logic_error("replacement committed twice");
  }
  if (files.size() == 1) {
    files.front()->Commit();
    return;
  }
  StagedReplacement& last = *files.back();
  const auto discardAll = [&files]() noexcept {
    for (StagedReplacement* file : files) file->Discard();
  };

  // A record under the name is the unfinished save of another moment, to be completed first, or
  // the save of another program at work on these files now.
  const std::string recordPath = RecordPathFor(last.target_);
  if (struct stat info{}; ::lstat(recordPath.c_str(), &info) == 0) {
    discardAll();
    throw FileError(FileError::Op::Create, recordPath, EEXIST);
  }
  for (StagedReplacement* file : files) {
    try {
      file->Seal();
    } catch (const FileError&) {
      discardAll();
      throw;
    }
  }

  const std::string recordFolder = DirectoryOf(WrittenFile(last.target_));
  std::string text(kRecordHead);
  for (const StagedReplacement* file : files) {
    const std::string target = WrittenFile(file->target_);
    text += DirectoryOf(target) == recordFolder ? NameOf(target) : target;
    text += '\0';
    text += NameOf(file->tempPath_);
    text += '\0';
  }
  text += kRecordEnd;

  // The record is written beside its name and renamed into place whole: that rename is the commit
  // point. Its file stays open, and locked, until the save is done.
  std::string recordTemp;
  struct stat made {};
  Descriptor record(CreateTempBeside(last.target_, recordTemp, made));
  if (record.Get() < 0) {
    const int err = errno;
    discardAll();
    throw FileError(FileError::Op::Create, last.path_, err);
  }
  const auto failRecord = [&](FileError::Op op, int err) {
    Sys().unlink(recordTemp.c_str());
    discardAll();
    throw FileError(op, last.path_, err);
  };
  if (int err = WriteAll(record.Get(), text)) failRecord(FileError::Op::Write, err);
  if (Sys().fsync(record.Get()) != 0) failRecord(FileError::Op::Write, errno);
  if (Sys().rename(recordTemp.c_str(), recordPath.c_str()) != 0)
    failRecord(FileError::Op::Replace, errno);

  // Until the first rename of a file nothing has changed: a record that did not reach the disk,
  // or a new file another program took away meanwhile, undoes the save.
  const auto undo = [&](FileError::Op op, const std::string& path, int err) {
    Sys().unlink(recordPath.c_str());
    SyncFolderOf(recordPath);
    discardAll();
    throw FileError(op, path, err);
  };
  if (!SyncFolderOf(recordPath)) undo(FileError::Op::Write, last.path_, errno);
  for (const StagedReplacement* file : files) {
    if (!file->StillStaged()) undo(FileError::Op::Replace, file->path_, ENOENT);
  }

  for (std::size_t i = 0; i < files.size(); ++i) {
    try {
      files[i]->PutInPlace();
    } catch (const FileError& e) {
      if (i == 0) undo(e.Operation(), e.Path(), e.Code());
      for (std::size_t k = i; k < files.size(); ++k) files[k]->Keep();
      throw UnfinishedReplacementError(e.Operation(), e.Path(), e.Code());
    }
  }
  // Every file is in place; the record has done its work once the renames are on the disk.
  // Failures from here on change nothing of what the files hold: a record left behind, also one
  // whose removal never reached the disk, names new files that are gone, and the next open or
  // save removes it.
  std::set<std::string> folders;
  for (const StagedReplacement* file : files) folders.insert(DirectoryOf(file->target_));
  for (const std::string& folder : folders) SyncFolder(folder);
  Sys().unlink(recordPath.c_str());
  record.Close();
  for (const StagedReplacement* file : files) RemoveAbandonedTemps(file->target_);
}

void CompleteInterruptedReplacements(const std::vector<std::string>& files) {
  std::set<std::string> written;
  std::vector<std::string> targets;
  for (const std::string& file : files) {
    written.insert(WrittenFile(file));
    targets.push_back(ReplacedFile(file));
  }
  std::set<std::string> folders;
  for (const std::string& file : written) folders.insert(DirectoryOf(file));

  for (const std::string& folder : folders) {
    ForEachRecordIn(folder, true, [&](const FoundRecord& record) {
      if (record.busy) return;
      bool ours = false;
      for (const RecordEntry& entry : record.entries) ours = ours || written.contains(entry.target);
      if (!ours) return;
      // The renames the save did not get to, in its order; a new file no longer there was put
      // in place before the save stopped.
      std::set<std::string> changed;
      for (const RecordEntry& entry : record.entries) {
        struct stat info {};
        if (::lstat(entry.staged.c_str(), &info) != 0) {
          if (errno == ENOENT) continue;
          throw FileError(FileError::Op::Replace, entry.target, errno);
        }
        if (!S_ISREG(info.st_mode)) continue;
        if (Sys().rename(entry.staged.c_str(), entry.target.c_str()) != 0)
          throw FileError(FileError::Op::Replace, entry.target, errno);
        changed.insert(DirectoryOf(entry.target));
      }
      for (const std::string& changedFolder : changed) SyncFolder(changedFolder);
      Sys().unlink(record.path.c_str());
      SyncFolderOf(record.path);
    });
  }
  for (const std::string& target : targets) RemoveAbandonedTemps(target);
}

}  // namespace qentro
