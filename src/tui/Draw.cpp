#include "tui/Draw.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "platform/pc/Video.h"
#include "tui/Text.h"

namespace velm {

namespace {

using Frame = std::array<unsigned char, 9>;

Frame StyleChars(FrameStyle style) {
  switch (style) {
    case FrameStyle::Single:
      return {218, 196, 191, 179, 32, 179, 192, 196, 217};
    case FrameStyle::Double:
      return {201, 205, 187, 186, 32, 186, 200, 205, 188};
    case FrameStyle::Solid:
      return {219, 223, 219, 219, 32, 219, 219, 220, 219};
    case FrameStyle::SingleGrid:
      return {218, 194, 191, 195, 197, 180, 192, 193, 217};
    case FrameStyle::DoubleGrid:
      return {201, 203, 187, 204, 206, 185, 200, 202, 188};
    default:
      return {32, 32, 32, 32, 32, 32, 32, 32, 32};
  }
}

std::string Line(unsigned char first, unsigned char middle, unsigned char last, int inside) {
  std::string s;
  s.reserve(inside + 2);
  s += static_cast<char>(first);
  s.append(inside, static_cast<char>(middle));
  s += static_cast<char>(last);
  return s;
}

// A window grows one frame a millisecond, and the whole growth of a large
// window is spread over 30 ms: the frames are seen in order, the wait is not.
constexpr double kFrameSeconds = 0.001;
constexpr double kAnimationSeconds = 0.030;

// Writes a cell's own character back, so only its colours change.
void Rewrite(int row, int col) {
  Locate(row, col);
  WriteText(std::string(1, static_cast<char>(ReadCellChar(row, col))));
}

}  // namespace

void PrintAt(int row, int col, const std::string& text, std::source_location where) {
  Locate(row, col, where);
  WriteText(text);
}

int CenterColumn(int length) {
  return 41 - RoundHalfEven(length, 2);
}

void CenterText(int row, const std::string& text, std::source_location where) {
  Locate(row, CenterColumn(static_cast<int>(text.size())), where);
  WriteText(text);
}

void ClearBlock(int top, int bottom, int left, int right) {
  std::string spaces(right - left + 1, ' ');
  for (int row = top; row <= bottom; ++row) PrintAt(row, left, spaces);
}

void DrawBox(int top, int bottom, int left, int right, FrameStyle style, Shadow shadow) {
  Frame f = StyleChars(style);
  int inside = right - left - 1;
  PrintAt(top, left, Line(f[0], f[1], f[2], inside));
  std::string middle = Line(f[3], f[4], f[5], inside);
  for (int row = top + 1; row <= bottom - 1; ++row) PrintAt(row, left, middle);
  PrintAt(bottom, left, Line(f[6], f[7], f[8], inside));
  if (shadow != Shadow::Cast) return;
  SetColor(8, 0);
  for (int row = top + 1; row <= bottom; ++row) {
    Rewrite(row, right + 1);
    if (right + 2 <= kScreenCols) Rewrite(row, right + 2);
  }
  for (int col = left + 2; col <= right + 1; ++col) Rewrite(bottom + 1, col);
  if (right + 2 <= kScreenCols) Rewrite(bottom + 1, right + 2);
  UseCellColors(top, left);
}

void UseCellColors(int row, int col) {
  std::uint8_t attr = ReadCellAttr(row, col);
  SetColor(attr & 0x0F, (attr >> 4) & 0x0F);
}

std::vector<BoxFrame> ExplodeFrames(int top, int bottom, int left, int right) {
  int cx = RoundHalfEven(left + right, 2);
  int cy = RoundHalfEven(top + bottom, 2);
  int w = cx - left;
  int h = cy - top;
  std::vector<BoxFrame> frames;
  if (w >= h) {
    int s = std::max(1, RoundHalfEven(w, std::max(h, 1)));
    int g = 1;
    for (int j = 1; j <= w; ++j) {
      if (j % s == 0 && g < h) ++g;
      frames.push_back({cy - g, cy + g, cx - j, cx + j});
    }
  } else {
    // Taller than wide: the rows lead and the columns follow, every frame
    // inside the final box.
    int s = std::max(1, RoundHalfEven(h, std::max(w, 1)));
    int g = 1;
    for (int j = 1; j <= h; ++j) {
      if (j % s == 0 && g < w) ++g;
      frames.push_back({cy - j, cy + j, cx - g, cx + g});
    }
  }
  // Keep every frame on the screen and inside the final box.
  for (auto& fr : frames) {
    fr.top = std::max(fr.top, top);
    fr.bottom = std::min(fr.bottom, bottom);
    fr.left = std::max(fr.left, left);
    fr.right = std::min(fr.right, right);
  }
  return frames;
}

bool WindowsAnimate() {
  const char* setting = std::getenv("VELM_ANIMATE");
  return setting == nullptr || std::string_view(setting) != "0";
}

void ExplodeWindow(int top, int bottom, int left, int right, FrameStyle style, Shadow shadow) {
  if (WindowsAnimate()) {
    const std::vector<BoxFrame> frames = ExplodeFrames(top, bottom, left, right);
    const double count = static_cast<double>(frames.size());
    const double total = std::min(kAnimationSeconds, kFrameSeconds * count);
    // Each frame is shown, then waits for its moment on one clock, so the
    // time spent drawing and sending the frames is part of the whole.
    const double start = MonotonicTime();
    for (std::size_t j = 0; j < frames.size(); ++j) {
      const BoxFrame& fr = frames[j];
      DrawBox(fr.top, fr.bottom, fr.left, fr.right, style, shadow);
      const double due = start + total * static_cast<double>(j + 1) / count;
      Pause(std::max(0.0, due - MonotonicTime()));
    }
  }
  DrawBox(top, bottom, left, right, style, shadow);
}

}  // namespace velm
