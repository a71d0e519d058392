// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file: RunRec as a 296-byte image with fixed offsets, packed
// into one line by a run-length code that keeps zero bytes out of the file.
// The image layout is a file format; it is built field by field,
// little-endian, so every build reads every other build's file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files.h"
#include "settings/run_rec.h"
#include "text/internal_error.h"

namespace quillon {

constexpr std::size_t kSettingsImageSize = 296;
// Bytes 0..5 hold the code bytes in the file; 6..294 the fields; 295 is the
// terminator of the packed text.
constexpr std::size_t kSettingsCodeBytes = 6;
constexpr std::size_t kSettingsPayloadEnd = 295;
constexpr std::size_t kSettingsVersionLength = 7;
constexpr char kSettingsVersion[] = "@4.0";
constexpr char kSettingsFileName[] = "Quillon.INI";
// Marks a code position the packing could not fill.
constexpr std::uint8_t kUnusedCode = 255;

using SettingsImage = std::array<std::uint8_t, kSettingsImageSize>;

// Sets the version, points, resolve name, run counter, date variation and
// written-back flag to their defaults; the written-back name and the
// installed rule keep their values.
void SetDefaultSettings(RunRec& settings);

// Cuts every field to what the image holds (strings to their capacity), so
// the record is exactly what a save and a read give back.
void CompactSettings(RunRec& settings);

// The 296-byte image of the record: code bytes and every byte outside the
// field values zero.
SettingsImage SettingsToImage(const RunRec& settings);

// The record held by an image. String lengths beyond a field's capacity are
// cut to it, and an installed rule outside 0..4 reads as 0 (none), so a
// hostile file cannot push a value past what the rest of the program takes.
RunRec SettingsFromImage(const SettingsImage& image);

// Packs an image into the settings line (without line end). False when no
// byte value is free for the zero code; `packed` is then empty.
bool PackSettings(SettingsImage image, std::string& packed);

// Unpacks a settings line (it ends at its first zero byte, if any) into the
// record. False, with the record unchanged, unless it expands to exactly 295
// bytes. A code position holding 255 is unused and never taken as a code.
bool UnpackSettings(const std::string& packed, RunRec& settings);

// How a read of the settings file ended.
enum class SettingsRead {
  kRead,     // the record holds the file's settings
  kAbsent,   // cannot be opened, shorter than 2 or longer than 296 bytes, lacks "@4.0"
  kDamaged,  // a line of this version that does not unpack (the run beeps for it)
};

// Reads the settings file into the record; the record is unchanged unless
// kRead. A short read of a file of known size is an impossible state: it
// sets `error` to "INI logic #7489" (and gives kAbsent).
SettingsRead ReadSettings(FileSystem& files, const std::string& path, RunRec& settings,
                          InternalError& error);

// Writes the packed record and a line end; a link under the name is
// replaced, never written through. When the file cannot be written (also
// when the user may not write it),
// or the record cannot be packed into a line ReadSettings would take (no
// free code byte, or too few to keep the line within 296 bytes), the old
// file stays as it was and nothing is reported.
void WriteSettings(FileSystem& files, const std::string& path, const RunRec& settings);

}  // namespace quillon
