#include "runner/OptionsIni.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "runner/Options.h"
#include "runner/VirtualKeys.h"

namespace {

std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string Unquote(const std::string& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

bool OptionsIni::LoadFile(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) return false;
    LoadText(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    return true;
}

void OptionsIni::LoadText(const std::string& text) {
    sections_.clear();
    std::istringstream lines(text);
    std::string line;
    std::string section;
    while (std::getline(lines, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            section = Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        sections_[section][Trim(line.substr(0, equals))] = Unquote(Trim(line.substr(equals + 1)));
    }
}

std::optional<std::string> OptionsIni::Find(const char* section, const char* key) const {
    auto found = sections_.find(section);
    if (found == sections_.end()) return std::nullopt;
    auto value = found->second.find(key);
    if (value == found->second.end()) return std::nullopt;
    return value->second;
}

bool OptionsIni::ReadInt(const char* section, const char* key, int* value) const {
    auto text = Find(section, key);
    if (!text) return false;
    *value = std::atoi(text->c_str());
    return true;
}

void OptionsIni_Apply(const OptionsIni& ini) {
    VirtualKeyIniSource keys;
    keys.readInt = [&ini](const char* section, const char* key, int fallback) {
        int value = fallback;
        ini.ReadInt(section, key, &value);
        return value;
    };
    keys.readString = [&ini](const char* section, const char* key, const char* fallback) {
        return ini.Find(section, key).value_or(fallback != nullptr ? fallback : "");
    };
    VirtualKeys_LoadIni(keys);
    // The platform's two ini hooks do nothing here.
    OptionsIniSource options;
    options.readInt = [&ini](const char* section, const char* key, int* value) {
        return ini.ReadInt(section, key, value);
    };
    ReadOptionsIni(options);
}
