#include "platform/pc/Video.h"

#include "platform/pc/Errors.h"

namespace velm {

namespace {

Console* gConsole = nullptr;
ScreenMemory gScreen;
bool gGivenBack = true;
double gLastPresent = -1.0;

// Text written after the last cell of a row wraps; the cursor may rest one
// cell past column 80 until then, so filling row 25 does not scroll.
constexpr int kPastEnd = kScreenCols + 1;

void ScrollUp() {
  auto& c = gScreen.cells;
  std::copy(c.begin() + kScreenCols * 2, c.end(), c.begin());
  for (int col = 1; col <= kScreenCols; ++col) {
    int i = ScreenMemory::Index(kScreenRows, col);
    c[i] = ' ';
    c[i + 1] = gScreen.attr;
  }
}

// The cursor to the start of the next row; below the last row the screen
// scrolls up one.
void NextRow() {
  gScreen.col = 1;
  if (gScreen.row >= kScreenRows) {
    ScrollUp();
  } else {
    ++gScreen.row;
  }
}

void CheckPosition(int row, int col, const std::source_location& where, const char* op) {
  if (row < 1 || row > kScreenRows || col < 1 || col > kScreenCols)
    Fail(kIllegalFunctionCall, where, op);
}

}  // namespace

void InstallConsole(Console* console) {
  gConsole = console;
}
Console& TheConsole() {
  return *gConsole;
}

ScreenMemory& Screen() {
  return gScreen;
}

void ResetScreenMemory() {
  gScreen = ScreenMemory{};
  gScreen.cells = BlankImage();
  // At start the terminal is the user's own; the program takes it once its
  // start-up checks have passed.
  gGivenBack = true;
  gLastPresent = -1.0;
}

void Locate(int row, int col, std::source_location where) {
  CheckPosition(row, col, where, "Locate");
  gScreen.row = row;
  gScreen.col = col;
}

void ShowCursor(bool on) {
  gScreen.cursorVisible = on;
}

void SetColor(int fg, int bg) {
  std::uint8_t attr = static_cast<std::uint8_t>(fg & 0x0F);
  if (fg & 0x10) attr |= 0x80;
  attr |= static_cast<std::uint8_t>((bg & 0x07) << 4);
  gScreen.attr = attr;
}

void SetForeground(int fg) {
  std::uint8_t attr = gScreen.attr & 0x70;
  attr |= static_cast<std::uint8_t>(fg & 0x0F);
  if (fg & 0x10) attr |= 0x80;
  gScreen.attr = attr;
}

std::uint8_t CurrentAttr() {
  return gScreen.attr;
}
void SetCurrentAttr(std::uint8_t attr) {
  gScreen.attr = attr;
}

void WriteText(const std::string& text) {
  for (char ch : text) {
    if (gScreen.col >= kPastEnd) NextRow();
    int i = ScreenMemory::Index(gScreen.row, gScreen.col);
    gScreen.cells[i] = static_cast<std::uint8_t>(ch);
    gScreen.cells[i + 1] = gScreen.attr;
    ++gScreen.col;
  }
  if (gGivenBack && gConsole) gConsole->EchoText(text);
}

void NewLine() {
  NextRow();
  if (gGivenBack && gConsole) gConsole->EchoNewLine();
}

void ClearScreen() {
  for (std::size_t i = 0; i < gScreen.cells.size(); i += 2) {
    gScreen.cells[i] = ' ';
    gScreen.cells[i + 1] = gScreen.attr;
  }
  gScreen.row = 1;
  gScreen.col = 1;
}

std::uint8_t ReadCellChar(int row, int col, std::source_location where) {
  CheckPosition(row, col, where, "ReadCellChar");
  return gScreen.Char(row, col);
}

std::uint8_t ReadCellAttr(int row, int col, std::source_location where) {
  CheckPosition(row, col, where, "ReadCellAttr");
  return gScreen.Attr(row, col);
}

int CursorRow() {
  return gScreen.row;
}
int CursorColumn() {
  return gScreen.col > kScreenCols ? kScreenCols : gScreen.col;
}

ScreenImage ReadScreenImage() {
  return gScreen.cells;
}
void WriteScreenImage(const ScreenImage& image) {
  gScreen.cells = image;
}

bool ConsoleKeyWaiting() {
  // An event that the console decoded stays in its own queue until read.
  return gConsole->WaitForKey(0.0);
}

std::optional<InputEvent> ConsoleReadEvent() {
  return gConsole->PollEvent();
}

bool ConsoleWaitForKey(double timeoutSeconds) {
  Present();
  return gConsole->WaitForKey(timeoutSeconds);
}

void Beep() {
  gConsole->Beep();
}
double MonotonicTime() {
  return gConsole->MonotonicSeconds();
}

void Pause(double seconds) {
  Present();
  gConsole->Sleep(seconds);
}

void Present() {
  if (gGivenBack) return;
  gConsole->Show(gScreen);
  gLastPresent = gConsole->MonotonicSeconds();
}

void PresentThrottled() {
  // The command-line commands write records with no screen at all.
  if (gGivenBack || gConsole == nullptr) return;
  double now = gConsole->MonotonicSeconds();
  if (gLastPresent < 0 || now - gLastPresent >= 0.05) Present();
}

void GiveBackTerminal() {
  if (gGivenBack) return;
  gGivenBack = true;
  gConsole->GiveBack();
}

void TakeBackTerminal() {
  if (!gGivenBack) return;
  gGivenBack = false;
  gConsole->TakeBack();
}

}  // namespace velm
