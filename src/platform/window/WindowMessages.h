// The messages the platform window hands to the runner's window procedure.
// The runner was written against a message-driven window: key, character,
// mouse and window events arrive as (message, wParam, lParam) triples with the
// numbering and bit layout below, whatever produced them (the SDL event pump,
// synthetic key presses, or a test's scripted input).
#pragma once

#include <cstdint>

struct PlatformMessage
{
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

// Message numbers.
constexpr uint32_t WM_DESTROY = 2;
constexpr uint32_t WM_SIZE = 5;
constexpr uint32_t WM_ACTIVATE = 6;
constexpr uint32_t WM_SETFOCUS = 7;
constexpr uint32_t WM_KILLFOCUS = 8;
constexpr uint32_t WM_CLOSE = 16;
constexpr uint32_t WM_QUIT = 18;
constexpr uint32_t WM_ACTIVATEAPP = 28;
constexpr uint32_t WM_SETCURSOR = 32;
constexpr uint32_t WM_GETMINMAXINFO = 36;
constexpr uint32_t WM_NCACTIVATE = 134;
constexpr uint32_t WM_NCLBUTTONUP = 162;
constexpr uint32_t WM_NCRBUTTONUP = 165;
constexpr uint32_t WM_NCMBUTTONUP = 168;
constexpr uint32_t WM_KEYDOWN = 256;
constexpr uint32_t WM_KEYUP = 257;
constexpr uint32_t WM_CHAR = 258;
constexpr uint32_t WM_SYSKEYDOWN = 260;
constexpr uint32_t WM_SYSKEYUP = 261;
constexpr uint32_t WM_SYSCOMMAND = 274;
constexpr uint32_t WM_MOUSEMOVE = 512;
constexpr uint32_t WM_LBUTTONDOWN = 513;
constexpr uint32_t WM_LBUTTONUP = 514;
constexpr uint32_t WM_RBUTTONDOWN = 516;
constexpr uint32_t WM_RBUTTONUP = 517;
constexpr uint32_t WM_MBUTTONDOWN = 519;
constexpr uint32_t WM_MBUTTONUP = 520;
constexpr uint32_t WM_MOUSEWHEEL = 522;
constexpr uint32_t WM_SIZING = 532;
constexpr uint32_t WM_DEVICECHANGE = 537;
constexpr uint32_t WM_EXITSIZEMOVE = 562;

// wParam of WM_SIZE.
constexpr uint64_t SIZE_RESTORED = 0;
constexpr uint64_t SIZE_MINIMIZED = 1;
constexpr uint64_t SIZE_MAXIMIZED = 2;

// wParam of WM_SYSCOMMAND for the keyboard menu (Alt+key); lParam holds the key.
constexpr uint64_t SC_KEYMENU = 0xF100;

// lParam of key messages: bits 16-23 scan code, bit 24 extended key,
// bit 29 Alt held, bit 30 key was already down (auto-repeat), bit 31 key up.
constexpr int64_t kKeyScanShift = 16;
constexpr int64_t kKeyExtendedBit = int64_t(1) << 24;
constexpr int64_t kKeyAltBit = int64_t(1) << 29;
constexpr int64_t kKeyRepeatBit = int64_t(1) << 30;
constexpr int64_t kKeyUpBit = int64_t(1) << 31;

// Scan codes that the window procedure tells apart (the two shift keys).
constexpr int kScanLeftShift = 0x2A;
constexpr int kScanRightShift = 0x36;

// Packs a client position as the mouse messages carry it: x in the low 16
// bits, y in the next 16, each as a signed 16-bit number.
inline int64_t MakePointParam(int x, int y)
{
    return int64_t((uint32_t(uint16_t(int16_t(y))) << 16) | uint16_t(int16_t(x)));
}
inline int PointParamX(int64_t lParam)
{
    return int16_t(uint16_t(lParam & 0xFFFF));
}
inline int PointParamY(int64_t lParam)
{
    return int16_t(uint16_t((lParam >> 16) & 0xFFFF));
}

// Size limits a window procedure fills in answer to WM_GETMINMAXINFO (lParam
// points to one); values are outer window sizes, 0 for no limit.
struct PlatformMinMaxInfo
{
    int minTrackWidth = 0;
    int minTrackHeight = 0;
    int maxTrackWidth = 0;
    int maxTrackHeight = 0;
};
