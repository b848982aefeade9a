/*
 * Defines the single header record that its readers share, holding defaults until filled.
 */
#include "runner/GameHeader.h"

GameHeader g_GameHeader;
