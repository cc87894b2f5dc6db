#pragma once
// The catalogue as one self-contained web page: every disc in file order in
// a table, the tracks folded under each disc, a search box that filters as
// one types, sorting by a column's heading, the counts by category, and a
// print style sheet. Nothing outside the page is ever loaded: its
// Content-Security-Policy allows its own inline script and style alone.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "records/Record.h"

namespace velm {

// Writes the page; `title` (UTF-8) names the catalogue in its heading.
void ExportHtml(const std::vector<CdRecord>& records, const std::string& title, std::ostream& out);

// What is wrong with a page title given on the command line ("" when
// nothing): it must be UTF-8 without control characters.
std::string PageTitleProblem(std::string_view title);

// How many discs the page holds as table rows before its script runs; the
// script adds the others in chunks as the table is scrolled.
constexpr std::size_t kHtmlFirstRows = 100;

}  // namespace velm
