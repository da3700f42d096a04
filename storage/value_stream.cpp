#include "storage/value_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>

#include "storage/errors.h"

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

inline long double Decode(const unsigned char* in) {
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

}  // namespace

long double DecodeExtended(const unsigned char in[10]) { return Decode(in); }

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
// ValueReader

namespace {

// Failures are rare; keeping the throwing code out of line keeps the reads short.
[[noreturn, gnu::noinline, gnu::cold]] void Fail(const char* what) { throw ReadError(what); }

}  // namespace

inline void ValueReader::Need(std::size_t n) const {
  if (data_.size() - pos_ < n) [[unlikely]]
    Fail("value stream ends inside a value");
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
  const auto* p = reinterpret_cast<const unsigned char*>(data_.data() + pos_);
  switch (tag) {
    case TagInt8:
      Need(1);
      pos_ += 1;
      return static_cast<std::int8_t>(p[0]);
    case TagInt16:
      Need(2);
      pos_ += 2;
      return static_cast<std::int16_t>(GetLittleEndian(p, 2));
    case TagInt32:
      Need(4);
      pos_ += 4;
      return static_cast<std::int32_t>(GetLittleEndian(p, 4));
    default:
      Fail("integer expected");
  }
}

long double ValueReader::GetFloat() {
  const Tag tag = PeekTag();
  if (tag != TagExtended) {
    if (tag == TagInt8 || tag == TagInt16 || tag == TagInt32) return GetInteger();
    Fail("float expected");
  }
  Need(11);
  const long double value = Decode(reinterpret_cast<const unsigned char*>(data_.data() + pos_ + 1));
  pos_ += 11;
  return value;
}

float ValueReader::GetSingle() {
  if (PeekTag() == TagExtended && data_.size() - pos_ >= 11) {
    float single;
    if (ExactSingle(reinterpret_cast<const unsigned char*>(data_.data() + pos_ + 1), single)) {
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
    const auto bits =
        GetLittleEndian(reinterpret_cast<const unsigned char*>(data_.data() + pos_), 4);
    pos_ += 4;
    const auto signedLength = static_cast<std::int32_t>(bits);
    if (signedLength < 0) Fail("negative text length");
    length = static_cast<std::size_t>(signedLength);
  } else {
    Fail("text expected");
  }
  Need(length);  // before the text is allocated: a length beyond the file is not trusted
  text.assign(data_.data() + pos_, length);
  pos_ += length;
}

void ValueReader::Skip(std::size_t n) {
  Need(n);
  pos_ += n;
}

std::string ValueReader::GetText() {
  std::string text;
  GetText(text);
  return text;
}

// ---------------------------------------------------------------------------------------------
// Files

namespace {

class Descriptor final {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  // Closes now and gives the close's errno, 0 when it succeeded.
  int Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// Writes all of bytes; returns 0 or the errno of the failure.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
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

// Creates a new file beside path under a name nobody uses; gives its name through tempPath.
int CreateTempBeside(const std::string& path, std::string& tempPath) {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  static std::mt19937 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = path + ".tmp-";
    for (int i = 0; i < 8; ++i) name.push_back(kDigits[random() % 36]);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      tempPath = std::move(name);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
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

}  // namespace

FileBytes ReadFileBytes(const std::string& path) {
  // Without O_NONBLOCK, opening a pipe that has no writer would wait for ever; on a regular
  // file the flag changes nothing.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.Get() < 0) throw FileOpenError(path, errno);
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) throw FileOpenError(path, errno);
  if (S_ISDIR(info.st_mode)) throw FileOpenError(path, EISDIR);
  if (!S_ISREG(info.st_mode)) throw FileOpenError(path, FileError::kNotRegularFile);

  FileBytes bytes;
  // One spare byte so that the read which sees the end needs no second allocation. The file may
  // also have grown since it was measured (or not say its size at all): the buffer then doubles.
  std::size_t capacity = (info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0) + 1;
  bytes.data_ = std::make_unique_for_overwrite<char[]>(capacity);
  std::size_t used = 0;
  for (;;) {
    if (used == capacity) {
      auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
      std::memcpy(larger.get(), bytes.data_.get(), used);
      bytes.data_ = std::move(larger);
      capacity *= 2;
    }
    const ssize_t n = ::read(file.Get(), bytes.data_.get() + used, capacity - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(FileError::Op::Read, path, errno);
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  bytes.size_ = used;
  return bytes;
}

std::string ReadWholeFile(const std::string& path) {
  return std::string(ReadFileBytes(path).View());
}

void WriteFileReplacing(const std::string& path, std::string_view bytes) {
  const std::string target = ReplacedFile(path);
  // A rename asks only the folder's permission, so a file its owner made read-only would be
  // replaced all the same; it is left alone, as a write into it would be.
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 &&
      (errno == EACCES || errno == EROFS || errno == EPERM)) {
    throw FileError(FileError::Op::Write, path, errno);
  }

  std::string tempPath;
  Descriptor temp(CreateTempBeside(target, tempPath));
  if (temp.Get() < 0) throw FileError(FileError::Op::Create, path, errno);

  auto fail = [&](FileError::Op op, int err) {
    if (temp.Get() >= 0) temp.Close();
    ::unlink(tempPath.c_str());
    throw FileError(op, path, err);
  };

  // The replacement keeps the permissions of the file it replaces.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    if (::fchmod(temp.Get(), old.st_mode & 07777) != 0) fail(FileError::Op::Create, errno);
  }
  if (int err = WriteAll(temp.Get(), bytes)) fail(FileError::Op::Write, err);
  if (::fsync(temp.Get()) != 0) fail(FileError::Op::Write, errno);
  if (int err = temp.Close()) fail(FileError::Op::Write, err);
  if (::rename(tempPath.c_str(), target.c_str()) != 0) fail(FileError::Op::Replace, errno);

  // Makes the rename itself durable. The new file is in place whatever this gives, so a
  // failure here is no failure of the save.
  Descriptor directory(::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.Get() >= 0) ::fsync(directory.Get());
}

}  // namespace qentro
