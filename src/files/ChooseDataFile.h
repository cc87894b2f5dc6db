#pragma once
// The File command: switch to another data file, or look at the *.DAT files
// of the current directory first.
#include <string>
#include <vector>

namespace velm {

void ChooseDataFile();
// The list of the *.DAT files, scrolled with the arrow keys until Esc.
void ShowDataFiles();

// The data file name an entry of the File command gives: upper-cased, spaces
// around it removed, cut at its first point and to 8 characters, ".DAT"
// added. "" when nothing is left before the point.
std::string DataFileNameFor(const std::string& entry);

// True when every character of the entry is one the File command takes for a
// file name, and none is a path separator: a name in the current directory.
bool IsDataFileEntry(const std::string& entry);

// The names ShowDataFiles lists: the ordinary files whose names end in .DAT
// in any case, upper-cased, sorted.
std::vector<std::string> DataFileList();

}  // namespace velm
