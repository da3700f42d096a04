#pragma once
// The tagged binary value stream of the user file and of Cost.cst, and the files it is kept in.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qentro {

enum Tag : std::uint8_t {
  TagEnd = 0,
  TagList = 1,
  TagInt8 = 2,
  TagInt16 = 3,
  TagInt32 = 4,
  TagExtended = 5,
  TagShortString = 6,
  TagLongString = 12,
};

// Writes values into memory; the caller stores Bytes() (see WriteFileReplacing).
class ValueWriter final {
 public:
  void BeginList();
  void EndList();
  // Shortest of TagInt8, TagInt16, TagInt32 that holds value.
  void PutInteger(std::int32_t value);
  // TagExtended and the 10-byte x87 form of value (exact).
  void PutFloat(long double value);
  // TagShortString up to 255 bytes, TagLongString beyond.
  void PutText(std::string_view text);
  const std::string& Bytes() const { return bytes_; }
  void Reserve(std::size_t n) { bytes_.reserve(n); }

 private:
  std::string bytes_;
};

// A regular file open for reading. Anything else is refused when it is opened: a pipe without a
// writer would wait for ever, a device may never end. Closed when it goes.
class InputFile final {
 public:
  // Throws FileOpenError with path and reason (FileError::kNotRegularFile for a pipe or device).
  explicit InputFile(const std::string& path);
  // Takes over fd, a file already open for reading, read from where it stands; name is the path
  // reported in errors. Throws FileOpenError (and closes fd) as the constructor above does.
  InputFile(int fd, const std::string& name);
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  const std::string& Path() const { return path_; }
  // Up to n bytes into buffer from where the last read ended; 0 at the end of the file. Throws
  // FileError (Op::Read).
  std::size_t Read(char* buffer, std::size_t n);
  // What the file now holds beyond the bytes read so far. Throws FileError (Op::Read).
  std::uint64_t BytesLeft() const;
  // The permission bits of the file.
  unsigned Mode() const { return mode_; }

 private:
  std::string path_;
  int fd_ = -1;
  unsigned mode_ = 0;
  std::uint64_t offset_ = 0;

  void RefuseWhatIsNoRegularFile();
};

// Reads values from bytes in memory, or from a file a block at a time, so that a file is never
// held whole: the reader looks at no byte beyond the block that holds the last value asked for.
// Every malformed stream throws ReadError; the reader is then unusable. A file that fails while it
// is read throws FileError (Op::Read).
class ValueReader final {
 public:
  explicit ValueReader(std::string_view bytes);
  explicit ValueReader(InputFile& file);
  ValueReader(const ValueReader&) = delete;
  ValueReader& operator=(const ValueReader&) = delete;
  ~ValueReader();

  void ExpectListBegin();
  void ExpectListEnd();
  Tag PeekTag();
  bool AtListEnd();
  std::int32_t GetInteger();
  // TagExtended, or any integer tag converted exactly.
  long double GetFloat();
  // GetFloat rounded to single precision; a value that is not a number or too large for single
  // precision is a ReadError.
  float GetSingle();
  std::string GetText();
  // GetText into an existing text, reusing its storage.
  void GetText(std::string& text);

 private:
  std::uint8_t ReadTag();
  // Makes n bytes (at most a block) available at pos_; a ReadError when the stream ends first.
  void Need(std::size_t n) {
    if (size_ - pos_ < n) [[unlikely]]
      Refill(n);
  }
  void Refill(std::size_t n);
  void ReadTextBeyondBlock(std::string& text, std::size_t length);

  InputFile* file_ = nullptr;
  std::unique_ptr<char[]> block_;
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
};

// The 10 bytes of the x87 extended form of value.
void EncodeExtended(long double value, unsigned char out[10]);
long double DecodeExtended(const unsigned char in[10]);

// Reads a whole regular file. Throws FileOpenError when it cannot be opened or is no regular file,
// FileError (Op::Read) when reading it fails, ENOMEM when it does not fit into memory.
std::string ReadWholeFile(const std::string& path);

// What a replacement holds before the new bytes.
enum class FileStart {
  Empty,       // nothing: the new bytes are the whole file
  OldContent,  // everything the old file holds (none when there is no old file)
};

// Replaces path safely: writes a new file beside it (under the name path + ".tmp-" and eight
// letters or digits, locked while it is written), flushes it to disk and renames it over the old
// one; then removes the new files of earlier saves of path that were never renamed (their writer
// died: nobody holds their lock). A missing file is created. On failure the old file is whole and
// FileError names path and the reason. Refused before anything changes: a path that names no
// regular file (Op::Replace, EISDIR or FileError::kNotRegularFile; with FileStart::OldContent the
// old file is opened first and refused as FileOpenError), and a file this process may not write
// (Op::Write). A symbolic link keeps leading to the file, which is the one replaced, with its
// permission bits.
void WriteFileReplacing(const std::string& path, std::string_view bytes,
                        FileStart start = FileStart::Empty);

// WriteFileReplacing in two steps, for files that change together: making it writes the new file
// beside path and flushes it, refusing and failing as WriteFileReplacing does, with the old file
// untouched; Commit renames it over the old file. The new file stays locked until then, and one
// never committed is removed when its replacement goes.
class StagedReplacement final {
 public:
  StagedReplacement(const std::string& path, std::string_view bytes,
                    FileStart start = FileStart::Empty);
  StagedReplacement(const StagedReplacement&) = delete;
  StagedReplacement& operator=(const StagedReplacement&) = delete;
  ~StagedReplacement();

  // Puts the new file in place. Throws FileError naming path (Op::Write when the new file cannot
  // be closed, Op::Replace when the rename fails); the old file is then whole and the new one
  // gone. Once only.
  void Commit();

 private:
  void Discard() noexcept;

  std::string path_;
  std::string target_;  // the file replaced: the one a link leads to
  std::string tempPath_;
  int fd_ = -1;
  bool committed_ = false;
  // The old file whose content starts the new one: open until the new file is in place or given
  // up, so that nothing of its closing can come between writing and renaming.
  std::optional<InputFile> old_;
};

}  // namespace qentro
