/*
 * Turns the arguments into one CommandLine value by looking each word up in a small table, and
 * holds the help text. ParseCommandLine neither prints nor ends the program: its caller acts on
 * the action, the error text and the leftover words it gets back. Words are read once, from left
 * to right, and some options end the reading on the spot, so the order of the words can change the
 * result. UsageText takes the version from the shell's kVersion and the lines on export and import
 * from TransferUsage; the rest of its text is fixed.
 */
#include "shell/CommandLine.h"

#include "files/TransferCommand.h"
#include "shell/Shell.h"

namespace velm {

namespace {

// One row of the table. An option is matched as a whole word and in its exact case, so "--Help" or
// "-hV" finds no row and is reported as unknown.
struct Option {
  // The empty string has to be ruled out before the comparison: an empty argument would equal it
  // and be taken for --print-dir.
  const char* shortName;  // "" when there is none
  const char* longName;
  // Copied into the result as it stands. kUsageError has no row, since it comes from the test for
  // a leading dash.
  CommandLine::Action action;
  // True ends the reading at this word. False lets it go on, so a later word can still replace the
  // action.
  bool atOnce;  // the answer needs nothing else of the line
};

// --dir and -d are taken before (TakeCatalogueOptions), export and import
// too (IsTransferCommand).
constexpr Option kOptions[] = {
    {"-h", "--help", CommandLine::Action::kHelp, true},
    {"-V", "--version", CommandLine::Action::kVersion, true},
    {"", "--print-dir", CommandLine::Action::kPrintDirectory, false},
};

}  // namespace

// The result depends on what comes first. "--print-dir --help" gives kHelp, because the reading
// goes on and help then replaces the action; "--print-dir -x" gives kUsageError with "unknown
// option -x"; "--help -x" gives kHelp, as -x is never reached. An empty list gives kRun with no
// program words.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  for (const std::string& arg : args) {
    // Null means that no row matched. Otherwise it points into kOptions, which lasts for the whole
    // run, so the pointer stays good after the inner loop.
    const Option* option = nullptr;
    for (const Option& o : kOptions)
      if ((o.shortName[0] != '\0' && arg == o.shortName) || arg == o.longName) option = &o;
    if (option != nullptr) {
      // The first of help and version wins, as it did; an unknown option
      // after it is not looked at.
      line.action = option->action;
      // Only help and version leave here. After --print-dir the remaining words are still checked,
      // and program words among them are still gathered.
      if (option->atOnce) return line;
      continue;
    }
    // The table has to be searched first, since its options begin with a dash too. A lone "-"
    // fails the size test and is kept as a program word, and so is a word such as "/M".
    if (arg.size() > 1 && arg[0] == '-') {
      // Replaces an action set by an earlier --print-dir. Program words gathered up to here stay
      // in the result.
      line.action = CommandLine::Action::kUsageError;
      line.error = "unknown option " + arg;
      return line;
    }
    // The space goes in front of each word but the first: "/m" and "x" become "/m x". An empty
    // argument at the start leaves the string empty, so the next word gets no leading space.
    if (!line.programWords.empty()) line.programWords += ' ';
    // The word keeps the case it was typed in; it is StartUp that folds the case when it looks for
    // /M.
    line.programWords += arg;
  }
  return line;
}

std::string UsageText() {
  // Copied into a std::string so that + joins text. A literal and kVersion are both character
  // arrays, and two of those cannot be added.
  std::string v = kVersion;
  // Neighbouring literals are joined by the compiler, so + stands only around the version and
  // TransferUsage(). Defaults named in the text, such as 25 for ESCDELAY, are plain words here:
  // when the code that uses one changes, this text has to be changed by hand.
  return "Velmora (VELM) " + v +
         " - a catalogue of a music CD collection\n"
         "\n"
         "Usage: velm [--dir DIR] [/M]   the full-screen catalogue\n"
         "       velm --print-dir       the catalogue directory velm would use\n"
         "       velm -h, --help        this text\n"
         "       velm -V, --version     the version\n" +
         TransferUsage() +
         "\n"
         "Options:\n"
         "  -d, --dir DIR  the catalogue directory (created with mode 0700 when missing)\n"
         "  /M             monochrome colours on a colour terminal (any case, anywhere)\n"
         "A bad option is named on standard error with a pointer to this text; the\n"
         "status is then 2.\n"
         "Standard input and output must be a terminal for the full-screen catalogue.\n"
         "\n"
         "The catalogue directory holds the collection and is where velm runs: --dir,\n"
         "else $VELM_HOME; else the directory that holds velm when started there; else,\n"
         "when started through the PATH or by a path from another directory,\n"
         "$XDG_DATA_HOME/velmora or ~/.local/share/velmora. A copy with a VELM.DAT or\n"
         "VELM.CFG beside it, started by a path from another directory, refuses to run.\n"
         "\n"
         "Keys: arrows, Enter, Esc, Tab, Shift+Tab, Home, End, PgUp, PgDn, Ins, Del, F5\n"
         "  F1 sound on/off   F2 command shell (type EXIT, in any case, to return)\n"
         "  F10 about box     Esc on the main menu asks whether to end the program\n"
         "  F3 in the record form (Add, Edit) reads the CD in the drive: its CD-TEXT and\n"
         "  MusicBrainz's releases are offered in a list, Enter fills the form (nothing\n"
         "  is saved until you save), Esc leaves it; Esc also stops the reading\n"
         "  Space marks or clears the highlighted field in the Search set-up\n"
         "  Alt+1, Alt+2, Alt+3 and Alt+0 act as F1, F2, F3 and F10 where the terminal\n"
         "  keeps those keys for itself\n"
         "  Ctrl+C acts as Esc  Ctrl+L draws the screen again  Ctrl+Z suspends (fg resumes)\n"
         "  The keypad types its digits, point and operators; its Enter is Enter.\n"
         "  Names and the search phrase take the accented letters and the other letters\n"
         "  and signs of code page 437 (sharp s, ae, pound, yen, Greek; o with a stroke\n"
         "  as its phi, 237); a character it lacks is refused with a beep.\n"
         "  Paste is text, never keys: in the record form a line end moves on to the next\n"
         "  field, in other fields the paste stops at its first line end.\n"
         "Mouse: a click chooses an item of a menu or a disc of the pick list; the wheel\n"
         "  moves the highlight. While the mouse is on, Shift-drag selects text in most\n"
         "  terminals.\n"
         "While the terminal is smaller than 80 x 24 a notice stands in place of the\n"
         "screen, and keys are thrown away with a beep; at the start velm waits there\n"
         "for the terminal to grow (Esc ends it with status 0, Ctrl+C with 130).\n"
         "Search: a plain letter of the phrase finds that letter with any accent too\n"
         "(bjork finds Bjork with an o umlaut), and ae the ae ligature; a letter typed\n"
         "with an accent finds only itself, in either case.\n"
         "\n"
         "Environment:\n"
         "  VELM_HOME      the catalogue directory, when --dir is not given\n"
         "  XDG_DATA_HOME  the default catalogue directory is $XDG_DATA_HOME/velmora\n"
         "  VELM_DRIVE_A, VELM_DRIVE_B  directories that stand for diskette drives A:, B:\n"
         "  VELM_PRINTER   absolute path of a printer device or file, or a CUPS queue name\n"
         "                 (unset: the default CUPS queue); a file in an existing\n"
         "                 directory is made by the first listing, one under /dev never\n"
         "  VELM_COLORS    \"terminal\": the terminal's own sixteen colours instead of the\n"
         "                 PC palette on a 256-colour or direct-colour terminal\n"
         "  VELM_MOUSE     \"0\": no mouse, the terminal's own text selection as usual\n"
         "  VELM_ANIMATE   0: every window opens at once, without its growing frames\n"
         "                 (for slow links and screen readers)\n"
         "  NO_COLOR       when set and not empty, the monochrome display is used\n"
         "  ESCDELAY       milliseconds to tell Esc from a key sequence (default 25, and\n"
         "                 100 when SSH_CONNECTION or SSH_TTY is set)\n"
         "  SHELL          the shell that F2 starts (default /bin/sh), with VELM_SHELL=1\n"
         "  VELM_CDROM     the CD drive (/dev/sr0) or a disc image (.toc, .cue, .nrg)\n"
         "                 that F3 and import --disc read (unset: the default drive)\n"
         "  VELM_LOOKUP    0: no network request at all (the CD-TEXT and the cache only)\n"
         "  VELM_MUSICBRAINZ_URL  the MusicBrainz web service (https://musicbrainz.org)\n"
         "  XDG_CACHE_HOME  the lookup's answers are kept by disc ID in\n"
         "                 $XDG_CACHE_HOME/velmora (else ~/.cache/velmora)\n"
         "  LANG, LC_ALL, LC_CTYPE  a locale that is not UTF-8 gets line drawing and\n"
         "                 plain-ASCII stand-ins\n"
         "\n"
         "Files in the catalogue directory: VELM.DAT (the discs), VELM.CFG (settings),\n"
         "VELM.BAK (backup), other *.DAT data files chosen with File, .velm.lock (held\n"
         "while a Velmora runs there: a second one ends with status 1).\n"
         "Exit status: 0 after Quit, 1 after an error, 2 for a bad option, 128 + n after\n"
         "signal n.\n"
         "See velm(1).\n";
}

}  // namespace velm
