#pragma once
// A fresh screen, toolkit state and scripted console for toolkit tests.
#include <gtest/gtest.h>

#include <string>

#include "platform/pc/Video.h"
#include "support/ScriptedConsole.h"
#include "tui/State.h"

namespace velm::test {

class TuiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScreenMemory();
    ResetTuiState();
    InstallConsole(&console);
    TakeBackTerminal();
  }
  void TearDown() override { InstallConsole(nullptr); }

  // The characters of a row from a column on, as code page 437 bytes.
  std::string RowText(int row, int col = 1, int len = -1) const {
    std::string s;
    int last = len < 0 ? kScreenCols : col + len - 1;
    for (int c = col; c <= last; ++c) s += static_cast<char>(Screen().Char(row, c));
    return s;
  }
  void FillWithLetters() {
    for (int r = 1; r <= kScreenRows; ++r)
      for (int c = 1; c <= kScreenCols; ++c) {
        int i = ScreenMemory::Index(r, c);
        Screen().cells[i] = static_cast<std::uint8_t>('A' + (r + c) % 26);
        Screen().cells[i + 1] = 0x1E;
      }
  }

  ScriptedConsole console;
};

}  // namespace velm::test
