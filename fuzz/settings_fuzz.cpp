// SPDX-License-Identifier: GPL-3.0-or-later
// The settings line and the settings image on arbitrary bytes. An accepted
// line must give a record that packs into a line that reads back as the same
// record; any 296 bytes must give a record whose image is stable.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "settings/settings_file.h"
#include "support/fuzz_console.h"

namespace {

using quillon::fuzz::Fail;

void CheckRoundTrip(const quillon::RunRec& settings) {
  const quillon::SettingsImage image = quillon::SettingsToImage(settings);
  std::string packed;
  if (!quillon::PackSettings(image, packed)) return;  // no free code byte
  if (packed.find('\0') != std::string::npos) Fail("a zero byte in the packed line");
  quillon::RunRec back{};
  if (!quillon::UnpackSettings(packed, back)) Fail("a packed record does not unpack");
  if (quillon::SettingsToImage(back) != image) Fail("the record changed on its way back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  quillon::RunRec settings{};
  const quillon::SettingsImage untouched = quillon::SettingsToImage(settings);
  if (quillon::UnpackSettings(line, settings)) {
    CheckRoundTrip(settings);
  } else if (quillon::SettingsToImage(settings) != untouched) {
    Fail("a refused line changed the record");
  }

  quillon::SettingsImage image{};
  std::memcpy(image.data(), data, size < image.size() ? size : image.size());
  const quillon::RunRec from_image = quillon::SettingsFromImage(image);
  const quillon::SettingsImage clean = quillon::SettingsToImage(from_image);
  if (quillon::SettingsToImage(quillon::SettingsFromImage(clean)) != clean) {
    Fail("an image does not read back as itself");
  }
  CheckRoundTrip(from_image);

  // The same bytes as a settings file, read as the program reads it.
  const std::string& path = quillon::fuzz::WriteScratchFile(data, size);
  quillon::RealFileSystem files;
  quillon::RunRec read{};
  quillon::InternalError error;
  if (quillon::ReadSettings(files, path, read, error) == quillon::SettingsRead::kRead) {
    CheckRoundTrip(read);
  }
  return 0;
}
