#pragma once
// The text display and keyboard operations the program is written against,
// working on the screen memory and the installed console.
#include <cstdint>
#include <optional>
#include <source_location>
#include <string>

#include "platform/pc/Console.h"
#include "platform/pc/Screen.h"

namespace velm {

// The console every operation below uses. The caller keeps it alive.
void InstallConsole(Console* console);
Console& TheConsole();

// The screen memory itself (tests read it cell by cell).
ScreenMemory& Screen();
// Puts the screen memory back to its start state (blank, cursor 1,1, 7 on 0).
void ResetScreenMemory();

void Locate(int row, int col, std::source_location where = std::source_location::current());
void ShowCursor(bool on);
// Foreground 0-31 (16-31 blink), background 0-15 (8-15 taken as 0-7).
void SetColor(int fg, int bg);
void SetForeground(int fg);
std::uint8_t CurrentAttr();
void SetCurrentAttr(std::uint8_t attr);
void WriteText(const std::string& text);
void NewLine();
void ClearScreen();
std::uint8_t ReadCellChar(int row, int col,
                          std::source_location where = std::source_location::current());
std::uint8_t ReadCellAttr(int row, int col,
                          std::source_location where = std::source_location::current());
int CursorRow();
int CursorColumn();
ScreenImage ReadScreenImage();
void WriteScreenImage(const ScreenImage& image);

// Raw keyboard of the console: no hot-key traps (those live in the key reader).
bool ConsoleKeyWaiting();
std::optional<InputEvent> ConsoleReadEvent();
// Shows the screen, then blocks until an event waits or the timeout has passed.
bool ConsoleWaitForKey(double timeoutSeconds);

void Beep();
double MonotonicTime();  // for elapsed-time waits
void Pause(double seconds);

// Shows the screen memory now.
void Present();
// Shows the screen memory at a bounded rate, for long work with a spinner.
void PresentThrottled();

// The terminal as found at start: given back at the end, for the shell and
// for a fatal error; taken again after the shell.
void GiveBackTerminal();
void TakeBackTerminal();

}  // namespace velm
