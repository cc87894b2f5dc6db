#pragma once
// The offer to copy a changed data file to its .BAK file, made when the
// program ends and before it switches data files.
#include <string>

namespace velm {

// The data file's name up to and including its first point, then "BAK".
std::string BackupName();

// Offers the backup when the data file changed since the last offer.
void BackupDataFile();

}  // namespace velm
