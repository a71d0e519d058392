// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_support.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quillon::testing {

// Resolves corpus paths under a build-defined folder, moves whole files in and out as raw bytes,
// and makes scratch folders and random inputs. A file that cannot be opened, or a folder that
// cannot be made, throws std::runtime_error.
std::string SharedDir() { return QUILLON_SHARED_DIR; }

std::string CorpusPath(const std::string& name) { return SharedDir() + "/corpus/" + name; }

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream all;
  // An empty file sets failbit on `all`, not on `in`, and the result is still "".
  all << in.rdbuf();
  return all.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out << bytes;
}

TempDir::TempDir() {
  // A writable array, because mkdtemp replaces the X's in place.
  char name[] = "/tmp/quillon-test-XXXXXX";
  const char* made = mkdtemp(name);
  if (made == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = made;
}

TempDir::~TempDir() {
  std::string command = "rm -rf '" + path_ + "'";
  [[maybe_unused]] int rc = std::system(command.c_str());
}

std::string RandomPieces(std::mt19937& random, const std::vector<std::string>& pieces, int most) {
  std::string text;
  // `most` must be above 0; 4 gives 0 to 3 pieces, and 0 gives "".
  const auto count = static_cast<int>(random() % static_cast<unsigned>(most));
  for (int k = 0; k < count; ++k) text += pieces[random() % pieces.size()];
  return text;
}

std::vector<BlockForm> BlockFormsHere() {
  std::vector<BlockForm> forms = {BlockForm::kNarrow};
  if (WideBlocksAvailable()) forms.push_back(BlockForm::kWide);
  return forms;
}

}  // namespace quillon::testing
