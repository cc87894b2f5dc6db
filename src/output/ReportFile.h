#pragma once
// The listing of the whole collection as the text file REPORT.DAT on a
// diskette, in a directory the user names.
#include <string>

#include "records/Record.h"

namespace velm {

// Asks for the diskette drive and the directory, makes the directory on
// request, asks before an existing REPORT.DAT is replaced, and writes one
// line per record. The program's drive and directory are current again on
// every way out.
void WriteReportFile();

// Creates every missing directory of an absolute path (one that begins with
// a backslash) on the current drive, from the top level down.
void MakePath(const std::string& path);

// The characters a destination path may hold: 32 to 126 without
// < > , ? / | : ; = + - ( ) and the double quote.
std::string PathCharacters();

// The report line of a record: the first 18 characters of each name
// (trailing spaces removed) with a space between, full stops up to 40
// characters, then the first 39 characters of the title from column 41.
std::string ReportLine(const CdRecord& rec);

}  // namespace velm
