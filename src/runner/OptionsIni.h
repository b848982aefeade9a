// A small reader of "options.ini": "[section]" headers and key=value lines,
// read once at start-up. The runner only looks keys up; a repeated key keeps
// its last value.
#pragma once

#include <map>
#include <optional>
#include <string>

class OptionsIni {
public:
    // False when the file cannot be read (the ini stays empty).
    bool LoadFile(const std::string& fileName);
    void LoadText(const std::string& text);

    std::optional<std::string> Find(const char* section, const char* key) const;
    // A key's value read as a decimal integer; false when the key is missing.
    bool ReadInt(const char* section, const char* key, int* value) const;

private:
    std::map<std::string, std::map<std::string, std::string>> sections_;
};

// Hands the ini to its readers in order: the virtual keys (section
// "IO_VIRTUAL_BUTTONS"), then the runner options.
void OptionsIni_Apply(const OptionsIni& ini);
