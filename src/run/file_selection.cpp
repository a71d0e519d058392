// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/file_selection.h"

#include <utility>

#include "dialogue/dialogue.h"
#include "dialogue/underwrite.h"
#include "text/strings.h"

namespace quillon {

namespace {

constexpr char kProgramTitle[] = "Quillon";
constexpr char kProgramVersion[] = "4.0";
constexpr char kPromptIndent[] = "             > ";
// A name reply keeps one character more than the longest path, so a name
// that is too long is seen and refused, never cut into another name.
constexpr std::size_t kNameReplyLength = kFileNameLength + 1;

void ShowBanner(Console& console) {
  console.BlankLine();
  console.WriteLine(std::string(" ") + kProgramTitle + " " + kProgramVersion +
                    " - Chess Sorter & Dup-killer");
  console.BlankLine();
  console.WriteLine(" The default file names are:");
}

void ShowInputOptions(Console& console) {
  console.WriteLine("             Options:");
  console.WriteLine("               (Enter) - use default file names");
  console.WriteLine("               type new name (optional path)");
  console.WriteLine("               h - help");
  console.WriteLine("               x - exchange Input/Output files");
  console.WriteLine("               * - write Input back to Output (use also at output prompt)");
}

// The input prompt, repeated until a reply names the input (empty keeps the
// default); the one-letter commands are handled here.
std::string AskInputReply(Console& console, const RunRec& settings, FileChoice& choice) {
  for (;;) {
    ShowFileNames(console, choice, settings, true);
    ShowInputOptions(console);
    console.WriteLine("  Input file > " + choice.input_name);
    std::string reply = ReadReply(console, kPromptIndent, kNameReplyLength);
    CheckQuit(console, reply);
    if (reply.size() == 1) CleanReply(reply);
    if (reply != "*" && reply != "H" && reply != "X") {
      reply = UnderwriteMerge(reply, choice.input_name);
      Squeeze(reply);
    }
    if (reply.size() != 1) return reply;

    if (reply == "H") {
      ShowFileHelp(console);
    } else if (reply == "X") {
      std::swap(choice.input_name, choice.output_name);
    } else if (reply == "*") {
      choice.output_name = choice.input_name;
    } else {
      console.BlankLine();
      console.Write(" Is " + reply + " a file name? y/n > ");
      if (ReadYesNo(console)) return reply;
    }
  }
}

// The output prompt and its reply.
std::string ReadOutputReply(const IOUnit& io, const std::string& output_name) {
  io.console.WriteLine(" Output file > " + output_name);
  std::string reply = ReadReply(io.console, kPromptIndent, kNameReplyLength);
  CheckQuit(io.console, reply);
  reply = UnderwriteMerge(reply, output_name);
  Squeeze(reply);
  return reply;
}

void AskOutputName(const IOUnit& io, FileChoice& choice) {
  const std::string reply = ReadOutputReply(io, choice.output_name);
  if (reply == "*") {
    choice.output_name = choice.input_name;
  } else if (reply == "x" || reply == "X") {
    if (CompareNoCase(choice.output_name, kDefaultInputName) == 0) {
      choice.output_name = kDefaultOutputName;
    } else if (CompareNoCase(choice.output_name, kDefaultOutputName) == 0) {
      choice.output_name = kDefaultInputName;
    } else {
      std::swap(choice.input_name, choice.output_name);
    }
  } else {
    choice.output_name = CheckOutputName(io, reply, choice.output_name, choice.settings_file_name);
    return;
  }
  // A name taken by "*" or "x" must be as writable as a typed one.
  EditUntilUsableOutput(io, choice.output_name, choice.settings_file_name);
}

// Writing the input back over itself destroys the original order; it is
// only done for a user who says there is a backup.
// The input name is a full name by now and the output name is made full
// when it is opened, so both are compared in full: a bare output name in the
// program directory is the same file, and so is "./name".
void ConfirmWriteBack(const IOUnit& io, RunRec& settings, const FileChoice& choice) {
  Console& console = io.console;
  settings.written_back = false;
  settings.written_back_name.clear();
  if (!SameFileName(io, choice.input_name, choice.output_name)) {
    return;
  }
  console.BlankLine();
  console.Write(" Do you have backup? y/n > ");
  if (!ReadYesNo(console)) QuitProgram(console);
  settings.written_back = true;
  if (FitsSettingsName(choice.input_name)) {
    settings.written_back_name = choice.input_name;
  } else {
    console.BlankLine();
    console.WriteLine(kNameNotStoredLine);
  }
}

// Says what is wrong with a name and lets the user correct it; "q" ends the
// program. A name longer than the system takes is said to be so, since a
// complaint about the file itself would not tell why.
void EditRefusedName(const IOUnit& io, std::string_view complaint, std::string_view label,
                     std::string& name) {
  Console& console = io.console;
  Beep(console);
  console.BlankLine();
  if (FullNameFits(io, name)) {
    console.WriteLine(" File " + name + std::string(complaint));
  } else {
    console.WriteLine(NameTooLongLine());
  }
  UnderwriteEdit(console, label, name, kFileNameEditLimits);
  CheckQuit(console, name);
}

}  // namespace

std::string KindComplaint(const IOUnit& io, const std::string& name) {
  switch (io.files.Kind(FullName(io, name))) {
    case FileKind::kFolder:
      return " is a folder";
    case FileKind::kFifo:
      return " is a FIFO";
    case FileKind::kDevice:
      return " is a device";
    case FileKind::kOther:
      return " is no regular file";
    default:
      return "";
  }
}

std::string OutputRefusal(const IOUnit& io, const std::string& name,
                          const std::string& settings_file_name) {
  // A name longer than the system takes is refused (EditRefusedName says
  // so). The settings file would be replaced by the settings at the end of
  // the run, games and all.
  if (IsBadFileName(name) || !FullNameFits(io, name) ||
      (!settings_file_name.empty() && SameFileName(io, name, settings_file_name))) {
    return " has bad path";
  }
  std::string kind = KindComplaint(io, name);
  if (!kind.empty()) return kind;
  bool existed = false;
  if (OutputPathOk(io, name, existed)) return "";
  return existed ? " may not be written" : " has bad path";
}

std::string SideFileComplaint(const IOUnit& io, const std::string& option, const std::string& name,
                              const std::vector<std::string>& others) {
  for (const std::string& other : others) {
    if (!other.empty() && SameFileName(io, name, other)) {
      return option + " " + name + " names a file the run reads or writes already";
    }
  }
  const std::string refusal = OutputRefusal(io, name, "");
  return refusal.empty() ? std::string() : option + " " + name + refusal;
}

void EditUntilUsableOutput(const IOUnit& io, std::string& name,
                           const std::string& settings_file_name) {
  for (std::string complaint = OutputRefusal(io, name, settings_file_name); !complaint.empty();
       complaint = OutputRefusal(io, name, settings_file_name)) {
    EditRefusedName(io, complaint, "Output file", name);
  }
}

std::string AskOtherOutputName(const IOUnit& io, const std::string& input_name,
                               const std::string& output_name,
                               const std::string& settings_file_name, std::string_view why) {
  std::string name = output_name;
  for (;;) {
    io.console.BlankLine();
    io.console.WriteLine(" File " + input_name + " " + std::string(why) +
                         " and is not written back");
    name = CheckOutputName(io, ReadOutputReply(io, name), name, settings_file_name);
    if (!SameFileName(io, name, input_name)) return name;
  }
}

void ChooseDefaultFiles(const IOUnit& io, const std::vector<std::string>& arguments,
                        RunRec& settings, FileChoice& choice) {
  std::string argument;
  if (ReadCommandLine(io.console, arguments, argument)) {
    choice.input_name = argument;
    choice.output_name = kDefaultOutputName;
    settings.resolve_file_name = FullName(io, settings.resolve_file_name);
  } else if (settings.written_back && !IsBadFileName(settings.written_back_name) &&
             FileExists(io, settings.written_back_name)) {
    // A settings file from elsewhere may hold any name; a bad one is simply
    // not offered instead of stopping every later start.
    choice.input_name = settings.written_back_name;
    choice.output_name = settings.written_back_name;
  } else if (InputIsNewer(io, choice.input_name, choice.output_name)) {
    if (FileExists(io, choice.input_name) && FileExists(io, choice.output_name)) {
      choice.last_created = true;
    }
  } else {
    // The output of the last run is the newer file: offer it as the input.
    std::swap(choice.input_name, choice.output_name);
    choice.last_created = true;
  }
}

void ChooseFiles(const IOUnit& io, const std::vector<std::string>& arguments, RunRec& settings,
                 FileChoice& choice) {
  Console& console = io.console;
  ChooseDefaultFiles(io, arguments, settings, choice);
  ShowBanner(console);

  std::string reply = AskInputReply(console, settings, choice);
  choice.input_name = CheckInputName(io, reply, choice.input_name);
  AskOutputName(io, choice);
  ConfirmWriteBack(io, settings, choice);

  console.BlankLine();
  console.WriteLine("  Input:  " + choice.input_name);
  console.WriteLine("  Output: " + choice.output_name);
}

void ShowFileNames(Console& console, FileChoice& choice, const RunRec& settings, bool with_output) {
  console.BlankLine();
  console.Write("      Input:   " + choice.input_name);
  if (choice.last_created) console.Write(" (last created)");
  console.EndLine();
  if (with_output) {
    console.WriteLine("      Output:  " + choice.output_name);
    console.WriteLine("      Resolve: " + settings.resolve_file_name);
  }
  console.BlankLine();
  choice.last_created = false;
}

void ShowFileHelp(Console& console) {
  console.BlankLine();
  console.WriteLine(" Sorting and deduping:");
  console.BlankLine();
  console.WriteLine(" A file may hold any number of games. Input can be written back to");
  console.WriteLine(" output but the option should only be taken if you have backup.");
  console.BlankLine();
  console.WriteLine(" Help for sorting and macros is available once a file has been opened.");
  console.WriteLine(" If you are already familiar with the Macros A, B, C, & D, your choice");
  console.WriteLine(" can be entered as soon as input/output is determined. For sorting,");
  console.WriteLine(" continue with the promps until you come to \" Sort Key 1 > \" then enter");
  console.WriteLine(" the name of a PGN tag (Site, White, Date...) or NOTA (notation) or");
  console.WriteLine(" RAND (random).");
  console.BlankLine();
  console.WriteLine(" To sort inversely, set a Sort Key to INVE (or invert). All following");
  console.WriteLine(" tags will be sorted in descending order.");
  console.BlankLine();
  console.WriteLine(" The \"exchange\" option (x) is a useful method to apply a series of");
  console.WriteLine(" deduping operations by continually writing one file to another. At");
  console.WriteLine(" minimum, one should run Macro A, then Macro C");
  PressEnter(console);
  console.BlankLine();
}

std::string UnderwriteMerge(const std::string& reply, const std::string& current) {
  if (reply.size() < 2) return reply;
  if (reply[0] != ' ' && reply.find('*') == std::string::npos) return reply;
  std::string merged = reply;
  if (merged.size() < current.size()) merged.resize(current.size(), ' ');
  for (std::size_t i = 0; i < merged.size(); ++i) {
    if (merged[i] == ' ' && i < current.size()) merged[i] = current[i];
  }
  std::erase(merged, '*');
  return merged;
}

std::string CheckInputName(const IOUnit& io, const std::string& reply,
                           const std::string& default_name) {
  CheckQuit(io.console, reply);
  std::string name = reply;
  Squeeze(name);
  if (name.empty()) name = default_name;
  // A bad name (the editor hands back a lone "*") is reported like a missing
  // file and edited again rather than ending the run. So is a name longer
  // than the system takes.
  while (IsBadFileName(name) || !FullNameFits(io, name) ||
         !FindInputFile(io, kDefaultExtensions, name) || !FullNameFits(io, name)) {
    // A folder or FIFO under the name exists, but is no file of games.
    std::string complaint = IsBadFileName(name) ? "" : KindComplaint(io, name);
    EditRefusedName(io, complaint.empty() ? " does not exist" : complaint, "Input file", name);
  }
  return FullName(io, name);
}

std::string CheckOutputName(const IOUnit& io, const std::string& reply,
                            const std::string& default_name,
                            const std::string& settings_file_name) {
  CheckQuit(io.console, reply);
  std::string name = reply;
  if (name.empty()) name = default_name;
  if (name.find('.') == std::string::npos) name += ".txt";
  EditUntilUsableOutput(io, name, settings_file_name);
  return name;
}

}  // namespace quillon
