#include "storage/value_stream.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <random>
#include <stdexcept>

#include "storage/errors.h"
#include "storage/system_calls.h"

static_assert(LDBL_MANT_DIG == 64, "the stream's floats are the x87 80-bit format");

namespace qentro {

namespace {

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint32_t GetLittleEndian(const unsigned char* p, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Extended floats

void EncodeExtended(long double value, unsigned char out[10]) {
  // The in-memory form of long double is the 10-byte x87 form (plus padding), little-endian.
  std::memcpy(out, &value, 10);
}

namespace {

// Encodings the x87 refuses as operands (unnormals, pseudo-infinities, pseudo-NaNs) would make
// every later use of the value an invalid operation; they are read as not-a-number instead. A
// pseudo-denormal means what its bits say, with the smallest normal exponent.
[[gnu::noinline]] long double DecodeOddExtended(std::uint64_t significand, unsigned word) {
  if ((word & 0x7FFF) != 0) return std::numeric_limits<long double>::quiet_NaN();
  const long double magnitude = std::ldexp(static_cast<long double>(significand), 1 - 16383 - 63);
  return (word & 0x8000) != 0 ? -magnitude : magnitude;
}

inline long double Decode(const char* bytes) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  std::uint64_t significand;
  std::memcpy(&significand, in, 8);
  const unsigned word = in[8] | (in[9] << 8);
  // The integer bit is set exactly when the exponent is not zero, in every ordinary number.
  const bool integerBit = (significand >> 63) != 0;
  const bool zeroExponent = (word & 0x7FFF) == 0;
  if (integerBit == zeroExponent) [[unlikely]]
    return DecodeOddExtended(significand, word);
  long double value = 0;
  std::memcpy(&value, in, 10);
  return value;
}

// What this program writes for a single is that single widened exactly: a normal single's
// exponent and no significand bits below the single's 24. Gives such a value back bit for bit,
// without the x87; false for every other extended value.
inline bool ExactSingle(const char* bytes, float& single) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  std::uint64_t significand;
  std::memcpy(&significand, in, 8);
  const unsigned word = in[8] | (in[9] << 8);
  const int exponent = static_cast<int>(word & 0x7FFF) - 16383;
  if ((significand >> 63) == 0 || (significand & 0xFFFFFFFFFFull) != 0 || exponent < -126 ||
      exponent > 127) {
    return false;
  }
  const std::uint32_t bits = ((word & 0x8000u) << 16) |
                             (static_cast<std::uint32_t>(exponent + 127) << 23) |
                             (static_cast<std::uint32_t>(significand >> 40) & 0x7FFFFFu);
  std::memcpy(&single, &bits, 4);
  return true;
}

}  // namespace

long double DecodeExtended(const unsigned char in[10]) {
  return Decode(reinterpret_cast<const char*>(in));
}

// ---------------------------------------------------------------------------------------------
// ValueWriter

void ValueWriter::BeginList() { bytes_.push_back(static_cast<char>(TagList)); }

void ValueWriter::EndList() { bytes_.push_back(static_cast<char>(TagEnd)); }

void ValueWriter::PutInteger(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  if (value >= -128 && value <= 127) {
    bytes_.push_back(static_cast<char>(TagInt8));
    PutLittleEndian(bytes_, bits, 1);
  } else if (value >= -32768 && value <= 32767) {
    bytes_.push_back(static_cast<char>(TagInt16));
    PutLittleEndian(bytes_, bits, 2);
  } else {
    bytes_.push_back(static_cast<char>(TagInt32));
    PutLittleEndian(bytes_, bits, 4);
  }
}

void ValueWriter::PutFloat(long double value) {
  unsigned char raw[10];
  EncodeExtended(value, raw);
  bytes_.push_back(static_cast<char>(TagExtended));
  bytes_.append(reinterpret_cast<const char*>(raw), 10);
}

void ValueWriter::PutText(std::string_view text) {
  if (text.size() <= 255) {
    bytes_.push_back(static_cast<char>(TagShortString));
    PutLittleEndian(bytes_, static_cast<std::uint32_t>(text.size()), 1);
  } else {
    if (text.size() > 0x7FFFFFFFu) throw std::length_error("text too long for the value stream");
    bytes_.push_back(static_cast<char>(TagLongString));
    PutLittleEndian(bytes_, static_cast<std::uint32_t>(text.size()), 4);
  }
  bytes_.append(text);
}

// ---------------------------------------------------------------------------------------------
// Reading files

namespace {

// Failures are rare; keeping the throwing code out of line keeps the reads short.
[[noreturn, gnu::noinline, gnu::cold]] void Fail(const char* what) { throw ReadError(what); }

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

}  // namespace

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

// ---------------------------------------------------------------------------------------------
// ValueReader

namespace {

// Large enough that a file of this program's size is one read, small enough to hold at any time.
constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

ValueReader::ValueReader(std::string_view bytes) : data_(bytes.data()), size_(bytes.size()) {}

ValueReader::ValueReader(InputFile& file)
    : file_(&file), block_(std::make_unique_for_overwrite<char[]>(kBlock)), data_(block_.get()) {}

ValueReader::~ValueReader() = default;

void ValueReader::Refill(std::size_t n) {
  if (file_ == nullptr) Fail("value stream ends inside a value");
  // What is left of the block moves to its start; the file fills the rest.
  const std::size_t kept = size_ - pos_;
  std::memmove(block_.get(), data_ + pos_, kept);
  data_ = block_.get();
  size_ = kept;
  pos_ = 0;
  while (size_ < n) {
    const std::size_t got = file_->Read(block_.get() + size_, kBlock - size_);
    if (got == 0) Fail("value stream ends inside a value");
    size_ += got;
  }
}

std::uint8_t ValueReader::ReadTag() {
  Need(1);
  return static_cast<std::uint8_t>(data_[pos_++]);
}

Tag ValueReader::PeekTag() {
  Need(1);
  return static_cast<Tag>(static_cast<std::uint8_t>(data_[pos_]));
}

bool ValueReader::AtListEnd() { return PeekTag() == TagEnd; }

void ValueReader::ExpectListBegin() {
  if (ReadTag() != TagList) Fail("list begin expected");
}

void ValueReader::ExpectListEnd() {
  if (ReadTag() != TagEnd) Fail("list end expected");
}

std::int32_t ValueReader::GetInteger() {
  const std::uint8_t tag = ReadTag();
  int bytes = 0;
  switch (tag) {
    case TagInt8:
      bytes = 1;
      break;
    case TagInt16:
      bytes = 2;
      break;
    case TagInt32:
      bytes = 4;
      break;
    default:
      Fail("integer expected");
  }
  Need(static_cast<std::size_t>(bytes));
  const auto* p = reinterpret_cast<const unsigned char*>(data_ + pos_);
  pos_ += static_cast<std::size_t>(bytes);
  switch (bytes) {
    case 1:
      return static_cast<std::int8_t>(p[0]);
    case 2:
      return static_cast<std::int16_t>(GetLittleEndian(p, 2));
    default:
      return static_cast<std::int32_t>(GetLittleEndian(p, 4));
  }
}

long double ValueReader::GetFloat() {
  const Tag tag = PeekTag();
  if (tag != TagExtended) {
    if (tag == TagInt8 || tag == TagInt16 || tag == TagInt32) return GetInteger();
    Fail("float expected");
  }
  Need(11);
  const long double value = Decode(data_ + pos_ + 1);
  pos_ += 11;
  return value;
}

float ValueReader::GetSingle() {
  if (PeekTag() == TagExtended) {
    Need(11);
    float single;
    if (ExactSingle(data_ + pos_ + 1, single)) {
      pos_ += 11;
      return single;
    }
  }
  const long double value = GetFloat();
  if (std::isnan(value)) Fail("float is not a number");
  const auto single = static_cast<float>(value);
  // An infinity stays one; a finite value beyond the single range has no single to become.
  if (std::isinf(single) && !std::isinf(value)) Fail("float beyond single precision");
  return single;
}

void ValueReader::GetText(std::string& text) {
  const std::uint8_t tag = ReadTag();
  std::size_t length = 0;
  if (tag == TagShortString) {
    Need(1);
    length = static_cast<std::uint8_t>(data_[pos_++]);
  } else if (tag == TagLongString) {
    Need(4);
    const auto bits = GetLittleEndian(reinterpret_cast<const unsigned char*>(data_ + pos_), 4);
    pos_ += 4;
    const auto signedLength = static_cast<std::int32_t>(bits);
    if (signedLength < 0) Fail("negative text length");
    length = static_cast<std::size_t>(signedLength);
    if (length > size_ - pos_) return ReadTextBeyondBlock(text, length);
  } else {
    Fail("text expected");
  }
  Need(length);
  text.assign(data_ + pos_, length);
  pos_ += length;
}

void ValueReader::ReadTextBeyondBlock(std::string& text, std::size_t length) {
  const std::size_t inBlock = size_ - pos_;
  // A length is not trusted with memory before the file is known to hold that many bytes.
  if (file_ == nullptr || length - inBlock > file_->BytesLeft()) Fail("text beyond the stream");
  text.resize(length);
  std::memcpy(text.data(), data_ + pos_, inBlock);
  pos_ = size_;
  // The rest goes straight from the file into the text, in as many reads as the file needs.
  for (std::size_t done = inBlock; done < length;) {
    const std::size_t got = file_->Read(text.data() + done, length - done);
    if (got == 0) Fail("value stream ends inside a value");
    done += got;
  }
}

std::string ValueReader::GetText() {
  std::string text;
  GetText(text);
  return text;
}

// ---------------------------------------------------------------------------------------------
// Whole files and safe replacement

std::string ReadWholeFile(const std::string& path) {
  InputFile file(path);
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
    throw FileError(FileError::Op::Read, path, ENOMEM);
  } catch (const std::length_error&) {
    throw FileError(FileError::Op::Read, path, ENOMEM);
  }
  return bytes;
}

namespace {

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

// The new file of a save is the old file's name, this mark and kTempLetters of kTempAlphabet.
constexpr std::string_view kTempMark = ".tmp-";
constexpr std::size_t kTempLetters = 8;
constexpr std::string_view kTempAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";

bool IsTempNameOf(std::string_view entry, std::string_view name) {
  if (entry.size() != name.size() + kTempMark.size() + kTempLetters) return false;
  if (entry.substr(0, name.size()) != name) return false;
  entry.remove_prefix(name.size());
  if (entry.substr(0, kTempMark.size()) != kTempMark) return false;
  entry.remove_prefix(kTempMark.size());
  return entry.find_first_not_of(kTempAlphabet) == std::string_view::npos;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Creates a new file beside path under a name nobody uses, locked for as long as it is open: the
// lock tells a later save that its writer is still at work. Gives its name through tempPath;
// -1 and errno on failure.
int CreateTempBeside(const std::string& path, std::string& tempPath) {
  static std::mt19937 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = path + std::string(kTempMark);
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
    struct stat opened {};
    struct stat named {};
    if (Sys().fstat(fd, &opened) != 0) {
      const int err = errno;
      Sys().close(fd);
      Sys().unlink(name.c_str());
      errno = err;
      return -1;
    }
    if (::stat(name.c_str(), &named) != 0 || !SameFile(opened, named)) {
      Sys().close(fd);
      continue;
    }
    tempPath = std::move(name);
    return fd;
  }
  errno = EEXIST;
  return -1;
}

// Removes the new files that earlier saves of target left beside it when they died before their
// rename: regular files named as a save names them, whose lock nobody holds. Whatever cannot be
// removed now is left for the next save.
void RemoveAbandonedTemps(const std::string& target) {
  DIR* folder = ::opendir(DirectoryOf(target).c_str());
  if (folder == nullptr) return;
  const std::string name = NameOf(target);
  const int folderFd = ::dirfd(folder);
  while (const dirent* entry = ::readdir(folder)) {
    if (!IsTempNameOf(entry->d_name, name)) continue;
    Descriptor file(
        Sys().openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0));
    if (file.Get() < 0) continue;
    struct stat opened {};
    struct stat named {};
    if (Sys().fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
    if (Sys().flock(file.Get(), LOCK_EX | LOCK_NB) != 0) continue;  // its writer is at work
    if (::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(opened, named)) {
      continue;
    }
    Sys().unlinkat(folderFd, entry->d_name, 0);
  }
  ::closedir(folder);
}

// The file a save replaces. For a symbolic link that is the file it leads to, so that the link
// stays a link; a link that leads nowhere is replaced itself.
std::string ReplacedFile(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string target(resolved);
  std::free(resolved);
  return target;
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

  fd_ = CreateTempBeside(target_, tempPath_);
  if (fd_ < 0) throw FileError(FileError::Op::Create, path, errno);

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

void StagedReplacement::Commit() {
  if (committed_ || tempPath_.empty()) throw std::logic_error("replacement committed twice");
  const int fd = fd_;
  fd_ = -1;
  if (Sys().close(fd) != 0) {
    const int err = errno;
    Discard();
    throw FileError(FileError::Op::Write, path_, err);
  }
  if (Sys().rename(tempPath_.c_str(), target_.c_str()) != 0) {
    const int err = errno;
    Discard();
    throw FileError(FileError::Op::Replace, path_, err);
  }
  committed_ = true;
  tempPath_.clear();

  // Makes the rename itself durable. The new file is in place whatever this gives, so a
  // failure here is no failure of the save; nor is one of the clean-up.
  Descriptor directory(
      Sys().open(DirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (directory.Get() >= 0) Sys().fsync(directory.Get());
  RemoveAbandonedTemps(target_);
}

}  // namespace qentro
