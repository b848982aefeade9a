// INI texts: "[section]" headers, each followed by key=value lines. Used for
// the runner's "options.ini" and for the scripts' ini files. Sections and keys
// are kept newest first, so a file read and saved again lists them in the
// reverse order; lookups take the first match, so the last duplicate of a
// file wins.
#pragma once

#include <cstdint>
#include <string>

struct IniKey
{
    IniKey* next;
    std::string key;
    std::string value;
};

struct IniSection
{
    IniSection* next;
    IniKey* keys;
    std::string name;
};

class IniFile
{
  public:
    // Without a name: an empty INI that LoadFromString fills. With a name:
    // reads the file (save area first, else the bundle folder) and parses it;
    // a file found nowhere gives an empty INI. With `log` set the file's bytes
    // are logged on the runner log first.
    explicit IniFile(const char* fileName = nullptr, bool log = false);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Parses a copy of the text; the INI has no file name and is never written.
    void LoadFromString(const char* text);

    IniSection* FindSection(const char* name) const;
    IniKey* FindKey(const char* section, const char* key) const;
    const char* ReadString(const char* section, const char* key, const char* defaultText) const;
    int ReadInt(const char* section, const char* key, int defaultValue) const;
    // Sets or creates a key. The section "SYSTEM_COMMAND" stores nothing: its
    // key "INI_FILE_FLUSH" with the value "NOW" saves the INI at once.
    // False when the section or the key is null.
    bool WriteString(const char* section, const char* key, const char* value);
    bool DeleteKey(const char* section, const char* key);
    bool DeleteSection(const char* section);
    // The INI's text (CR LF line ends, every value in double quotes); written
    // to the save area under the file name when the INI is dirty and named;
    // it stays dirty when that write fails.
    std::string Save();

    bool IsDirty() const { return dirty_; }

  private:
    void Parse();
    bool AtEnd() const { return position_ >= text_.size(); }
    char Peek() const { return text_[position_]; }
    void SkipWhiteAndComments();
    bool ReadSectionHeader();
    bool ReadKey(std::string* key, std::string* value);
    IniSection* AddSection(const std::string& name);
    void Free();

    std::string fileName_; // empty: made from a string
    IniSection* sections_ = nullptr;
    size_t position_ = 0;
    std::string text_; // held while parsing
    int32_t lineCounter_ = 0;
    bool dirty_ = false;
};
