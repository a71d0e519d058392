// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real file system, with reads of its game files that fail from a
// given byte on, and a record of the parts a reader asked for.

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace quillon::testing {

class RangedTestFileSystem : public RealFileSystem {
 public:
  // Reads fail with EIO once a line source gets to this offset (-1: never).
  std::int64_t fail_at = -1;
  // Every part a line source was asked for, in order: its start and its end
  // (-1: the file's end).
  std::vector<std::pair<std::int64_t, std::int64_t>> parts_asked;

  std::unique_ptr<LineSource> OpenLines(const std::string& path, int& error) override {
    std::unique_ptr<LineSource> real = RealFileSystem::OpenLines(path, error);
    if (real == nullptr) return nullptr;
    parts_asked.emplace_back(0, -1);
    if (fail_at < 0) return real;
    return std::make_unique<FailingSource>(std::move(real), fail_at);
  }
  std::unique_ptr<RangedFile> OpenRanges(const std::string& path, int& error) override {
    std::unique_ptr<RangedFile> real = RealFileSystem::OpenRanges(path, error);
    if (real == nullptr) return nullptr;
    return std::make_unique<Ranges>(std::move(real), *this);
  }

 private:
  // Fails once the lines read reach `fail_at`. It hands out no bytes of its
  // own, so the reader asks for every line and looks for the end before it.
  class FailingSource : public LineSource {
   public:
    FailingSource(std::unique_ptr<LineSource> real, std::int64_t fail_at)
        : real_(std::move(real)), fail_at_(fail_at) {}
    bool AtEnd() override {
      if (real_->AtEnd()) return true;
      failed_ = failed_ || (fail_at_ >= 0 && real_->Offset() >= fail_at_);
      return failed_;
    }
    void ReadLine(std::string& line, std::size_t max_chars, bool& truncated) override {
      real_->ReadLine(line, max_chars, truncated);
    }
    int ReadError() const override { return failed_ ? EIO : real_->ReadError(); }
    std::int64_t Offset() const override { return real_->Offset(); }

   private:
    std::unique_ptr<LineSource> real_;
    std::int64_t fail_at_;
    bool failed_ = false;
  };

  class Ranges : public RangedFile {
   public:
    Ranges(std::unique_ptr<RangedFile> real, RangedTestFileSystem& owner)
        : real_(std::move(real)), owner_(owner) {}
    std::int64_t Size() const override { return real_->Size(); }
    long ReadAt(std::int64_t offset, char* data, std::size_t size, int& error) override {
      return real_->ReadAt(offset, data, size, error);
    }
    std::unique_ptr<LineSource> Lines(std::int64_t from, std::int64_t to) override {
      owner_.parts_asked.emplace_back(from, to);
      std::unique_ptr<LineSource> real = real_->Lines(from, to);
      // Without a failure the reader takes the bytes as the source holds
      // them, as it does from the real file system.
      if (owner_.fail_at < 0) return real;
      return std::make_unique<FailingSource>(std::move(real), owner_.fail_at);
    }

   private:
    std::unique_ptr<RangedFile> real_;
    RangedTestFileSystem& owner_;
  };
};

}  // namespace quillon::testing
