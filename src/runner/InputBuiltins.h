// The keyboard, mouse, joystick and virtual-key built-ins, and the plain
// routines compiled game code calls directly.
#pragma once

// Key code 0: no key held; 1: any key; 2..255: that key. Over the step's
// down flags (Keyboard_Check), pressed or released flags.
bool Keyboard_Check(int code);
bool Keyboard_CheckPressed(int code);
bool Keyboard_CheckReleased(int code);

// Button -1: any of 1..3; 0: none of them; 1..3: that button. Devices
// outside 0..9 read 0.
int IO_MouseCheckButton(int button, int device);
int IO_MouseCheckPressed(int button, int device);
int IO_MouseCheckReleased(int button, int device);

// The joystick's position as a numeric-keypad code 97..105 (101 centred or
// no joystick).
int Joystick_Direction(int number);

// The keyboard, mouse and joystick block of the interaction family, in its
// registration order.
void InitFunctions_Input();
// The Vesk_ virtual key names, then virtual_key_add/delete/show/hide on the
// same routines: the first rows of the "Vesk.." family.
void InitFunctions_VirtualKeys();
