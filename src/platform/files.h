// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file operations the program needs, behind an interface so tests can
// inject failures. Every operation reports the system's error number of its
// failure (0 on success) through an `error` out-parameter; that number is
// what the dialogue shows as "the result code of the last file operation".

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quillon {

// A text file read line by line. Lines end at LF, CR LF or a lone CR (old
// Mac files). A Ctrl-Z (byte 26) ends the text when nothing but blanks,
// line ends and further such marks follow it; anywhere else it reads as a
// blank, and so does a NUL byte.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // True when no further line can be read.
  virtual bool AtEnd() = 0;
  // Reads the next line into `line`. At most `max_chars` characters are kept;
  // the rest of the line is skipped, and `truncated` says so.
  virtual void ReadLine(std::string& line, std::size_t max_chars, bool& truncated) = 0;
  // Like ReadLine, but the line may be left where the source holds it: the
  // view stays valid until the next read. `spare` receives the line when it
  // has to be copied.
  virtual std::string_view ReadLineView(std::string& spare, std::size_t max_chars,
                                        bool& truncated) {
    ReadLine(spare, max_chars, truncated);
    return spare;
  }
  // The system's error number when a read of the file failed (the lines
  // then end there), 0 while every read succeeded.
  virtual int ReadError() const { return 0; }
  // The input offset of the next byte to be read, once AtEnd or Buffered has
  // settled it (a line feed after a CR at a chunk's end is passed then); -1
  // when the source does not know.
  virtual std::int64_t Offset() const { return -1; }

  // For a reader that finds the line ends itself, in one pass with its own
  // work on the bytes: the unread, cleaned bytes the source holds (NULs and
  // stray Ctrl-Zs already blanks), of which kBufferedSlack more bytes past
  // the end may be read (never used). Empty when the next line must come
  // from ReadLineView; valid until the next call on the source.
  static constexpr std::size_t kBufferedSlack = 16;
  virtual std::string_view Buffered() { return {}; }
  // Passes over the first `length` bytes of Buffered() and the CR or LF
  // right after them (a CR LF pair as one line end); returns Buffered().
  virtual std::string_view PassLine(std::size_t length) {
    (void)length;
    return {};
  }
};

// A regular file opened once to be read in byte ranges, each by a line
// source of its own, on several threads at once.
class RangedFile {
 public:
  virtual ~RangedFile() = default;
  // The file's size when it was opened.
  virtual std::int64_t Size() const = 0;
  // Reads at most `size` bytes from `offset` on: their count, 0 at the
  // file's end, -1 (with `error`) when the read failed.
  virtual long ReadAt(std::int64_t offset, char* data, std::size_t size, int& error) = 0;
  // The lines of the bytes from `from`, the start of a line, up to `to`
  // (the file's end when negative), split and cleaned as the whole file's
  // lines are; a Ctrl-Z in the range ends the text when nothing but
  // filler follows it up to the file's end. The source's offsets are the
  // file's. Each source may be read on a thread of its own while others
  // are; none may outlive the file.
  virtual std::unique_ptr<LineSource> Lines(std::int64_t from, std::int64_t to) = 0;
};

// A file being written. Nothing reaches the target name until Commit: the
// bytes go to a temporary file in the target's folder, which Commit renames
// over the target. Abandoning (destroying without Commit) removes the
// temporary file and leaves the target as it was.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Appends bytes; false (with `error`) when the write failed.
  virtual bool Write(std::string_view bytes, int& error) = 0;
  // Finishes the file and puts it in place; false (with `error`) on failure,
  // in which case the target is untouched.
  virtual bool Commit(int& error) = 0;
};

// The lines of bytes held in memory, split as a file's are; `content` must
// outlive the source.
std::unique_ptr<LineSource> MemoryLines(const std::string& content);

// What stands under a name (after links).
enum class FileKind { kMissing, kRegular, kFolder, kFifo, kDevice, kOther };

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Only regular files are opened for reading, and never in a way that can
  // block: a FIFO or device fails with EINVAL, a folder with EISDIR.

  // Opens a text file for reading; null (with `error`) when it cannot.
  virtual std::unique_ptr<LineSource> OpenLines(const std::string& path, int& error) = 0;
  // Opens a text file for reading in ranges (see RangedFile); null (with
  // `error`) when it cannot, and with `error` 0 from a file system that
  // reads files only whole, through OpenLines.
  virtual std::unique_ptr<RangedFile> OpenRanges(const std::string& /*path*/, int& error) {
    error = 0;
    return nullptr;
  }
  // True when the file can be opened for reading.
  virtual bool CanRead(const std::string& path) = 0;
  // Reads at most `max_bytes` of the file into `bytes`, setting `size` to the
  // file's size. False (with `error`) when it cannot be opened.
  virtual bool ReadBlock(const std::string& path, std::size_t max_bytes, std::string& bytes,
                         std::int64_t& size, int& error) = 0;
  // Modification time in whole seconds; false when the file cannot be read.
  virtual bool ModificationTime(const std::string& path, std::int64_t& seconds) = 0;
  // True when a regular file (after links) matches the name; the name may
  // hold shell wildcards.
  virtual bool RegularFileMatches(const std::string& pattern) = 0;
  // Creates (or empties) a file; false (with `error`) on failure.
  virtual bool CreateEmpty(const std::string& path, int& error) = 0;
  // Erases a file; false (with `error`) on failure.
  virtual bool Erase(const std::string& path, int& error) = 0;
  // Starts writing `path` (see OutputFile); with `append` the old content
  // comes first. A link is written through: the file it points to changes.
  // The target is locked against other runs until the output is committed
  // or abandoned (this waits while another run holds it), and the replaced
  // file keeps its mode, owner and group. Null (with `error`) when it
  // cannot be started: also for a target that is no regular file or that
  // the user may not write.
  virtual std::unique_ptr<OutputFile> BeginOutput(const std::string& path, bool append,
                                                  int& error) = 0;
  // Like BeginOutput without append, but a link at `path` is itself
  // replaced by the new file; the file it points to is never written.
  virtual std::unique_ptr<OutputFile> BeginReplacement(const std::string& path, int& error) {
    return BeginOutput(path, false, error);
  }
  // True when a new file could be started under `path` (see BeginOutput),
  // without leaving anything behind.
  virtual bool CanCreate(const std::string& path) {
    int error = 0;
    return BeginOutput(path, false, error) != nullptr;
  }
  // True when `path` itself (not a link) is a regular file holding exactly
  // `bytes`; replacing it by them would change nothing.
  virtual bool HoldsExactly(const std::string& /*path*/, std::string_view /*bytes*/) {
    return false;
  }
  // What stands under the name.
  virtual FileKind Kind(const std::string& /*path*/) { return FileKind::kMissing; }
  // True when an existing regular file may be replaced by this user: its
  // permission bits allow writing, and so do those of its folder.
  virtual bool CanWrite(const std::string& /*path*/) { return true; }
  // True when another run holds the lock of an existing file.
  virtual bool InUse(const std::string& /*path*/) { return false; }
  // True when both names exist and are one file (through links, other
  // spellings or other folders); false otherwise.
  virtual bool SameFile(const std::string& /*first*/, const std::string& /*second*/) {
    return false;
  }
};

// The real file system. Making one prepares the process for writing files
// safely: SIGINT, SIGTERM, SIGHUP and SIGQUIT remove unfinished temporary
// files, and SIGPIPE and SIGXFSZ are ignored so a failed write is an error
// the program handles.
class RealFileSystem : public FileSystem {
 public:
  RealFileSystem();
  std::unique_ptr<LineSource> OpenLines(const std::string& path, int& error) override;
  std::unique_ptr<RangedFile> OpenRanges(const std::string& path, int& error) override;
  bool CanRead(const std::string& path) override;
  bool ReadBlock(const std::string& path, std::size_t max_bytes, std::string& bytes,
                 std::int64_t& size, int& error) override;
  bool ModificationTime(const std::string& path, std::int64_t& seconds) override;
  bool RegularFileMatches(const std::string& pattern) override;
  bool CreateEmpty(const std::string& path, int& error) override;
  bool Erase(const std::string& path, int& error) override;
  std::unique_ptr<OutputFile> BeginOutput(const std::string& path, bool append,
                                          int& error) override;
  std::unique_ptr<OutputFile> BeginReplacement(const std::string& path, int& error) override;
  bool CanCreate(const std::string& path) override;
  bool HoldsExactly(const std::string& path, std::string_view bytes) override;
  FileKind Kind(const std::string& path) override;
  bool CanWrite(const std::string& path) override;
  bool InUse(const std::string& path) override;
  bool SameFile(const std::string& first, const std::string& second) override;
};

}  // namespace quillon
