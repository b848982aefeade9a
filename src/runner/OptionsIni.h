// "options.ini" beside the game data, read through the runner's IniFile.
#pragma once

class IniFile;

// Hands the ini to its readers in order: the virtual keys (section
// "IO_VIRTUAL_BUTTONS"), then the runner options.
void OptionsIni_Apply(const IniFile& ini);
