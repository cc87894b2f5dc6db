#pragma once
// The Sort command: start the sort, set up the sort field and order, show
// the stored choice.
namespace velm {

void SortMenu();

}  // namespace velm
