#pragma once

#include <gtest/gtest.h>

#include <string>

#include "awards/AwardCredit.h"

namespace tolvane {

// The award tables of the shipped data files, loaded once for every test of the program.
inline const AwardTables& ShippedAwardTables() {
  static const AwardTables* tables = [] {
    auto* t = new AwardTables;
    std::string problem;
    EXPECT_TRUE(LoadAwardTables(TOLVANE_DATA_DIR, *t, problem)) << problem;
    return t;
  }();
  return *tables;
}

}  // namespace tolvane
