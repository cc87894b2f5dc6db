#pragma once
// The colour roles of the program's windows and texts: each role has its
// colours on a colour display and, for some, its own colours on a monochrome
// one. A role without monochrome colours leaves the current colours as they
// are there, so a monochrome screen keeps its plain light grey on black.
#include <cstdint>
#include <optional>

namespace velm {

struct ColorPair {
  int fg, bg;  // foreground 0-31 (16-31 blink), background 0-15
};

enum class Role : int {
  Plain,       // light grey on black: the printing and search-count windows, a menu's bar
  Light,       // black on light grey: the file list, the status line, light menus
  Panel,       // white on magenta: working windows, prompts and their menus
  PanelNote,   // yellow on magenta: notes on a panel, the backup overwrite warning
  Alert,       // white on red: alerts, the backup question
  Warning,     // yellow on red: warnings that ask or wait
  Question,    // yellow on blue: questions, the sort settings' heading
  Info,        // white on blue: the report's prompts and progress, the sort settings
  Confirm,     // white on green: the save question
  Notice,      // black on cyan: the no-criteria alert
  NoticeKey,   // white on cyan: its key line
  About,       // light grey on blue: the about box
  MenuBar,     // white on black: the highlight of a coloured menu
  MainMenu,    // yellow on brown: the main menu's items
  HelpBox,     // white on green: the main menu's help box
  HelpText,    // black: the help text on the help box (foreground only)
  Welcome,     // white on red: the welcome screen
  WelcomeBar,  // red on light grey, monochrome black on light grey: its title bar
  WelcomeKey,  // yellow on red, monochrome light grey on black: its key line
  Backdrop,    // white on cyan: the grid behind the main screen
  TitleBox,    // white on blue: the title box of the main screen
  FormLabel,   // cyan on blue, monochrome light grey on black: the record form's labels
  FormBand,    // blue on cyan, monochrome light grey on black: the form's track titles band
  FormTitle,   // white on blue: the form's title
  DeleteKey,   // blinking white on blue: the key that deletes
  PickLine,    // white on magenta, monochrome light grey on black: a pick list line
  PickBar,     // white on black, monochrome black on light grey: the picked line
  PickStatus,  // magenta on light grey, monochrome black on light grey: its status
  Screen,      // light grey on black on both displays: the screen cleared or given back,
               // the backup's progress note
  FormField,   // black on light grey on both displays: the texts in the record form
};

struct RoleColors {
  ColorPair color;
  std::optional<ColorPair> mono;  // none: the current colours stay
};

const RoleColors& ColorsOf(Role role);

// Makes the role's colours the current colours for the display in use.
void UseColors(Role role);
// The role's foreground alone, on a colour display only.
void UseForeground(Role role);

}  // namespace velm
