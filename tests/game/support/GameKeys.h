#pragma once
// The virtual key codes the game tests press; a test names the ones it uses
// (using gamekeys::kVkEnter).

namespace gamekeys
{

inline constexpr int kVkBackspace = 8, kVkEnter = 13, kVkEscape = 27, kVkSpace = 32, kVkLeft = 37, kVkUp = 38,
                     kVkRight = 39, kVkDown = 40, kVk0 = 48, kVkA = 65, kVkF = 70, kVkL = 76, kVkM = 77,
                     kVkZ = 90;

} // namespace gamekeys
