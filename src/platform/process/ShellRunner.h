#pragma once
// Runs the user's shell ($SHELL, else /bin/sh) interactively in a host
// directory and waits for it to end. The terminal must be given back first.
#include <string>

namespace velm {

// Returns 0 once the shell has ended, or the errno of a failed fork (no
// shell ran). While the shell runs, Ctrl+C, Ctrl+\ and Ctrl+Z are the
// shell's; afterwards the terminal's foreground is our process group again.
int RunUserShell(const std::string& hostDirectory);

// A word quoted for sh: in single quotes, a quote in it as '\''.
std::string ShellQuoted(const std::string& word);

}  // namespace velm
