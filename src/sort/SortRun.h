#pragma once
// The sort run: the confirmation, and the sort of the data file by the
// stored sort field and order.
#include <cstdint>
#include <string>

namespace velm {

// Asks whether to rearrange the data file and sorts it by the field and order
// stored in VELM.CFG. Called by the Sort menu once the file was found
// non-empty and writable.
void ConfirmSort();

// Sorts the data file by field (1 first name, 2 last name, 3 title,
// 4 category) and order (1 ascending, 2 descending), with the spinner on the
// bottom line of the sort window. The records end where the exchange sort of
// the file puts them; the file is replaced by the sorted copy in one step.
void SortDataFile(std::uint8_t field, std::uint8_t order);

// The spinner text after the given number of comparisons of that sort.
std::string SpinnerText(std::int64_t comparisons);

}  // namespace velm
