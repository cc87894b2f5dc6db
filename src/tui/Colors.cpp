#include "tui/Colors.h"

#include <array>

#include "platform/pc/Video.h"
#include "tui/State.h"

namespace velm {

namespace {

constexpr ColorPair kBlackOnGrey{0, 7};
constexpr ColorPair kGreyOnBlack{7, 0};

// In the order of the roles.
const std::array<RoleColors, 28> kRoles = {{
    {{7, 0}, std::nullopt},   // Plain
    {{0, 7}, std::nullopt},   // Light
    {{15, 5}, std::nullopt},  // Panel
    {{14, 5}, std::nullopt},  // PanelNote
    {{15, 4}, std::nullopt},  // Alert
    {{14, 4}, std::nullopt},  // Warning
    {{14, 1}, std::nullopt},  // Question
    {{15, 1}, std::nullopt},  // Info
    {{15, 2}, std::nullopt},  // Confirm
    {{0, 3}, std::nullopt},   // Notice
    {{15, 3}, std::nullopt},  // NoticeKey
    {{7, 1}, std::nullopt},   // About
    {{15, 0}, std::nullopt},  // MenuBar
    {{14, 6}, std::nullopt},  // MainMenu
    {{15, 2}, std::nullopt},  // HelpBox
    {{0, 2}, std::nullopt},   // HelpText
    {{15, 4}, std::nullopt},  // Welcome
    {{4, 7}, kBlackOnGrey},   // WelcomeBar
    {{14, 4}, std::nullopt},  // WelcomeKey
    {{15, 3}, std::nullopt},  // Backdrop
    {{15, 1}, std::nullopt},  // TitleBox
    {{3, 1}, kGreyOnBlack},   // FormLabel
    {{1, 3}, std::nullopt},   // FormBand
    {{15, 1}, std::nullopt},  // FormTitle
    {{31, 1}, std::nullopt},  // DeleteKey
    {{15, 5}, kGreyOnBlack},  // PickLine
    {{15, 0}, kBlackOnGrey},  // PickBar
    {{5, 7}, kBlackOnGrey},   // PickStatus
}};

static_assert(static_cast<std::size_t>(Role::PickStatus) + 1 == kRoles.size(),
              "one entry for every role");

}  // namespace

const RoleColors& ColorsOf(Role role) {
  return kRoles[static_cast<std::size_t>(role)];
}

void UseColors(Role role) {
  const RoleColors& colors = ColorsOf(role);
  if (IsColor) {
    SetColor(colors.color.fg, colors.color.bg);
  } else if (colors.mono) {
    SetColor(colors.mono->fg, colors.mono->bg);
  }
}

void UseForeground(Role role) {
  if (IsColor) SetForeground(ColorsOf(role).color.fg);
}

}  // namespace velm
