#include "driver/run.h"

#include "driver/dialogue.h"

namespace quillon {

void RunProgram(Run& run) { QuitProgram(run.console); }

}  // namespace quillon
