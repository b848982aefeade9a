// The page of one leaderboard that the local store client writes into the
// game's save area beside its file, whenever the board is found or gets a
// score, so that a game can open the table in the player's browser as a
// saved file. The page is plain HTML; every text from the store (the
// board's name, the players' names) is escaped, so no name can add markup
// or script to it.
#pragma once

#include <string>

#include "platform/storeclient/LocalStoreFile.h"

// The page's file name for a board: "leaderboard-" and the board's name in
// lower-case letters and digits, every other run of characters one '-'
// ("Flight A Scores" gives "leaderboard-flight-a-scores.html").
std::string LocalStore_PageName(const std::string& boardName);

// The page of the board: its name, then its scores best first with their
// ranks and players, or a line saying that it holds none yet.
std::string LocalStore_FormatPage(const LocalBoard& board);

// Replaces the board's page in `folder` as one step (a temporary file beside
// it, renamed over it). False, with the reason, when it could not.
bool LocalStore_WritePage(const std::string& folder, const LocalBoard& board, std::string* problem);
