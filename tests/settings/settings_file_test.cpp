// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <set>

#include "support/faulty_files.h"
#include "support/stderr_console.h"
#include "support/test_support.h"

namespace quillon {
namespace {

using testing::FaultyFileSystem;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

RunRec DefaultSettings() {
  RunRec settings;
  SetDefaultSettings(settings);
  return settings;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// The default record, packed by hand: zero code 2; runs of 33, 8, 4 and 2
// zeros become 5, 6, 7 and 8 (1, 4 and 11 occur in the record, so they are
// no codes, and 256 zeros in a row never occur).
const std::string kPackedDefaults =
    Bytes({2, 3, 5, 6, 7, 8}) +            // code bytes
    Bytes({4}) + "@4.0" + Bytes({8, 2}) +  // version, 3 zeros
    Bytes({0x40, 1, 8, 0xFB, 0xFF, 0x41, 2, 0xA0, 2, 0xAA, 2, 0xD2, 8, 2, 0x50, 2}) + Bytes({11}) +
    "Resolve.txt" +                         // resolve file name
    Bytes({5, 5, 5, 5, 5, 5, 5, 6, 6, 7});  // 251 zeros to the end

TEST(SettingsImageTest, FieldsSitAtTheirOffsets) {
  RunRec settings = DefaultSettings();
  settings.written_back_name = "games.pgn";
  settings.run_counter = 0x1234;
  settings.date_variation = -2;
  settings.written_back = true;
  settings.installed_rule = 3;
  SettingsImage image = SettingsToImage(settings);
  EXPECT_EQ(image[6], 4);
  EXPECT_EQ(image[7], '@');
  EXPECT_EQ(image[14], 0x40);  // 320, little-endian
  EXPECT_EQ(image[15], 0x01);
  EXPECT_EQ(image[18], 0xFB);  // -5
  EXPECT_EQ(image[19], 0xFF);
  EXPECT_EQ(image[30], 80);
  EXPECT_EQ(image[32], 11);
  EXPECT_EQ(image[33], 'R');
  EXPECT_EQ(image[160], 9);
  EXPECT_EQ(image[161], 'g');
  EXPECT_EQ(image[288], 0x34);
  EXPECT_EQ(image[289], 0x12);
  EXPECT_EQ(image[290], 0xFE);
  EXPECT_EQ(image[291], 0xFF);
  EXPECT_EQ(image[292], 1);
  EXPECT_EQ(image[293], 3);
  for (std::size_t i : {0, 1, 2, 3, 4, 5, 11, 12, 13, 44, 170, 294, 295}) {
    EXPECT_EQ(image[i], 0) << i;
  }
}

TEST(SettingsDefaultsTest, KeepTheWrittenBackNameAndTheRule) {
  RunRec settings;
  settings.written_back_name = "keep.pgn";
  settings.installed_rule = 2;
  settings.run_counter = 9;
  settings.written_back = true;
  SetDefaultSettings(settings);
  EXPECT_EQ(settings.version, "@4.0");
  EXPECT_EQ(settings.points,
            (std::array<std::int16_t, kRuleItems>{320, 0, -5, 65, 160, 170, 210, 0, 80}));
  EXPECT_EQ(settings.resolve_file_name, "Resolve.txt");
  EXPECT_EQ(settings.run_counter, 0);
  EXPECT_FALSE(settings.written_back);
  EXPECT_EQ(settings.written_back_name, "keep.pgn");
  EXPECT_EQ(settings.installed_rule, 2);
}

TEST(PackSettingsTest, DefaultsPackToTheHandPackedLineAndBack) {
  std::string packed;
  ASSERT_TRUE(PackSettings(SettingsToImage(DefaultSettings()), packed));
  EXPECT_EQ(packed, kPackedDefaults);

  RunRec back;
  ASSERT_TRUE(UnpackSettings(packed, back));
  EXPECT_EQ(SettingsToImage(back), SettingsToImage(DefaultSettings()));
}

TEST(PackSettingsTest, FullNamesAndAwkwardBytesRoundTrip) {
  RunRec settings = DefaultSettings();
  settings.resolve_file_name.clear();
  for (int i = 0; i < 127; ++i)
    settings.resolve_file_name.push_back(static_cast<char>('a' + i % 26));
  settings.written_back_name = std::string(127, 'z');
  // Points whose bytes are line ends and the zero code stand in the line as
  // they are; the reader takes the file as one block.
  settings.points[0] = 0x0D0A;
  settings.points[1] = 0x0201;
  settings.run_counter = 256;
  settings.installed_rule = 4;
  settings.written_back = true;
  std::string packed;
  ASSERT_TRUE(PackSettings(SettingsToImage(settings), packed));
  EXPECT_EQ(packed.find('\0'), std::string::npos);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_NE(packed[i], '\n');
    EXPECT_NE(packed[i], '\r');
  }
  RunRec back;
  ASSERT_TRUE(UnpackSettings(packed, back));
  EXPECT_EQ(SettingsToImage(back), SettingsToImage(settings));
  EXPECT_EQ(back.resolve_file_name.size(), 127u);
}

TEST(PackSettingsTest, LongZeroRunsUseTheLongestCodeFirst) {
  // An all-zero payload: 289 zeros are one run of 256, then 33.
  SettingsImage image{};
  std::string packed;
  ASSERT_TRUE(PackSettings(image, packed));
  EXPECT_EQ(packed, Bytes({1, 2, 3, 4, 5, 6, 2, 3}));
  RunRec back;
  ASSERT_TRUE(UnpackSettings(packed, back));
  EXPECT_EQ(SettingsToImage(back), image);
}

// A record whose names use nearly every byte value leaves fewer than six
// code bytes. Positions without a code hold 255, which the packing never
// picks, so unpacking skips them even when 255 is a byte of the record.
TEST(PackSettingsTest, FewerThanSixFreeCodesStillRoundTrip) {
  RunRec settings = DefaultSettings();
  std::set<int> used = {0,    4,    '@',  '4',  '.',  '0',  0x40, 1,
                        0xFB, 0xFF, 0x41, 0xA0, 0xAA, 0xD2, 0x50};
  std::string names;
  for (int v = 1; v <= 255; ++v) {
    if (v == '\n' || v == '\r' || v == 20 || v == 21 || v == 22) continue;  // left free
    if (!used.count(v)) names.push_back(static_cast<char>(v));
  }
  ASSERT_GT(names.size(), 127u);
  settings.resolve_file_name = names.substr(0, 127);
  settings.written_back_name = names.substr(127);
  SettingsImage image = SettingsToImage(settings);
  std::string packed;
  ASSERT_TRUE(PackSettings(image, packed));
  EXPECT_EQ(packed.substr(0, 6), Bytes({20, 21, 22, 255, 255, 255}));
  RunRec back;
  ASSERT_TRUE(UnpackSettings(packed, back));
  EXPECT_EQ(SettingsToImage(back), image);

  // With runs of 256 and 33 zeros the only codes, the three zeros after the
  // version stay as they are and the line would make a 297-byte file, which
  // reading refuses: the file on disk is kept instead.
  ASSERT_EQ(packed.size(), 295u);
  TempDir dir;
  FaultyFileSystem files;
  WriteSettings(files, dir.File("Quillon.INI"), DefaultSettings());
  WriteSettings(files, dir.File("Quillon.INI"), settings);
  EXPECT_EQ(ReadFileBytes(dir.File("Quillon.INI")), kPackedDefaults + "\r\n");
}

TEST(PackSettingsTest, NoFreeCodeGivesNoText) {
  SettingsImage image{};
  std::size_t at = 6;
  for (int v = 1; v <= 254; ++v) image[at++] = static_cast<std::uint8_t>(v);
  std::string packed = "old";
  EXPECT_FALSE(PackSettings(image, packed));
  EXPECT_TRUE(packed.empty());
}

TEST(UnpackSettingsTest, RefusesLinesThatDoNotExpandTo295Bytes) {
  std::string one_less = kPackedDefaults;
  one_less.erase(one_less.find("Resolve") + 2, 1);
  std::string one_more = kPackedDefaults + "x";
  std::string zero_code_255 = kPackedDefaults;
  zero_code_255[0] = static_cast<char>(255);
  std::string codes_alike = kPackedDefaults;
  codes_alike[1] = codes_alike[0];  // every zero would become 256 of them
  for (const std::string& line :
       {one_less, one_more, zero_code_255, codes_alike, std::string("@4.0"), std::string()}) {
    RunRec settings = DefaultSettings();
    settings.run_counter = 7;
    EXPECT_FALSE(UnpackSettings(line, settings));
    EXPECT_EQ(settings.run_counter, 7) << "the record stays as it was";
  }
}

TEST(UnpackSettingsTest, ForeignValuesAreCutToWhatTheProgramTakes) {
  SettingsImage image = SettingsToImage(DefaultSettings());
  image[32] = 200;  // a resolve name longer than its field
  image[293] = 9;   // no such rule
  std::string packed;
  ASSERT_TRUE(PackSettings(image, packed));
  RunRec back;
  ASSERT_TRUE(UnpackSettings(packed, back));
  EXPECT_EQ(back.resolve_file_name.size(), 127u);
  EXPECT_EQ(back.installed_rule, 0);
}

// Settings files from elsewhere may hold anything: random lines around the
// version text either unpack to a record within the field limits or are
// refused, never more.
TEST(UnpackSettingsTest, RandomLinesAreTakenOrRefusedSafely) {
  std::mt19937 random(7);
  std::string packed;
  ASSERT_TRUE(PackSettings(SettingsToImage(DefaultSettings()), packed));
  int taken = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string line = packed;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int c = 0; c < changes; ++c) {
      std::size_t at = random() % line.size();
      switch (random() % 3) {
        case 0:
          line[at] = static_cast<char>(random() % 256);
          break;
        case 1:
          line.erase(at, 1);
          break;
        default:
          line.insert(at, 1, static_cast<char>(random() % 256));
      }
    }
    RunRec settings;
    if (UnpackSettings(line, settings)) {
      ++taken;
      EXPECT_LE(settings.version.size(), 7u);
      EXPECT_LE(settings.resolve_file_name.size(), 127u);
      EXPECT_LE(settings.written_back_name.size(), 127u);
      EXPECT_LE(settings.installed_rule, 4);
    }
  }
  EXPECT_GT(taken, 0) << "some changes keep the length, so some lines unpack";
}

class SettingsFileTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir_.File("Quillon.INI"); }
  // True when read; `damaged` tells a line that did not unpack.
  bool Read(RunRec& settings, bool* damaged = nullptr) {
    InternalError error;
    const SettingsRead read = ReadSettings(files_, Path(), settings, error);
    EXPECT_FALSE(error) << error.message;
    if (damaged) *damaged = read == SettingsRead::kDamaged;
    return read == SettingsRead::kRead;
  }
  TempDir dir_;
  FaultyFileSystem files_;
};

TEST_F(SettingsFileTest, WrittenFileIsThePackedLineAndReadsBack) {
  WriteSettings(files_, Path(), DefaultSettings());
  EXPECT_EQ(ReadFileBytes(Path()), kPackedDefaults + "\r\n");
  RunRec back;
  bool damaged = true;
  ASSERT_TRUE(Read(back, &damaged));
  EXPECT_FALSE(damaged);
  EXPECT_EQ(SettingsToImage(back), SettingsToImage(DefaultSettings()));

  WriteSettings(files_, Path(), back);
  EXPECT_EQ(ReadFileBytes(Path()), kPackedDefaults + "\r\n") << "writing again changes nothing";
}

// A save that would write the bytes the file already holds leaves that
// file in place; any change, or a link under the name, still replaces it.
TEST_F(SettingsFileTest, AnUnchangedFileIsLeftInPlace) {
  auto inode = [&] {
    struct stat st {};
    EXPECT_EQ(::lstat(Path().c_str(), &st), 0);
    return st.st_ino;
  };
  WriteSettings(files_, Path(), DefaultSettings());
  const ino_t first = inode();
  files_.outputs_started.clear();
  WriteSettings(files_, Path(), DefaultSettings());
  EXPECT_EQ(inode(), first);
  EXPECT_TRUE(files_.outputs_started.empty());
  RunRec changed = DefaultSettings();
  changed.run_counter = 5;
  WriteSettings(files_, Path(), changed);
  EXPECT_NE(ReadFileBytes(Path()), kPackedDefaults + "\r\n");

  WriteFileBytes(dir_.File("same.ini"), kPackedDefaults + "\r\n");
  ASSERT_EQ(::unlink(Path().c_str()), 0);
  ASSERT_EQ(::symlink("same.ini", Path().c_str()), 0);
  WriteSettings(files_, Path(), DefaultSettings());
  struct stat st {};
  ASSERT_EQ(::lstat(Path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link is replaced by a file of its own";
  EXPECT_EQ(ReadFileBytes(Path()), kPackedDefaults + "\r\n");
}

TEST_F(SettingsFileTest, Rejections) {
  std::string cut = kPackedDefaults + "\r\n";
  cut.erase(cut.find("Resolve") + 3, 1);
  std::string edited = kPackedDefaults + "\r\n";
  edited[edited.find("@4.0") + 1] = '5';
  struct Case {
    const char* what;
    std::string bytes;
    bool damaged;  // a line of this version that does not unpack
  };
  const Case cases[] = {
      {"one byte", "x", false},
      {"297 bytes", std::string(297, '@') + "4.0", false},
      {"version edited", edited, false},
      {"not ours", "[Event \"x\"]\r\n", false},
      {"one byte removed", cut, true},
      {"zero bytes before the version", std::string("\0\0@4.0\r\n", 8), false},
  };
  for (const Case& c : cases) {
    WriteFileBytes(Path(), c.bytes);
    RunRec settings;
    bool damaged = false;
    EXPECT_FALSE(Read(settings, &damaged)) << c.what;
    EXPECT_EQ(damaged, c.damaged) << c.what;
  }
  std::remove(Path().c_str());
  RunRec settings;
  EXPECT_FALSE(Read(settings)) << "missing file";
}

TEST_F(SettingsFileTest, ShortReadOfAKnownSizeIsAnImpossibleState) {
  WriteSettings(files_, Path(), DefaultSettings());
  files_.short_read = 1;
  RunRec settings;
  InternalError error;
  EXPECT_EQ(ReadSettings(files_, Path(), settings, error), SettingsRead::kAbsent);
  EXPECT_EQ(error.message, "INI logic #7489");
}

TEST_F(SettingsFileTest, RefusedWriteKeepsTheOldFile) {
  WriteSettings(files_, Path(), DefaultSettings());
  RunRec changed = DefaultSettings();
  changed.run_counter = 5;
  files_.fail_write_after = 3;
  WriteSettings(files_, Path(), changed);
  files_.fail_write_after = -1;
  files_.refuse_output = EACCES;
  WriteSettings(files_, Path(), changed);
  EXPECT_EQ(ReadFileBytes(Path()), kPackedDefaults + "\r\n");
}

// Whoever can put a link in the folder must not be able to make the
// program overwrite another file with its settings.
TEST_F(SettingsFileTest, ALinkIsReplacedNotWrittenThrough) {
  WriteFileBytes(dir_.File("notes.txt"), "notes");
  ASSERT_EQ(::symlink("notes.txt", Path().c_str()), 0);
  RunRec settings;
  EXPECT_FALSE(Read(settings));
  WriteSettings(files_, Path(), DefaultSettings());
  EXPECT_EQ(ReadFileBytes(dir_.File("notes.txt")), "notes");
  EXPECT_EQ(ReadFileBytes(Path()), kPackedDefaults + "\r\n");
}

}  // namespace
}  // namespace quillon
