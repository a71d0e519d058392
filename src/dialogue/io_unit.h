#pragma once
// File-name helpers every file operation of the program goes through: the
// program directory that names without a path are taken from, existence and
// writability tests, default extensions and the comparison of file ages.
// File names keep their case and use "/" between folders.

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"

namespace quillon {

constexpr std::size_t kFileNameLength = 127;
// Names the dialogues keep after a reply or a search.
constexpr std::size_t kShortFileNameLength = 63;
constexpr char kDefaultExtensions[] = "pgntxtdoc";

// What the helpers need: the console (for the fatal stops), the files and
// the folder that names without a path are taken from ("" or ending in "/").
struct IOUnit {
  Console& console;
  FileSystem& files;
  const std::string& program_directory;
};

// From argv (arguments[0] is the program's own path): false with an empty
// directory when no argument was given; true with the argument and the
// directory of the program when one was. More than one argument stops the
// program with " program was given more than one input parameter".
bool ReadCommandLine(Console& console, const std::vector<std::string>& arguments,
                     std::string& argument, std::string& program_directory);

// Everything up to and including the last "/"; empty when there is none.
std::string DirectoryPart(const std::string& path);

// The name unchanged when it holds a "/", else the program directory in
// front of it; at most 127 characters.
std::string FullName(const IOUnit& io, const std::string& name);

// The length the full name would have before FullName cuts it.
std::size_t FullNameLength(const IOUnit& io, const std::string& name);

// True when the two names, made full, spell the same file (case is ignored
// and "." folders, "dir/.." steps and doubled "/" do not count), or when
// both exist and are one file on disk (links, other paths to the folder).
bool SameFileName(const IOUnit& io, const std::string& first, const std::string& second);

// A name the existence test refuses to search for: empty, or beginning with
// a blank or "*".
bool IsBadFileName(const std::string& name);

// True when a regular file matches the full name (wildcards as the shell
// matches them). A bad name (see IsBadFileName) stops the program with
// "***bad file name".
bool FileExists(const IOUnit& io, const std::string& name);

// True when the file exists (`existed` is then set) and the user may write
// it, or when it does not exist and can be written: a
// trial output is started and abandoned, so nothing is left behind. Any
// failure gives false.
bool OutputPathOk(const IOUnit& io, const std::string& name, bool& existed);

// A name holding "." (or an empty list) comes back as its full name.
// Otherwise the first extension of the list under which the file can be
// opened is added; when none can, the full name without one. A list whose
// length is no multiple of 3 stops the program with "Logic IOUnit 397".
std::string FindExtension(const IOUnit& io, const std::string& extensions, const std::string& name);

// Completes a name without "." by FindExtension (cut to 63 characters) and
// tells whether the file exists.
bool FindInputFile(const IOUnit& io, const std::string& extensions, std::string& name);

// True unless both files can be opened and the output was written later
// than the input (to the second).
bool InputIsNewer(const IOUnit& io, const std::string& input, const std::string& output);

}  // namespace quillon
