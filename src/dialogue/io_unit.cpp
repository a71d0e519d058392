// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogue/io_unit.h"

#include <cstdint>
#include <filesystem>

#include "dialogue/fatal.h"
#include "text/strings.h"

namespace quillon {

namespace {

constexpr std::size_t kExtensionLength = 3;

}  // namespace

bool ReadCommandLine(Console& console, const std::vector<std::string>& arguments,
                     std::string& argument) {
  argument.clear();
  if (arguments.size() <= 1) return false;
  if (arguments.size() > 2) Terminate(console, " program was given more than one input parameter");
  // A command line hands over what was typed, relative to where the user
  // stands, so the program's own folder plays no part: nothing is ever read
  // or written beside the program. Names keep their case.
  argument = arguments[1];
  return true;
}

std::string DirectoryPart(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return path.substr(0, slash + 1);
}

bool FullNameFits(const IOUnit& io, const std::string& name) {
  const std::size_t length =
      name.find('/') != std::string::npos ? name.size() : io.name_folder.size() + name.size();
  return length <= kFileNameLength;
}

std::string NameTooLongLine() {
  return " File name too long: a path has at most " + std::to_string(kFileNameLength) +
         " characters";
}

std::string FullName(const IOUnit& io, const std::string& name) {
  return name.find('/') != std::string::npos ? name : io.name_folder + name;
}

bool SameFileName(const IOUnit& io, const std::string& first, const std::string& second) {
  auto normal = [&io](const std::string& name) {
    return std::filesystem::path(FullName(io, name)).lexically_normal().string();
  };
  // An absolute spelling or a link names the input as surely as its own
  // name does, so the file itself is asked too.
  return CompareNoCase(normal(first), normal(second)) == 0 ||
         io.files.SameFile(FullName(io, first), FullName(io, second));
}

bool IsBadFileName(const std::string& name) {
  return name.empty() || name[0] == ' ' || name[0] == '*';
}

bool FileExists(const IOUnit& io, const std::string& name) {
  if (IsBadFileName(name)) Terminate(io.console, "***bad file name");
  return io.files.Kind(FullName(io, name)) == FileKind::kRegular;
}

bool OutputPathOk(const IOUnit& io, const std::string& name, bool& existed) {
  existed = false;
  if (FileExists(io, name)) {
    existed = true;
    // A file the user may not write is no place for an output, though it
    // exists: it would otherwise be replaced regardless of its permissions.
    return io.files.CanWrite(FullName(io, name));
  }
  // The file will be written beside the target, then renamed, so the test
  // is whether such a file could be started there. Creating and erasing the
  // target itself could truncate or remove something that stands under that
  // name and is no regular file (a device, a link to nowhere).
  return io.files.CanCreate(FullName(io, name));
}

std::string FindExtension(const IOUnit& io, const std::string& extensions,
                          const std::string& name) {
  if (extensions.size() % kExtensionLength != 0) Terminate(io.console, "Logic IOUnit 397");
  if (name.find('.') != std::string::npos || extensions.empty()) return FullName(io, name);
  for (std::size_t i = 0; i < extensions.size(); i += kExtensionLength) {
    std::string candidate = FullName(io, name + "." + extensions.substr(i, kExtensionLength));
    if (io.files.CanRead(candidate)) return candidate;
  }
  return FullName(io, name);
}

bool FindInputFile(const IOUnit& io, const std::string& extensions, std::string& name) {
  if (name.find('.') == std::string::npos) {
    name = FindExtension(io, extensions, name);
  }
  return FileExists(io, name);
}

bool InputIsNewer(const IOUnit& io, const std::string& input, const std::string& output) {
  std::int64_t input_time = 0;
  std::int64_t output_time = 0;
  if (!io.files.ModificationTime(FullName(io, input), input_time) ||
      !io.files.ModificationTime(FullName(io, output), output_time)) {
    return true;
  }
  return output_time <= input_time;
}

}  // namespace quillon
