// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File-name helpers every file operation of the program goes through: the
// folder that names without a path are taken from, existence and
// writability tests, default extensions and the comparison of file ages.
// File names keep their case and use "/" between folders.

#include <climits>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"

namespace quillon {

// The longest path the system takes (PATH_MAX counts the terminating zero).
// A longer name is refused where it is typed, never cut.
constexpr std::size_t kFileNameLength = PATH_MAX - 1;
constexpr char kDefaultExtensions[] = "pgntxtdoc";

// What the helpers need: the console (for the fatal stops), the files and
// the folder that names without a path are taken from ("" for the folder
// the user stands in, as in the program, or ending in "/").
struct IOUnit {
  Console& console;
  FileSystem& files;
  const std::string& name_folder;
};

// From argv without its options (arguments[0] is the program's own path):
// false when no argument was given, true with the argument when one was.
// More than one argument stops the program with " program was given more
// than one input parameter".
bool ReadCommandLine(Console& console, const std::vector<std::string>& arguments,
                     std::string& argument);

// Everything up to and including the last "/"; empty when there is none.
std::string DirectoryPart(const std::string& path);

// The name unchanged when it holds a "/", else the name folder in
// front of it. Never cut: a name too long for the system is refused by the
// dialogue that takes it (see FullNameFits).
std::string FullName(const IOUnit& io, const std::string& name);

// True when the full name is no longer than the system takes.
bool FullNameFits(const IOUnit& io, const std::string& name);

// The line that refuses a name FullNameFits does not take.
std::string NameTooLongLine();

// True when the two names, made full, spell the same file (case is ignored
// and "." folders, "dir/.." steps and doubled "/" do not count), or when
// both exist and are one file on disk (links, other paths to the folder).
bool SameFileName(const IOUnit& io, const std::string& first, const std::string& second);

// A name the existence test refuses to search for: empty, or beginning with
// a blank or "*".
bool IsBadFileName(const std::string& name);

// True when the full name is a regular file (after links). The name is
// literal: "*", "?" and "[" are characters of it, since a shell has already
// expanded what the user meant. A bad name (see IsBadFileName) stops the program with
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

// Completes a name without "." by FindExtension and tells whether the file
// exists.
bool FindInputFile(const IOUnit& io, const std::string& extensions, std::string& name);

// True unless both files can be opened and the output was written later
// than the input (to the second).
bool InputIsNewer(const IOUnit& io, const std::string& input, const std::string& output);

}  // namespace quillon
