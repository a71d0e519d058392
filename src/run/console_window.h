#pragma once
// The console window the run asks for before its first output. A terminal
// takes no pixel sizes, so these are recorded for the run and nothing is
// sent for them.

namespace quillon {

struct ConsoleWindowSettings {
  int origin_x = 0;
  int origin_y = 0;
  int width_pixels = 639;
  int height_pixels = 415;
  int buffer_columns = 100;
  int buffer_lines = 100;
};

}  // namespace quillon
