// The runner's temporary folder: made at start-up under the system's
// temporary folder with a name nobody can guess or take first (mkdtemp,
// readable by this user only), removed with its contents at exit.
#pragma once

// At start-up: the base is $TMPDIR, else /tmp. True when the folder exists afterwards.
bool InitTempFolder();
// Makes a fresh folder "qb_ttt_XXXXXX" under the base (created when missing);
// true on success.
bool CreateTempFolder(const char* base);
// The folder's name ("" when there is none); the text stays owned here.
const char* GetTempFolder();
// Removes the folder and everything in it, following no links.
void DeleteTempFolder();
