// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/run_report.h"

namespace quillon {

// Gives the report's fixed words for decisions, deciding parties and rule numbers; the results are
// string literals, so a caller may keep the pointers.
const char* DecisionName(Decision decision) {
  switch (decision) {
    case Decision::kKept:
      return "kept";
    case Decision::kDropped:
      return "dropped";
    case Decision::kResolve:
      return "resolve";
    case Decision::kNotRead:
      return "not-read";
  }
  return "kept";
}

const char* DecidedByName(DecidedBy by) {
  switch (by) {
    case DecidedBy::kNobody:
      return "nobody";
    case DecidedBy::kPreselection:
      return "preselection";
    case DecidedBy::kRule:
      return "rule";
    case DecidedBy::kUser:
      return "user";
  }
  return "nobody";
}

const char* RuleName(int rule) {
  switch (rule) {
    case 1:
      return "random";
    case 2:
      return "longest game";
    case 3:
      return "header content";
    case 4:
      return "combination";
    // Numbers outside 1 to 4 give an empty name; RuleObject turns 0 into null before it gets here.
    default:
      return "";
  }
}

}  // namespace quillon
