/*
 * Runs a program under forkpty and plays what it writes on a model of a terminal screen. Pump
 * moves bytes from the master into both the raw log and PtyScreen::Feed, a byte-driven parser that
 * hands complete sequences to Escape or Csi and printable characters to Put. These change one
 * shared grid of characters and looks through a common cursor, pen and scroll region. Output is
 * taken in only while Pump runs, directly or from Send and the waiting calls, so the screen is as
 * old as the last of them. Once the exit is recorded the process has been reaped, and its pid is
 * not used again.
 */
#include "support/Pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>

extern char** environ;

namespace velm::test {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Encodes one code point by size: U+00E9 becomes C3 A9 (0xE9 >> 6 is 3, the low six bits are
// 0x29), and U+2500 becomes E2 94 80.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The numbers of a CSI sequence ("?1049" gives {1049}); missing ones are 0.
std::vector<int> Numbers(const std::string& params) {
  // An empty field counts as 0, so "5;;7" gives {5, 0, 7}, but an empty string gives an empty
  // vector, which callers have to allow for.
  std::vector<int> out;
  std::string p;
  std::stringstream in(params);
  while (std::getline(in, p, ';')) {
    p.erase(std::remove_if(p.begin(), p.end(), [](char c) { return c < '0' || c > '9'; }), p.end());
    out.push_back(p.empty() ? 0 : std::atoi(p.c_str()));
  }
  return out;
}

}  // namespace

// Characters and looks are two parallel arrays stored row by row: with 80 columns, row 2, column 5
// is index 165 in both. The scroll region starts as the whole screen, with bottom_ inclusive.
PtyScreen::PtyScreen(int rows, int cols)
    : rows_(rows),
      cols_(cols),
      cells_(static_cast<std::size_t>(rows * cols), U' '),
      looks_(static_cast<std::size_t>(rows * cols), 0),
      bottom_(rows - 1) {}

// The pen as one number: foreground in bits 0-8 (256: the terminal's own),
// background in bits 9-17, then bold, blink and reverse.
void PtyScreen::Sgr() {
  std::vector<int> p = Numbers(params_);
  // A sequence without parameters means the same as 0, a full reset.
  if (p.empty()) p.push_back(0);
  std::uint32_t fg = pen_ & 0x1FF, bg = (pen_ >> 9) & 0x1FF, flags = pen_ >> 18;
  // A pen of 0 is the state before the first colour sequence. Unpacked as it stands it would read
  // as colour 0 on colour 0, so both become the terminal's own.
  if (pen_ == 0) fg = bg = 256;
  for (std::size_t i = 0; i < p.size(); ++i) {
    int n = p[i];
    if (n == 0) {
      fg = bg = 256;
      flags = 0;
    } else if (n == 1) {
      flags |= 1;
    } else if (n == 5) {
      flags |= 2;
    } else if (n == 7) {
      flags |= 4;
    } else if (n == 22) {
      flags &= ~1u;
    } else if (n == 25) {
      flags &= ~2u;
    } else if (n == 27) {
      flags &= ~4u;
    } else if (n >= 30 && n <= 37) {
      fg = static_cast<std::uint32_t>(n - 30);
    } else if (n == 39) {
      fg = 256;
    } else if (n >= 40 && n <= 47) {
      bg = static_cast<std::uint32_t>(n - 40);
    } else if (n == 49) {
      bg = 256;
    } else if (n >= 90 && n <= 97) {
      // The bright colours follow the eight plain ones: 91 gives 9.
      fg = static_cast<std::uint32_t>(n - 90 + 8);
    } else if (n >= 100 && n <= 107) {
      bg = static_cast<std::uint32_t>(n - 100 + 8);
    } else if ((n == 38 || n == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (n == 38 ? fg : bg) = static_cast<std::uint32_t>(p[i + 2] & 0xFF);
      // Steps over the two numbers just used. In "38;5;208" the 5 would otherwise be taken as
      // blink.
      i += 2;
    }
  }
  // Bold red on the terminal's own background ("1;31") packs as 1 + (256 << 9) + (1 << 18) =
  // 393217.
  pen_ = fg | (bg << 9) | (flags << 18);
}

// Copies a cell with its look and leaves the source as it was, so the shifting code must blank
// what it vacates and must choose an order that reads each cell before overwriting it.
void PtyScreen::Move(int fromRow, int fromCol, int toRow, int toCol) {
  Cell(toRow, toCol) = Cell(fromRow, fromCol);
  looks_[static_cast<std::size_t>(toRow * cols_ + toCol)] =
      looks_[static_cast<std::size_t>(fromRow * cols_ + fromCol)];
}

// Erased cells take the current pen, so an erase under a coloured background leaves that colour.
// The column limits are clipped here, which lets callers pass an end beyond the edge; the row is
// not checked.
void PtyScreen::ClearRow(int r, int from, int to) {
  for (int c = std::max(0, from); c < std::min(cols_, to); ++c) {
    Cell(r, c) = U' ';
    looks_[static_cast<std::size_t>(r * cols_ + c)] = pen_;
  }
}

// Goes from the top down, so each row is read before it is overwritten; ScrollDown needs the
// opposite order. Rows outside top..bottom stay put, and an n larger than the region merely leaves
// it blank.
void PtyScreen::ScrollUp(int top, int bottom, int n) {
  for (int k = 0; k < n; ++k) {
    for (int r = top; r < bottom; ++r)
      for (int c = 0; c < cols_; ++c) Move(r + 1, c, r, c);
    ClearRow(bottom, 0, cols_);
  }
}

void PtyScreen::ScrollDown(int top, int bottom, int n) {
  for (int k = 0; k < n; ++k) {
    for (int r = bottom; r > top; --r)
      for (int c = 0; c < cols_; ++c) Move(r - 1, c, r, c);
    ClearRow(top, 0, cols_);
  }
}

// Only the bottom row of the scroll region scrolls. A cursor below the region moves down to the
// last screen row and then stays there. The column does not change.
void PtyScreen::LineFeed() {
  if (row_ == bottom_) {
    ScrollUp(top_, bottom_, 1);
  } else if (row_ < rows_ - 1) {
    ++row_;
  }
}

void PtyScreen::Put(char32_t ch) {
  // The wrap is delayed: on 80 columns the 80th character stays at column 79 and only the 81st
  // moves to the next row. Wrapping at once would scroll the screen whenever its bottom right cell
  // was filled.
  if (wrapPending_) {
    col_ = 0;
    LineFeed();
    wrapPending_ = false;
  }
  Cell(row_, col_) = ch;
  looks_[static_cast<std::size_t>(row_ * cols_ + col_)] = pen_;
  // Kept for the repeat sequence (CSI b), which carries a count but no character.
  last_ = ch;
  if (col_ == cols_ - 1) {
    wrapPending_ = true;
  } else {
    ++col_;
  }
}

void PtyScreen::Escape(char final) {
  switch (final) {
    case '7':
      // The saved position is a single slot, shared with the switch to and from the alternate
      // screen in Csi.
      savedRow_ = row_;
      savedCol_ = col_;
      break;
    case '8':
      row_ = savedRow_;
      col_ = savedCol_;
      wrapPending_ = false;
      break;
    case 'D':
      LineFeed();
      break;
    case 'E':
      col_ = 0;
      LineFeed();
      break;
    case 'M':
      // The mirror of LineFeed: at the top of the region the content moves down instead of the
      // cursor going up.
      if (row_ == top_) {
        ScrollDown(top_, bottom_, 1);
      } else if (row_ > 0) {
        --row_;
      }
      break;
    case 'c':
      std::fill(cells_.begin(), cells_.end(), U' ');
      std::fill(looks_.begin(), looks_.end(), 0);
      pen_ = 0;
      row_ = col_ = 0;
      top_ = 0;
      bottom_ = rows_ - 1;
      wrapPending_ = false;
      break;
    default:
      break;  // keypad modes and the like change nothing on the screen
  }
}

// Carries out one complete sequence, whose parameters Feed has gathered in params_. Coordinates
// arrive counted from 1 and are stored from 0: "5;10H" puts the cursor at row 4, column 9.
void PtyScreen::Csi(char final) {
  const bool priv = !params_.empty() && params_[0] == '?';
  std::vector<int> p = Numbers(params_);
  auto arg = [&](std::size_t i, int fallback) {
    // A missing parameter and an explicit 0 both give the fallback, so "CSI A" and "CSI 0A" each
    // move up one row.
    return i < p.size() && p[i] != 0 ? p[i] : fallback;
  };
  // Keeps the cursor inside the grid, since Cell does no bounds check, and drops a delayed wrap,
  // because the next character belongs at the new position.
  auto clampCursor = [&] {
    row_ = std::clamp(row_, 0, rows_ - 1);
    col_ = std::clamp(col_, 0, cols_ - 1);
    wrapPending_ = false;
  };
  // Private sequences end in this block, so that one with a final letter used below is not
  // mistaken for the public command.
  if (priv) {
    if (final == 'h' || final == 'l') {
      for (int mode : p) {
        if (mode != 1049 && mode != 47 && mode != 1047) continue;
        bool on = final == 'h';
        if (on) {
          savedRow_ = row_;
          savedCol_ = col_;
          std::fill(cells_.begin(), cells_.end(), U' ');
        } else {
          // The normal screen is not kept: what it showed does not matter here.
          std::fill(cells_.begin(), cells_.end(), U' ');
          row_ = savedRow_;
          col_ = savedCol_;
        }
        alternate_ = on;
      }
    }
    return;
  }
  switch (final) {
    case 'H':
    case 'f':
      row_ = arg(0, 1) - 1;
      col_ = arg(1, 1) - 1;
      clampCursor();
      break;
    case 'A':
      row_ -= arg(0, 1);
      clampCursor();
      break;
    case 'B':
      row_ += arg(0, 1);
      clampCursor();
      break;
    case 'C':
      col_ += arg(0, 1);
      clampCursor();
      break;
    case 'D':
      col_ -= arg(0, 1);
      clampCursor();
      break;
    case 'G':
    case '`':
      col_ = arg(0, 1) - 1;
      clampCursor();
      break;
    case 'd':
      row_ = arg(0, 1) - 1;
      clampCursor();
      break;
    case 'J': {
      int mode = p.empty() ? 0 : p[0];
      if (mode == 0) {
        ClearRow(row_, col_, cols_);
        for (int r = row_ + 1; r < rows_; ++r) ClearRow(r, 0, cols_);
      } else if (mode == 1) {
        for (int r = 0; r < row_; ++r) ClearRow(r, 0, cols_);
        // The cell under the cursor is erased too, hence the + 1 for the exclusive end.
        ClearRow(row_, 0, col_ + 1);
      } else {
        std::fill(cells_.begin(), cells_.end(), U' ');
      }
      break;
    }
    case 'K': {
      int mode = p.empty() ? 0 : p[0];
      if (mode == 0) ClearRow(row_, col_, cols_);
      if (mode == 1) ClearRow(row_, 0, col_ + 1);
      if (mode == 2) ClearRow(row_, 0, cols_);
      break;
    }
    case 'X':
      ClearRow(row_, col_, col_ + arg(0, 1));
      break;
    case 'b':
      // Goes through Put, so repeated characters wrap and scroll just as typed ones do.
      for (int k = arg(0, 1); k > 0; --k) Put(last_);
      break;
    case 'P': {
      // Limits the count to the cells left in the row: at column 78 of 80, deleting 5 deletes 2.
      // The copy runs left to right because the sources lie to the right.
      int n = std::min(arg(0, 1), cols_ - col_);
      for (int c = col_; c < cols_; ++c) {
        if (c + n < cols_) {
          Move(row_, c + n, row_, c);
        } else {
          ClearRow(row_, c, c + 1);
        }
      }
      break;
    }
    case '@': {
      int n = std::min(arg(0, 1), cols_ - col_);
      // Runs from the right edge so that sources are read before being overwritten. Inserting 3 at
      // column 10 of 80 moves 76 to 79 and ends by blanking 10 to 12.
      for (int c = cols_ - 1; c >= col_; --c) {
        if (c - n >= col_) {
          Move(row_, c - n, row_, c);
        } else {
          ClearRow(row_, c, c + 1);
        }
      }
      break;
    }
    case 'L':
      // Inserting lines is a scroll of the part from the cursor row to the region's bottom;
      // outside the region it does nothing.
      if (row_ >= top_ && row_ <= bottom_) ScrollDown(row_, bottom_, arg(0, 1));
      break;
    case 'M':
      if (row_ >= top_ && row_ <= bottom_) ScrollUp(row_, bottom_, arg(0, 1));
      break;
    case 'S':
      ScrollUp(top_, bottom_, arg(0, 1));
      break;
    case 'T':
      ScrollDown(top_, bottom_, arg(0, 1));
      break;
    case 'm':
      Sgr();
      break;
    case 'r':
      // "5;20r" gives rows 4 to 19, both inclusive. The bottom is clamped to no less than the top,
      // and the cursor goes home.
      top_ = std::clamp(arg(0, 1) - 1, 0, rows_ - 1);
      bottom_ = std::clamp(arg(1, rows_) - 1, top_, rows_ - 1);
      row_ = col_ = 0;
      wrapPending_ = false;
      break;
    default:
      break;  // colours, modes and reports leave the characters alone
  }
}

// All parser state lives in members, so a read may cut an escape sequence or a UTF-8 character
// anywhere and the next call goes on from there.
void PtyScreen::Feed(const std::string& bytes) {
  for (char byte : bytes) {
    auto b = static_cast<unsigned char>(byte);
    switch (state_) {
      case State::kEscape:
        if (b == '[') {
          state_ = State::kCsi;
          params_.clear();
        } else if (b == ']') {
          state_ = State::kOsc;
        } else if (b == '(' || b == ')' || b == '*' || b == '+') {
          state_ = State::kCharset;
        } else {
          state_ = State::kGround;
          Escape(static_cast<char>(b));
        }
        continue;
      case State::kCsi:
        // Bytes from 0x40 to 0x7E end the sequence; others, digits, semicolons and '?' among them,
        // are collected.
        if (b >= 0x40 && b <= 0x7E) {
          state_ = State::kGround;
          Csi(static_cast<char>(b));
        } else {
          params_ += static_cast<char>(b);
        }
        continue;
      case State::kOsc:
        // A title or similar string is dropped. It ends at BEL, or at ESC and the one byte after
        // it.
        if (b == 0x07) state_ = State::kGround;
        if (b == 0x1B) state_ = State::kOscEscape;
        continue;
      case State::kOscEscape:
        state_ = State::kGround;
        continue;
      case State::kCharset:
        state_ = State::kGround;
        continue;
      case State::kGround:
        break;
    }
    if (utf8Left_ > 0) {
      if ((b & 0xC0) == 0x80) {
        utf8_ += static_cast<char>(b);
        if (--utf8Left_ == 0) {
          auto lead = static_cast<unsigned char>(utf8_[0]);
          // Strips the length marker from the lead byte, then adds six bits per following byte: E2
          // 94 80 goes from 2 to 0x94 to 0x2500.
          char32_t c = lead >= 0xF0 ? lead & 0x07 : lead >= 0xE0 ? lead & 0x0F : lead & 0x1F;
          for (std::size_t i = 1; i < utf8_.size(); ++i)
            c = (c << 6) | (static_cast<unsigned char>(utf8_[i]) & 0x3F);
          Put(c);
        }
        continue;
      }
      // The character was cut short: show '?' for it, then treat this byte in its own right below,
      // so an ESC here still opens a sequence.
      utf8Left_ = 0;
      Put(U'?');
    }
    if (b == 0x1B) {
      state_ = State::kEscape;
    } else if (b == '\r') {
      col_ = 0;
      wrapPending_ = false;
    } else if (b == '\n' || b == 0x0B || b == 0x0C) {
      LineFeed();
      wrapPending_ = false;
    } else if (b == '\b') {
      if (col_ > 0) --col_;
      wrapPending_ = false;
    } else if (b == '\t') {
      // Moves to the next multiple of 8 without writing cells: column 3 goes to 8, and the last
      // column is the limit.
      col_ = std::min(cols_ - 1, (col_ / 8 + 1) * 8);
    } else if (b < 0x20 || b == 0x7F) {
      // bell, shift in and out: nothing to show
    } else if (b < 0x80) {
      Put(b);
    } else {
      utf8_ = std::string(1, static_cast<char>(b));
      utf8Left_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    }
  }
}

std::string PtyScreen::Row(int r) const {
  std::string out;
  for (int c = 0; c < cols_; ++c) AppendUtf8(out, cells_[static_cast<std::size_t>(r * cols_ + c)]);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Searches row by row, so text that runs over a row's end is not found, nor are blanks that Row
// has trimmed.
std::pair<int, int> PtyScreen::Find(const std::string& utf8) const {
  for (int r = 0; r < rows_; ++r) {
    std::string row = Row(r);
    std::size_t at = row.find(utf8);
    if (at == std::string::npos) continue;
    int col = 0;
    // Turns the byte offset into cells by skipping continuation bytes: a match at byte 3 after "é
    // " is at column 2.
    for (std::size_t i = 0; i < at; ++i)
      if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) ++col;
    return {r, col};
  }
  return {-1, -1};
}

bool PtyScreen::Has(const std::string& utf8) const {
  for (int r = 0; r < rows_; ++r)
    if (Row(r).find(utf8) != std::string::npos) return true;
  return false;
}

std::string PtyScreen::Dump() const {
  std::string out;
  for (int r = 0; r < rows_; ++r) out += Row(r) + "\n";
  return out;
}

PtyProgram::PtyProgram(const std::vector<std::string>& argv, PtyOptions options)
    : screen_(options.rows, options.cols) {
  // Everything the child needs is made before the fork: after it only
  // async-signal-safe calls are made.
  std::vector<std::string> env;
  auto overridden = [&](const std::string& entry) {
    std::string key = entry.substr(0, entry.find('='));
    // LINES and COLUMNS would make curses ignore the window size set below, and an inherited LC_
    // variable would win over LANG.
    if (key == "TERM" || key == "LANG" || key == "LINES" || key == "COLUMNS" ||
        key.rfind("LC_", 0) == 0)
      return true;
    return std::any_of(options.env.begin(), options.env.end(),
                       [&](const auto& kv) { return kv.first == key; });
  };
  for (char** e = environ; *e != nullptr; ++e)
    if (!overridden(*e)) env.emplace_back(*e);
  env.push_back("TERM=" + options.term);
  env.push_back("LANG=C.UTF-8");
  for (const auto& [key, value] : options.env) env.push_back(key + "=" + value);
  std::vector<char*> envp;
  // These pointers refer to the strings inside env, so env must not grow or change from here on;
  // the same holds for args.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (std::string& a : args) argp.push_back(a.data());
  argp.push_back(nullptr);
  std::string dir = options.directory;

  struct winsize ws {};
  ws.ws_row = static_cast<unsigned short>(options.rows);
  ws.ws_col = static_cast<unsigned short>(options.cols);
  pid_t pid = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid < 0) {
    master_ = -1;
    return;
  }
  if (pid == 0) {
    // Failures in the child show only as exit status 126 (directory) or 127 (exec), since
    // Started() is already true by then. _exit keeps the child from running the parent's exit
    // handlers or flushing its copied buffers.
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    execve(argp[0], argp.data(), envp.data());
    _exit(127);
  }
  pid_ = pid;
  // Pump reads until nothing is left, and would hang on the last read if the master could block.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Programs started later must not inherit the master: a copy held open there would keep HangUp
  // from closing the terminal.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
}

PtyProgram::~PtyProgram() {
  // A recorded exit means the pid is already reaped and may belong to another process, so it must
  // not be killed.
  if (pid_ > 0 && !exit_) {
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (master_ >= 0) close(master_);
}

void PtyProgram::Send(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size() && master_ >= 0) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        // The terminal's input is full. Reading output here lets a program that is itself blocked
        // on writing go on and take its input.
        Pump(0.01);
        continue;
      }
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

void PtyProgram::Pump(double seconds) {
  if (master_ < 0) return;
  pollfd fd{master_, POLLIN, 0};
  // The wait covers the first byte only; the loop then takes what is there without waiting.
  int r = poll(&fd, 1, static_cast<int>(seconds * 1000));
  if (r <= 0) return;
  char buf[65536];
  for (;;) {
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) {
      // EIO: the program has closed its side; EAGAIN: nothing more for now.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EIO) {
        // Nothing more will come; do not spin on a readable, empty master.
        if (seconds > 0) usleep(static_cast<useconds_t>(std::min(seconds, 0.01) * 1e6));
      }
      return;
    }
    std::string chunk(buf, static_cast<std::size_t>(n));
    output_ += chunk;
    screen_.Feed(chunk);
  }
}

bool PtyProgram::WaitForText(const std::string& text, double timeoutSeconds) {
  auto start = Clock::now();
  while (!screen_.Has(text)) {
    // The time is checked after the screen, so text already shown succeeds even with a timeout of
    // 0.
    if (SecondsSince(start) > timeoutSeconds) return false;
    Pump(0.02);
  }
  return true;
}

bool PtyProgram::WaitForTextGone(const std::string& text, double timeoutSeconds) {
  auto start = Clock::now();
  while (screen_.Has(text)) {
    if (SecondsSince(start) > timeoutSeconds) return false;
    Pump(0.02);
  }
  return true;
}

bool PtyProgram::Signal(int sig) {
  if (pid_ <= 0 || exit_) return false;
  // An ended program not yet reaped is seen without reaping it.
  siginfo_t info{};
  // WNOWAIT leaves the exit status for WaitForExit. With WNOHANG a running program also returns 0,
  // so si_pid, zeroed beforehand, tells the cases apart.
  if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
      info.si_pid == pid_)
    return false;
  return kill(pid_, sig) == 0;
}

bool PtyProgram::SignalWhileRunning(int sig) {
  if (pid_ <= 0 || exit_) return false;
  if (kill(pid_, SIGSTOP) != 0) return false;
  // A process that has begun its exit ignores SIGSTOP and ends; one that
  // stops was in its own code, and the signal sent now is handled there.
  auto start = Clock::now();
  for (;;) {
    // The end is seen without reaping; the stop is taken, so that a later
    // call does not see this one's.
    siginfo_t ended{};
    if (waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        ended.si_pid == pid_)
      return false;
    siginfo_t stopped{};
    if (waitid(P_PID, static_cast<id_t>(pid_), &stopped, WSTOPPED | WNOHANG) == 0 &&
        stopped.si_pid == pid_) {
      // Sent while the program is stopped, so a signal it handles stays pending until SIGCONT lets
      // it run.
      const bool sent = kill(pid_, sig) == 0;
      kill(pid_, SIGCONT);
      return sent;
    }
    if (SecondsSince(start) > 10) {
      // Gives up without leaving the program frozen.
      kill(pid_, SIGCONT);
      return false;
    }
    usleep(500);
  }
}

void PtyProgram::HangUp() {
  if (master_ >= 0) close(master_);
  // With -1 here Send, Pump and LineMode do nothing more, while the output and screen read so far
  // remain.
  master_ = -1;
}

std::optional<PtyExit> PtyProgram::WaitForExit(double timeoutSeconds) {
  // The status can be collected only once, so later calls answer from the stored result.
  if (exit_) return exit_;
  if (pid_ <= 0) return std::nullopt;
  auto start = Clock::now();
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      PtyExit e;
      e.exited = WIFEXITED(status);
      e.status = e.exited ? WEXITSTATUS(status) : -1;
      e.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      exit_ = e;
      Pump(0);  // what was written before the end
      return exit_;
    }
    if (SecondsSince(start) > timeoutSeconds) return std::nullopt;
    // Reading while waiting matters: a program blocked on a full terminal would never reach its
    // end.
    Pump(0.01);
  }
}

bool PtyProgram::LineMode() const {
  struct termios t {};
  // After HangUp there is no terminal to ask, and the answer is false.
  if (master_ < 0 || tcgetattr(master_, &t) != 0) return false;
  return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

// Escape and control bytes become text, so ESC [ 0 m CR reads "\e[0m\x0d"; bytes from 0x80 up pass
// unchanged, keeping UTF-8 readable.
std::string VisibleBytes(const std::string& bytes) {
  std::string out;
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    if (b == 0x1B) {
      out += "\\e";
    } else if (b < 0x20 || b == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace velm::test
