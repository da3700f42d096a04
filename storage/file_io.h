#pragma once
// The files themselves: reading a regular file, and replacing files so that neither a failure nor
// a crash leaves one damaged. A file is replaced by writing a new file beside it, flushing it and
// renaming it over the old one; files that belong together (a user file and its sale log) are
// replaced as one, through a commit record that the next open or save of them completes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qentro {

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

// Reads a whole regular file. Throws FileOpenError when it cannot be opened or is no regular file,
// FileError (Op::Read) when reading it fails, ENOMEM when it does not fit into memory.
std::string ReadWholeFile(const std::string& path);

// Reads a whole regular file of at most largest bytes; a larger one is refused (EFBIG) before
// anything is allocated, and one that grows while it is read is held to the bound. Throws as
// ReadWholeFile does.
std::string ReadBoundedFile(const std::string& path, std::uint64_t largest);

// The file that writing to path replaces: for a symbolic link the file it leads to (its absolute
// path), so that the link stays a link; path itself otherwise, also for a link that leads nowhere.
std::string ReplacedFile(const std::string& path);

// The absolute path of the file that writing to path replaces, with every link and every "." and
// ".." of the way resolved, for comparing files, not names: two paths are the same file exactly
// when they give the same text. What does not exist yet is named in the folder it would be made
// in (the part of the folder that exists resolved, the rest as written).
std::string WrittenFile(const std::string& path);

// What a replacement holds before the new bytes.
enum class FileStart {
  Empty,       // nothing: the new bytes are the whole file
  OldContent,  // everything the old file holds (none when there is no old file)
};

// Replaces path safely: writes a new file beside it (under the name path + ".tmp-" and eight
// letters or digits, locked while it is written; a name too long for that is cut short first, so
// that the new file's name fits wherever the old one does), flushes it to disk and renames it over
// the old one; then removes the new files of earlier saves of path that were never renamed (their
// writer died: nobody holds their lock, and no commit record names them). A missing file is
// created. On failure the old file is whole and FileError names path and the reason. Refused
// before anything changes: a path that names no regular file (Op::Replace, EISDIR or
// FileError::kNotRegularFile; with FileStart::OldContent the old file is opened first and refused
// as FileOpenError), and a file this process may not write (Op::Write). A symbolic link keeps
// leading to the file, which is the one replaced, with its permission bits.
void WriteFileReplacing(const std::string& path, std::string_view bytes,
                        FileStart start = FileStart::Empty);

// WriteFileReplacing in two steps, for files that change together: making it writes the new file
// beside path and flushes it, refusing and failing as WriteFileReplacing does, with the old file
// untouched; Commit (or ReplaceTogether) renames it over the old one. The new file stays locked
// until then, and one never put in place is removed when its replacement goes.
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

  const std::string& Path() const { return path_; }

 private:
  friend void ReplaceTogether(std::span<StagedReplacement* const> files);

  // Closes the new file, which is then complete: FileError (Op::Write) and the new file gone when
  // the close reports a failed write.
  void Seal();
  // The new file is still there under its name, as this replacement made it.
  bool StillStaged() const;
  // The rename, without giving up the new file when it fails: FileError (Op::Replace).
  void PutInPlace();
  // Leaves the new file where it is for good: a commit record names it.
  void Keep() noexcept;
  void Discard() noexcept;

  std::string path_;
  std::string target_;  // the file replaced: the one a link leads to
  std::string tempPath_;
  int fd_ = -1;
  std::uint64_t tempDevice_ = 0;
  std::uint64_t tempInode_ = 0;
  bool committed_ = false;
  // The old file whose content starts the new one: open until the new file is in place or given
  // up, so that nothing of its closing can come between writing and renaming.
  std::optional<InputFile> old_;
};

// Puts several staged files in place as one, in the order given: after a failure, or a crash at
// any moment, either every file is as it was or every one is new, or a commit record beside the
// last file (its name, cut as a new file's is, and ".tmp-commit") says which new files go where,
// and CompleteInterruptedReplacements puts the rest in place. The record is the commit point: it
// is written beside its name, flushed and renamed into place once every new file is complete.
// Before that a failure throws FileError naming the file that failed and changes nothing; after
// it, a rename that fails throws UnfinishedReplacementError and leaves the record, the files
// before it new and the rest to be completed. One file alone is committed without a record.
// Throws FileError (Op::Create, EEXIST) naming the record when an unfinished record of these
// files is still there: CompleteInterruptedReplacements first.
void ReplaceTogether(std::span<StagedReplacement* const> files);

// Completes what saves of several files left unfinished, for files (paths as a save names them):
// every commit record in their folders that names one of them is carried out (its remaining new
// files renamed into place) and removed, unless its save is still at work. Then removes the new
// files left beside them by saves that died before their commit point. Throws FileError (naming
// the file) when a record's file cannot be put in place or a record cannot be read; records that
// are not this program's are left alone.
void CompleteInterruptedReplacements(const std::vector<std::string>& files);

}  // namespace qentro
