#pragma once
// Shared helpers for the unit tests: where the real game files are, small
// file utilities and a temporary folder that removes itself.

#include <random>
#include <string>
#include <vector>

namespace quillon::testing {

// The folder beside the checkout that holds corpus/.
std::string SharedDir();
// Path of a real game file, e.g. CorpusPath("Capablanca.pgn").
std::string CorpusPath(const std::string& name);
// Path of a small fixture under tests/data/.
std::string TestDataPath(const std::string& name);
std::string ReadFileBytes(const std::string& path);
// A text of fewer than `most` pieces drawn at random from `pieces`, for
// holding a fast routine against a plain one on awkward inputs.
std::string RandomPieces(std::mt19937& random, const std::vector<std::string>& pieces, int most);
void WriteFileBytes(const std::string& path, const std::string& bytes);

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
