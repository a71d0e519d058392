// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared helpers for the unit tests: where the real game files are, small
// file utilities and a temporary folder that removes itself.

#include <random>
#include <string>
#include <vector>

#include "text/block_form.h"

namespace quillon::testing {

// The folder beside the checkout that holds corpus/.
std::string SharedDir();
// Path of a real game file, e.g. CorpusPath("Capablanca.pgn").
std::string CorpusPath(const std::string& name);
std::string ReadFileBytes(const std::string& path);
// A text of fewer than `most` pieces drawn at random from `pieces`, for
// holding a fast routine against a plain one on awkward inputs.
std::string RandomPieces(std::mt19937& random, const std::vector<std::string>& pieces, int most);
void WriteFileBytes(const std::string& path, const std::string& bytes);
// The forms of the block-wise scans this machine runs: the narrow one, and
// the wide one where it is available. A fast routine with both forms is held
// against its plain version in each.
std::vector<BlockForm> BlockFormsHere();

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace quillon::testing
