/*
 * Loads INI text into linked lists of sections and keys, answers lookups, applies changes and
 * writes the result back. Parse walks text_ with position_ as the cursor its helpers share, then
 * drops the text. New sections and keys go to the front of their lists and searches stop at the
 * first match, so of two equal names the one read later is found. Changes only set dirty_; the
 * file is written by Save, which the caller has to reach directly or through the flush command,
 * because the destructor does not save.
 */
#include "lib/IniFile.h"

#include <cstdlib>
#include <cstring>

#include "core/Console.h"
#include "core/MemoryManager.h"
#include "lib/FileAccess.h"
#include "lib/SaveArea.h"

namespace
{

// Used backwards from the "=", so "volume ;=5" yields the key "volume".
bool IsKeyTrim(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '#' || c == ';';
}

// The save area's copy first; before the game has a name there is no save
// area to look in (the runner reads "options.ini" that early).
bool ReadWholeFile(const char* name, std::string* text)
{
    uint32_t size = 0;
    uint8_t* bytes = GetSavePrefix()[0] != '\0' ? LoadSave_ReadSaveFile(name, &size) : nullptr;
    if (bytes == nullptr) bytes = LoadSave_ReadBundleFile(name, &size);
    if (bytes == nullptr) return false;
    // Taken by length, so the block needs no ending zero.
    text->assign(reinterpret_cast<const char*>(bytes), size);
    MemoryManager::Free(bytes);
    return true;
}

} // namespace

IniFile::IniFile(const char* fileName, bool log)
{
    if (fileName == nullptr) return;
    // Kept before the read, so a file that does not exist yet can still be filled through
    // WriteString and saved under this name.
    fileName_ = fileName;
    if (!ReadWholeFile(fileName, &text_)) return;
    if (log) g_RunnerLog->Output("%s file contents: %s\n", fileName, text_.c_str());
    Parse();
}

IniFile::~IniFile()
{
    Free();
}

void IniFile::Free()
{
    while (sections_ != nullptr)
    {
        IniSection* section = sections_;
        sections_ = section->next;
        while (section->keys != nullptr)
        {
            IniKey* key = section->keys;
            section->keys = key->next;
            delete key;
        }
        delete section;
    }
}

// Sections already held stay; the new ones go in front of them and are found first.
void IniFile::LoadFromString(const char* text)
{
    text_ = text != nullptr ? text : "";
    Parse();
}

void IniFile::Parse()
{
    position_ = 0;
    lineCounter_ = 0;
    if (text_.size() >= 3 && std::memcmp(text_.data(), "\xEF\xBB\xBF", 3) == 0) position_ = 3;
    // Whatever stands before the first header, keys included, is passed over.
    SkipWhiteAndComments();
    if (!AtEnd() && Peek() != '[')
    {
        const size_t open = text_.find('[', position_);
        position_ = open == std::string::npos ? text_.size() : open;
    }
    if (ReadSectionHeader())
    {
        std::string key;
        std::string value;
        while (!AtEnd())
        {
            // False has three causes: the end of the text, a header, or a key without a value.
            // Only a header needs action here; after an empty key the loop goes on with the next
            // entry.
            if (ReadKey(&key, &value))
            {
                // sections_ is the section read last, so it is the one being filled. "a=1"
                // followed by "a=2" leaves a=2 in front, and lookups answer 2.
                sections_->keys = new IniKey{sections_->keys, key, value};
            }
            else if (!AtEnd() && Peek() == '[' && !ReadSectionHeader())
            {
                break;
            }
        }
    }
    text_.clear();
    text_.shrink_to_fit();
}

void IniFile::SkipWhiteAndComments()
{
    while (!AtEnd())
    {
        const char c = Peek();
        if (c == ' ' || c == '\t' || c == '\r')
        {
            ++position_;
        }
        else if (c == '\n')
        {
            ++position_;
            ++lineCounter_;
        }
        else if (c == '#' || c == ';')
        {
            while (!AtEnd() && Peek() != '\r' && Peek() != '\n')
                ++position_;
            // Counted even when the comment ends the text, so "key=;note" is seen as having no
            // value. A comment with its newline adds 2: the counter shows that a line was left,
            // not which line it is.
            ++lineCounter_;
            if (!AtEnd() && Peek() == '\r') ++position_;
            if (!AtEnd() && Peek() == '\n')
            {
                ++position_;
                ++lineCounter_;
            }
        }
        else
        {
            return;
        }
    }
}

// At "[": the name runs to the next "]". False (parsing ends) without one.
bool IniFile::ReadSectionHeader()
{
    if (AtEnd() || Peek() != '[') return false;
    const size_t close = text_.find(']', position_ + 1);
    if (close == std::string::npos)
    {
        position_ = text_.size();
        return false;
    }
    // The name is taken as it stands, blanks included: "[ a ]" is found only as " a ".
    AddSection(text_.substr(position_ + 1, close - position_ - 1));
    position_ = close + 1;
    return true;
}

IniSection* IniFile::AddSection(const std::string& name)
{
    sections_ = new IniSection{sections_, nullptr, name};
    return sections_;
}

bool IniFile::ReadKey(std::string* key, std::string* value)
{
    SkipWhiteAndComments();
    if (AtEnd() || Peek() == '[') return false;
    const size_t equals = text_.find('=', position_);
    if (equals == std::string::npos)
    {
        position_ = text_.size();
        return false;
    }
    size_t keyEnd = equals;
    while (keyEnd > position_ && IsKeyTrim(text_[keyEnd - 1]))
        --keyEnd;
    *key = text_.substr(position_, keyEnd - position_);

    position_ = equals + 1;
    const int32_t lineBefore = lineCounter_;
    SkipWhiteAndComments();
    // "key=" with nothing else on its line defines nothing.
    if (lineCounter_ != lineBefore) return false;

    char quote = 0;
    if (!AtEnd() && (Peek() == '"' || Peek() == '\'')) quote = text_[position_++];
    const size_t start = position_;
    while (!AtEnd())
    {
        const char c = Peek();
        if (c == '\r' || c == '\n') break;
        // Inside quotes "#" and ";" are ordinary characters: "a;b" in quotes stays whole, while a
        // bare a;b ends as a. A line break ends both kinds.
        if (quote != 0 ? c == quote : (c == '#' || c == ';')) break;
        ++position_;
    }
    size_t end = position_;
    while (end > start && (text_[end - 1] == ' ' || text_[end - 1] == '\t'))
        --end;
    *value = text_.substr(start, end - start);
    if (quote != 0 && !AtEnd() && Peek() == quote)
    {
        // Text after the closing quote is dropped; left in place it would be read as the start of
        // the next key.
        while (!AtEnd() && Peek() != '\r' && Peek() != '\n')
            ++position_;
    }
    return true;
}

IniSection* IniFile::FindSection(const char* name) const
{
    if (name == nullptr) return nullptr;
    for (IniSection* section = sections_; section != nullptr; section = section->next)
    {
        if (section->name == name) return section;
    }
    return nullptr;
}

IniKey* IniFile::FindKey(const char* section, const char* key) const
{
    const IniSection* found = FindSection(section);
    if (found == nullptr || key == nullptr) return nullptr;
    for (IniKey* entry = found->keys; entry != nullptr; entry = entry->next)
    {
        if (entry->key == key) return entry;
    }
    return nullptr;
}

// The answer points into the stored entry, so it holds only until that key is written or deleted
// or the object goes away. A miss returns defaultText itself.
const char* IniFile::ReadString(const char* section, const char* key, const char* defaultText) const
{
    const IniKey* found = FindKey(section, key);
    return found != nullptr ? found->value.c_str() : defaultText;
}

int IniFile::ReadInt(const char* section, const char* key, int defaultValue) const
{
    const IniKey* found = FindKey(section, key);
    // The default serves only a missing key. A value that does not start with a number gives 0,
    // and "12px" gives 12.
    return found != nullptr ? std::atoi(found->value.c_str()) : defaultValue;
}

bool IniFile::WriteString(const char* section, const char* key, const char* value)
{
    // Set before the command check, so a flush writes a named file even when nothing else has
    // changed.
    dirty_ = true;
    if (section != nullptr && std::strcmp(section, "SYSTEM_COMMAND") == 0)
    {
        if (key != nullptr && value != nullptr && std::strcmp(key, "INI_FILE_FLUSH") == 0 &&
            std::strcmp(value, "NOW") == 0)
        {
            Save();
        }
        return true;
    }
    if (section == nullptr || key == nullptr) return false;
    IniKey* entry = FindKey(section, key);
    if (entry == nullptr)
    {
        IniSection* owner = FindSection(section);
        if (owner == nullptr) owner = AddSection(section);
        owner->keys = new IniKey{owner->keys, key, ""};
        entry = owner->keys;
    }
    entry->value = value != nullptr ? value : "";
    return true;
}

bool IniFile::DeleteKey(const char* section, const char* key)
{
    IniSection* owner = FindSection(section);
    if (owner == nullptr || key == nullptr) return false;
    // link is the address of the pointer that leads to the entry, so the first entry and a later
    // one are unlinked the same way. Only the first match goes; an older key of the same name then
    // becomes visible.
    for (IniKey** link = &owner->keys; *link != nullptr; link = &(*link)->next)
    {
        if ((*link)->key == key)
        {
            IniKey* found = *link;
            *link = found->next;
            delete found;
            dirty_ = true;
            return true;
        }
    }
    return false;
}

bool IniFile::DeleteSection(const char* section)
{
    if (section == nullptr) return false;
    for (IniSection** link = &sections_; *link != nullptr; link = &(*link)->next)
    {
        if ((*link)->name == section)
        {
            IniSection* found = *link;
            *link = found->next;
            // The section is already out of the list, so its keys can be freed without the list
            // ever reaching them.
            found->next = nullptr;
            while (found->keys != nullptr)
            {
                IniKey* key = found->keys;
                found->keys = key->next;
                delete key;
            }
            delete found;
            dirty_ = true;
            return true;
        }
    }
    return false;
}

// Returns the whole text whether or not a file is written. Entries go out in list order, newest
// first, each as key="value" with CR LF; comments from the loaded file are not kept.
std::string IniFile::Save()
{
    std::string text;
    for (const IniSection* section = sections_; section != nullptr; section = section->next)
    {
        text += "[" + section->name + "]\r\n";
        for (const IniKey* key = section->keys; key != nullptr; key = key->next)
        {
            text += key->key + "=\"" + key->value + "\"\r\n";
        }
    }
    // A write that failed (logged by the writer) leaves the changes unsaved,
    // so a later flush or close tries them again.
    if (dirty_ && !fileName_.empty())
        dirty_ = !LoadSave_WriteFile(fileName_.c_str(), text.data(), static_cast<uint32_t>(text.size()));
    else
        dirty_ = false;
    return text;
}
