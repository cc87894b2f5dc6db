#pragma once
// The sort field and order as VELM.CFG keeps them (records 1 and 2).
#include <cstdint>

namespace velm {

struct SortSettings {
  std::uint8_t field = 0;  // 1 first name, 2 last name, 3 title, 4 category
  std::uint8_t order = 0;  // 1 ascending, 2 descending
  // Both set up: a stored byte outside these ranges names nothing.
  bool FieldValid() const { return field >= 1 && field <= 4; }
  bool OrderValid() const { return order >= 1 && order <= 2; }
  bool Valid() const { return FieldValid() && OrderValid(); }
};

// Opens VELM.CFG, reads records 1 and 2, closes it.
SortSettings ReadSortSettings();
// Opens VELM.CFG, writes the field (record 1) and the order (record 2) in one
// write, so a failure never leaves a new field with the old order, closes it.
void WriteSortSettings(const SortSettings& settings);

}  // namespace velm
