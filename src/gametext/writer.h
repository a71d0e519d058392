#pragma once
// The bytes of one game in a written file, and writing them.

#include <string>

#include "platform/files.h"

namespace quillon {

// The bytes one game takes in a written file: an empty line, the text with
// an empty line between the last header line and move 1 and every CR made
// CR LF, and a line end. No other byte changes.
std::string GameFileBytes(const std::string& text);

// Writes one game (see GameFileBytes); returns the error number of a failed
// write, 0 on success.
int WriteGame(OutputFile& file, const std::string& text);

}  // namespace quillon
