#pragma once
// Fixed-length text fields: assigning left-justifies and fills with spaces
// (a longer text is cut), reading back for display or comparison drops the
// trailing spaces. The bytes are kept exactly as stored.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace velm {

template <std::size_t N>
void Assign(char (&field)[N], std::string_view text) {
  std::size_t n = text.size() < N ? text.size() : N;
  std::memcpy(field, text.data(), n);
  std::memset(field + n, ' ', N - n);
}

// The whole field, trailing spaces included.
template <std::size_t N>
std::string Raw(const char (&field)[N]) {
  return std::string(field, N);
}

// The whole field as a view, trailing spaces included.
template <std::size_t N>
std::string_view RawField(const char (&field)[N]) {
  return std::string_view(field, N);
}

// The field without its trailing spaces.
template <std::size_t N>
std::string Text(const char (&field)[N]) {
  std::size_t n = N;
  while (n > 0 && field[n - 1] == ' ') --n;
  return std::string(field, n);
}

// The first `count` bytes of the field (the whole field when it is shorter)
// without their trailing spaces: a field cut to a column of a listing.
template <std::size_t N>
std::string Leading(const char (&field)[N], std::size_t count) {
  std::size_t n = count < N ? count : N;
  while (n > 0 && field[n - 1] == ' ') --n;
  return std::string(field, n);
}

}  // namespace velm
