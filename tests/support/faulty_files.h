// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real file system with failures that a test switches on, for the
// faults a test process cannot provoke honestly (tests run as root, where a
// read-only folder still takes new files).

#include <cerrno>
#include <string>
#include <vector>

#include "platform/files.h"

namespace quillon::testing {

class FaultyFileSystem : public RealFileSystem {
 public:
  // Starting any output file fails with this error (0: no failure).
  int refuse_output = 0;
  // Writes fail once this many bytes went to one output file (-1: never).
  long fail_write_after = -1;
  // Committing an output file fails.
  bool fail_commit = false;
  // Starting an output fails for names holding this text.
  std::string refuse_output_for;
  // A block read delivers this many bytes fewer than the file holds.
  std::size_t short_read = 0;
  // Every file whose output was started, in order.
  std::vector<std::string> outputs_started;

  bool ReadBlock(const std::string& path, std::size_t max_bytes, std::string& bytes,
                 std::int64_t& size, int& error) override {
    if (!RealFileSystem::ReadBlock(path, max_bytes, bytes, size, error)) return false;
    bytes.resize(bytes.size() > short_read ? bytes.size() - short_read : 0);
    return true;
  }

  std::unique_ptr<OutputFile> BeginOutput(const std::string& path, bool append,
                                          int& error) override {
    if (Refused(path, error)) return nullptr;
    return Wrap(RealFileSystem::BeginOutput(path, append, error));
  }

  bool CanCreate(const std::string& path) override {
    int error = 0;
    if (Refused(path, error)) return false;
    return RealFileSystem::CanCreate(path);
  }

  std::unique_ptr<OutputFile> BeginReplacement(const std::string& path, int& error) override {
    if (Refused(path, error)) return nullptr;
    return Wrap(RealFileSystem::BeginReplacement(path, error));
  }

 private:
  bool Refused(const std::string& path, int& error) {
    outputs_started.push_back(path);
    if (refuse_output != 0 ||
        (!refuse_output_for.empty() && path.find(refuse_output_for) != std::string::npos)) {
      error = refuse_output != 0 ? refuse_output : EACCES;
      return true;
    }
    return false;
  }

  std::unique_ptr<OutputFile> Wrap(std::unique_ptr<OutputFile> real) {
    if (!real) return nullptr;
    return std::make_unique<FaultyOutput>(std::move(real), *this);
  }

  class FaultyOutput : public OutputFile {
   public:
    FaultyOutput(std::unique_ptr<OutputFile> real, FaultyFileSystem& owner)
        : real_(std::move(real)), owner_(owner) {}
    bool Write(std::string_view bytes, int& error) override {
      written_ += static_cast<long>(bytes.size());
      if (owner_.fail_write_after >= 0 && written_ > owner_.fail_write_after) {
        error = ENOSPC;
        return false;
      }
      return real_->Write(bytes, error);
    }
    bool Commit(int& error) override {
      if (owner_.fail_commit) {
        error = EIO;
        return false;
      }
      return real_->Commit(error);
    }

   private:
    std::unique_ptr<OutputFile> real_;
    FaultyFileSystem& owner_;
    long written_ = 0;
  };
};

}  // namespace quillon::testing
