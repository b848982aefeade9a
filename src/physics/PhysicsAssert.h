// Failed assertions of the physics library reach the player as ordinary
// non-fatal error reports; installed only when the run is in debug mode.
#pragma once

// From now on failed physics assertions are reported.
void Physics_InstallAssertReport();

// Files a non-fatal report "<expression> " when the condition is false.
void Physics_AssertReport(bool condition, const wchar_t* expression);

// The check made before a library call that would assert on its input:
// reports the expression when the condition fails and answers the condition.
inline bool Physics_Require(bool condition, const wchar_t* expression)
{
    Physics_AssertReport(condition, expression);
    return condition;
}
