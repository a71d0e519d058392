// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/console.h"
#include "platform/utf8.h"

namespace quillon {

// Plays a console session from a fixed list of replies: a read takes the next reply and echoes it
// into the same transcript that Write, EndLine and Clear add to, so prompts and answers stand
// there in session order. Text for the message window gathers in a buffer of its own, apart from
// that transcript.
ScriptedConsole::ScriptedConsole(std::vector<std::string> replies) : replies_(std::move(replies)) {}

void ScriptedConsole::Write(std::string_view text) { transcript_.append(text); }

void ScriptedConsole::EndLine() { transcript_.push_back('\n'); }

bool ScriptedConsole::ReadLine(std::string& line, std::size_t max_chars) {
  line.clear();
  // Once the replies run out, a read fails with the line already emptied and nothing is echoed.
  if (next_reply_ >= replies_.size()) return false;
  line = replies_[next_reply_++];
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Echoed before the cut below, so the transcript holds the full reply even when the caller gets
  // only its first max_chars bytes.
  transcript_.append(line);
  transcript_.push_back('\n');
  line.resize(Utf8CutLength(line, max_chars));
  return true;
}

void ScriptedConsole::Clear() { transcript_.push_back('\f'); }

void ScriptedConsole::WriteMessageWindow(std::string_view text) { message_window_.append(text); }

}  // namespace quillon
