// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_file.h"

#include <algorithm>
#include <bitset>
#include <memory>
#include <string_view>

namespace quillon {

namespace {

// Field offsets of the image.
constexpr std::size_t kVersionOffset = 6;
constexpr std::size_t kPointsOffset = 14;
constexpr std::size_t kResolveNameOffset = 32;
constexpr std::size_t kWrittenBackNameOffset = 160;
constexpr std::size_t kRunCounterOffset = 288;
constexpr std::size_t kDateVariationOffset = 290;
constexpr std::size_t kWrittenBackFlagOffset = 292;
constexpr std::size_t kInstalledRuleOffset = 293;

constexpr std::uint8_t kHighestRule = 4;

constexpr std::array<std::int16_t, kRuleItems> kDefaultPoints = {320, 0,   -5, 65, 160,
                                                                 170, 210, 0,  80};
constexpr char kDefaultResolveName[] = "Resolve.txt";

// Runs of the zero code and the code position that stands for each, longest
// first: the packing replaces them in this order, the unpacking in reverse.
struct RunCode {
  std::size_t code_position;
  std::size_t run_length;
};
constexpr std::array<RunCode, 5> kRunCodes = {{{1, 256}, {2, 33}, {3, 8}, {4, 4}, {5, 2}}};

// The smallest file that can hold a packed line: the code bytes and its
// line end.
constexpr std::int64_t kSmallestFile = 2;

void PutInt16(SettingsImage& image, std::size_t offset, std::int16_t value) {
  auto bits = static_cast<std::uint16_t>(value);
  image[offset] = static_cast<std::uint8_t>(bits & 0xFF);
  image[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

std::int16_t GetInt16(const SettingsImage& image, std::size_t offset) {
  auto bits = static_cast<std::uint16_t>(image[offset] | (image[offset + 1] << 8));
  return static_cast<std::int16_t>(bits);
}

void PutString(SettingsImage& image, std::size_t offset, std::size_t capacity,
               const std::string& value) {
  std::size_t length = std::min(value.size(), capacity);
  image[offset] = static_cast<std::uint8_t>(length);
  for (std::size_t i = 0; i < length; ++i) {
    image[offset + 1 + i] = static_cast<std::uint8_t>(value[i]);
  }
}

std::string GetString(const SettingsImage& image, std::size_t offset, std::size_t capacity) {
  std::size_t length = std::min<std::size_t>(image[offset], capacity);
  std::string value(length, '\0');
  for (std::size_t i = 0; i < length; ++i) {
    value[i] = static_cast<char>(image[offset + 1 + i]);
  }
  return value;
}

// Replaces every run of `length` copies of `zero` by `code`, leftmost first,
// from `from` on. The code never equals the zero code, so a replaced run
// cannot join a following one.
void CompressRuns(std::string& text, std::size_t from, char zero, std::size_t length, char code) {
  const std::string run(length, zero);
  std::string result = text.substr(0, from);
  std::size_t pos = from;
  for (;;) {
    std::size_t found = text.find(run, pos);
    if (found == std::string::npos) break;
    result.append(text, pos, found - pos);
    result.push_back(code);
    pos = found + length;
  }
  result.append(text, pos, std::string::npos);
  text = std::move(result);
}

// Replaces every `code` from `from` on by `length` copies of `zero`. False as
// soon as the text would pass `limit`, which no valid line does.
bool ExpandCode(std::string& text, std::size_t from, char code, std::size_t length, char zero,
                std::size_t limit) {
  std::string result = text.substr(0, from);
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == code) {
      result.append(length, zero);
    } else {
      result.push_back(text[i]);
    }
    if (result.size() > limit) return false;
  }
  text = std::move(result);
  return true;
}

}  // namespace

void SetDefaultSettings(RunRec& settings) {
  settings.version = kSettingsVersion;
  settings.points = kDefaultPoints;
  settings.resolve_file_name = kDefaultResolveName;
  settings.run_counter = 0;
  settings.date_variation = 0;
  settings.written_back = false;
}

SettingsImage SettingsToImage(const RunRec& settings) {
  SettingsImage image{};
  PutString(image, kVersionOffset, kSettingsVersionLength, settings.version);
  for (std::size_t i = 0; i < settings.points.size(); ++i) {
    PutInt16(image, kPointsOffset + 2 * i, settings.points[i]);
  }
  PutString(image, kResolveNameOffset, kSettingsNameLength, settings.resolve_file_name);
  PutString(image, kWrittenBackNameOffset, kSettingsNameLength, settings.written_back_name);
  PutInt16(image, kRunCounterOffset, settings.run_counter);
  PutInt16(image, kDateVariationOffset, settings.date_variation);
  image[kWrittenBackFlagOffset] = settings.written_back ? 1 : 0;
  image[kInstalledRuleOffset] = settings.installed_rule;
  return image;
}

RunRec SettingsFromImage(const SettingsImage& image) {
  RunRec settings;
  settings.version = GetString(image, kVersionOffset, kSettingsVersionLength);
  for (std::size_t i = 0; i < settings.points.size(); ++i) {
    settings.points[i] = GetInt16(image, kPointsOffset + 2 * i);
  }
  settings.resolve_file_name = GetString(image, kResolveNameOffset, kSettingsNameLength);
  settings.written_back_name = GetString(image, kWrittenBackNameOffset, kSettingsNameLength);
  settings.run_counter = GetInt16(image, kRunCounterOffset);
  settings.date_variation = GetInt16(image, kDateVariationOffset);
  settings.written_back = image[kWrittenBackFlagOffset] != 0;
  std::uint8_t rule = image[kInstalledRuleOffset];
  settings.installed_rule = rule <= kHighestRule ? rule : 0;
  return settings;
}

void CompactSettings(RunRec& settings) { settings = SettingsFromImage(SettingsToImage(settings)); }

bool PackSettings(SettingsImage image, std::string& packed) {
  packed.clear();
  std::bitset<256> used;
  for (std::size_t i = kSettingsCodeBytes; i < kSettingsPayloadEnd; ++i) used.set(image[i]);

  std::array<std::uint8_t, kSettingsCodeBytes> codes;
  codes.fill(kUnusedCode);
  std::size_t found = 0;
  for (int value = 1; value <= 254 && found < codes.size(); ++value) {
    if (used.test(static_cast<std::size_t>(value)) || value == '\n' || value == '\r') continue;
    codes[found++] = static_cast<std::uint8_t>(value);
  }
  if (found == 0) return false;

  std::string text(kSettingsPayloadEnd, '\0');
  for (std::size_t i = 0; i < kSettingsCodeBytes; ++i) text[i] = static_cast<char>(codes[i]);
  const char zero = static_cast<char>(codes[0]);
  for (std::size_t i = kSettingsCodeBytes; i < kSettingsPayloadEnd; ++i) {
    text[i] = image[i] == 0 ? zero : static_cast<char>(image[i]);
  }
  for (const RunCode& run : kRunCodes) {
    if (run.code_position >= found) break;
    CompressRuns(text, kSettingsCodeBytes, zero, run.run_length,
                 static_cast<char>(codes[run.code_position]));
  }
  packed = std::move(text);
  return true;
}

bool UnpackSettings(const std::string& packed, RunRec& settings) {
  std::string text = packed.substr(0, packed.find('\0'));
  if (text.size() < kSettingsCodeBytes) return false;
  const char zero = text[0];
  // The packing never picks 255, so a zero code of 255 is no packing of ours.
  if (static_cast<std::uint8_t>(zero) == kUnusedCode) return false;
  for (auto run = kRunCodes.rbegin(); run != kRunCodes.rend(); ++run) {
    char code = text[run->code_position];
    if (static_cast<std::uint8_t>(code) == kUnusedCode) continue;
    if (!ExpandCode(text, kSettingsCodeBytes, code, run->run_length, zero, kSettingsPayloadEnd)) {
      return false;
    }
  }
  if (text.size() != kSettingsPayloadEnd) return false;

  SettingsImage image{};
  for (std::size_t i = kSettingsCodeBytes; i < kSettingsPayloadEnd; ++i) {
    image[i] = text[i] == zero ? 0 : static_cast<std::uint8_t>(text[i]);
  }
  settings = SettingsFromImage(image);
  return true;
}

SettingsRead ReadSettings(FileSystem& files, const std::string& path, RunRec& settings,
                          InternalError& error) {
  std::string bytes;
  std::int64_t size = 0;
  int read_error = 0;
  if (!files.ReadBlock(path, kSettingsImageSize, bytes, size, read_error)) {
    return SettingsRead::kAbsent;
  }
  if (size < kSmallestFile || size > static_cast<std::int64_t>(kSettingsImageSize)) {
    return SettingsRead::kAbsent;
  }
  if (bytes.size() < static_cast<std::size_t>(size)) {
    error.Set("INI logic #7489");
    return SettingsRead::kAbsent;
  }

  // Cut off the line end; the text then ends at its first zero byte.
  std::string text = bytes.substr(0, static_cast<std::size_t>(size) - 2);
  text = text.substr(0, text.find('\0'));
  if (text.find(kSettingsVersion) == std::string::npos) return SettingsRead::kAbsent;
  if (!UnpackSettings(text, settings)) return SettingsRead::kDamaged;
  return SettingsRead::kRead;
}

void WriteSettings(FileSystem& files, const std::string& path, const RunRec& settings) {
  std::string packed;
  if (!PackSettings(SettingsToImage(settings), packed)) return;
  // Without enough run codes the line can grow past what ReadSettings
  // takes; such a file would bring the defaults next time, so the last
  // readable file is kept instead.
  if (packed.size() + 2 > kSettingsImageSize) return;
  packed += "\r\n";
  // The run saves its settings twice, and often nothing changed between:
  // a file that already holds these very bytes is left as it is, which
  // spares making, syncing and renaming a new one.
  if (files.HoldsExactly(path, packed)) return;
  int error = 0;
  // A settings file that is a link is replaced by a file of its own: the
  // file the link points to may be anybody's and is never written.
  std::unique_ptr<OutputFile> file = files.BeginReplacement(path, error);
  if (!file) return;
  // A failed write abandons the temporary file, so the old settings stay.
  if (!file->Write(packed, error)) return;
  file->Commit(error);
}

}  // namespace quillon
