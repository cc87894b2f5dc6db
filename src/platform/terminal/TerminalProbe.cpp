/*
 * Answers questions about the terminal from the environment, the kernel, the locale and terminfo.
 * Two of the terminfo queries load an entry of their own and then put the current one back.
 * CursesTerminfoString instead reads whichever entry is current, so curses must have started
 * first.
 */
#include "platform/terminal/TerminalProbe.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace velm {

bool NoColorRequested() {
  const char* v = std::getenv("NO_COLOR");
  return v != nullptr && v[0] != '\0';
}

bool TerminalPaletteRequested() {
  const char* v = std::getenv("VELM_COLORS");
  return v != nullptr && std::strcmp(v, "terminal") == 0;
}

// Only the exact value "0" turns the mouse off; unset, empty or "00" leaves it on.
bool MouseWanted() {
  const char* v = std::getenv("VELM_MOUSE");
  return v == nullptr || std::strcmp(v, "0") != 0;
}

std::optional<TerminalSize> KernelTerminalSize(int fd) {
  struct winsize ws {};
  // A size of zero means the kernel was never told one, so it counts as unknown.
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return std::nullopt;
  return TerminalSize{ws.ws_row, ws.ws_col};
}

TerminalSize TerminalSizeFromEnvironment() {
  TerminalSize size;
  const char* lines = std::getenv("LINES");
  const char* columns = std::getenv("COLUMNS");
  if (lines && std::atoi(lines) > 0) size.rows = std::atoi(lines);
  if (columns && std::atoi(columns) > 0) size.cols = std::atoi(columns);
  return size;
}

// With output processing off, as in raw mode, a bare newline would not return to the first column.
std::string_view LineEnd() {
  struct termios t {};
  if (tcgetattr(STDOUT_FILENO, &t) != 0) return "\n";
  if ((t.c_oflag & OPOST) && (t.c_oflag & ONLCR)) return "\n";
  return "\r\n";
}

bool LocaleIsUtf8() {
  // Changes the character type locale of the whole process; without it nl_langinfo would describe
  // the "C" locale.
  std::setlocale(LC_CTYPE, "");
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

}  // namespace velm

// The terminfo queries sit apart: term.h defines a macro for every capability name.
#include <term.h>

#include <utility>

#include "platform/terminal/Curses.h"

namespace velm {

int TerminfoColors() {
  TERMINAL* saved = cur_term;
  int err = 0;
  int colors = 0;
  // Passing &err makes setupterm return on failure; with a null pointer it would print a message
  // and exit.
  if (setupterm(nullptr, STDOUT_FILENO, &err) == OK) {
    colors = tigetnum("colors");
    del_curterm(cur_term);
  }
  set_curterm(saved);
  return colors < 0 ? 0 : colors;
}

bool TerminfoPlacesCursor() {
  TERMINAL* saved = cur_term;
  int err = 0;
  bool places = false;
  if (setupterm(nullptr, STDOUT_FILENO, &err) == OK) {
    const char* cup = tigetstr("cup");
    places = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
    del_curterm(cur_term);
  }
  set_curterm(saved);
  return places;
}

namespace {

std::string gTerminfoText;  // what CollectTerminfoText was given

int CollectTerminfoText(int ch) {
  gTerminfoText += static_cast<char>(ch);
  return ch;
}

}  // namespace

std::string CursesTerminfoString(const char* name) {
  const char* text = tigetstr(name);
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return {};
  gTerminfoText.clear();
  // tputs resolves padding marks such as $<5>, and its callback takes no context, hence the global
  // buffer.
  tputs(text, 1, CollectTerminfoText);
  return std::exchange(gTerminfoText, {});
}

}  // namespace velm
