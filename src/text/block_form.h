// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The choice between the narrow (16-byte) and the wide (32-byte) form of the
// block-wise scans that have both. The wide form uses AVX2, built with the
// compiler's per-function target, so the program still runs on any x86-64:
// the form is chosen at run time.

#if defined(__x86_64__) && defined(__GNUC__)
#define QUILLON_WIDE_BLOCKS 1
#endif

namespace quillon {

// Which form a scan takes. kBest is the wide one where the machine runs it;
// tests name a form to hold each against the plain rule.
enum class BlockForm { kBest, kNarrow, kWide };

// Whether this build and this machine have the wide form.
inline bool WideBlocksAvailable() {
#if defined(QUILLON_WIDE_BLOCKS)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

// Whether the wide form is taken for `form`: never where it is not available.
inline bool UseWideBlocks(BlockForm form) {
  return form != BlockForm::kNarrow && WideBlocksAvailable();
}

}  // namespace quillon
