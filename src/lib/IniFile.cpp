#include "lib/IniFile.h"

#include <cstdlib>
#include <cstring>

#include "core/Console.h"
#include "core/MemoryManager.h"
#include "lib/FileAccess.h"
#include "lib/SaveArea.h"

namespace
{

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
    text->assign(reinterpret_cast<const char*>(bytes), size);
    MemoryManager::Free(bytes);
    return true;
}

} // namespace

IniFile::IniFile(const char* fileName, bool log)
{
    if (fileName == nullptr) return;
    m_fileName = fileName;
    if (!ReadWholeFile(fileName, &m_text)) return;
    if (log) g_RunnerLog->Output("%s file contents: %s\n", fileName, m_text.c_str());
    Parse();
}

IniFile::~IniFile()
{
    Free();
}

void IniFile::Free()
{
    while (m_sections != nullptr)
    {
        IniSection* section = m_sections;
        m_sections = section->next;
        while (section->keys != nullptr)
        {
            IniKey* key = section->keys;
            section->keys = key->next;
            delete key;
        }
        delete section;
    }
}

void IniFile::LoadFromString(const char* text)
{
    m_text = text != nullptr ? text : "";
    Parse();
}

void IniFile::Parse()
{
    m_position = 0;
    m_lineCounter = 0;
    if (m_text.size() >= 3 && std::memcmp(m_text.data(), "\xEF\xBB\xBF", 3) == 0) m_position = 3;
    // Whatever stands before the first header, keys included, is passed over.
    SkipWhiteAndComments();
    if (!AtEnd() && Peek() != '[')
    {
        const size_t open = m_text.find('[', m_position);
        m_position = open == std::string::npos ? m_text.size() : open;
    }
    if (ReadSectionHeader())
    {
        std::string key;
        std::string value;
        while (!AtEnd())
        {
            if (ReadKey(&key, &value))
            {
                m_sections->keys = new IniKey{m_sections->keys, key, value};
            }
            else if (!AtEnd() && Peek() == '[' && !ReadSectionHeader())
            {
                break;
            }
        }
    }
    m_text.clear();
    m_text.shrink_to_fit();
}

void IniFile::SkipWhiteAndComments()
{
    while (!AtEnd())
    {
        const char c = Peek();
        if (c == ' ' || c == '\t' || c == '\r')
        {
            ++m_position;
        }
        else if (c == '\n')
        {
            ++m_position;
            ++m_lineCounter;
        }
        else if (c == '#' || c == ';')
        {
            while (!AtEnd() && Peek() != '\r' && Peek() != '\n')
                ++m_position;
            ++m_lineCounter;
            if (!AtEnd() && Peek() == '\r') ++m_position;
            if (!AtEnd() && Peek() == '\n')
            {
                ++m_position;
                ++m_lineCounter;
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
    const size_t close = m_text.find(']', m_position + 1);
    if (close == std::string::npos)
    {
        m_position = m_text.size();
        return false;
    }
    AddSection(m_text.substr(m_position + 1, close - m_position - 1));
    m_position = close + 1;
    return true;
}

IniSection* IniFile::AddSection(const std::string& name)
{
    m_sections = new IniSection{m_sections, nullptr, name};
    return m_sections;
}

bool IniFile::ReadKey(std::string* key, std::string* value)
{
    SkipWhiteAndComments();
    if (AtEnd() || Peek() == '[') return false;
    const size_t equals = m_text.find('=', m_position);
    if (equals == std::string::npos)
    {
        m_position = m_text.size();
        return false;
    }
    size_t keyEnd = equals;
    while (keyEnd > m_position && IsKeyTrim(m_text[keyEnd - 1]))
        --keyEnd;
    *key = m_text.substr(m_position, keyEnd - m_position);

    m_position = equals + 1;
    const int32_t lineBefore = m_lineCounter;
    SkipWhiteAndComments();
    // "key=" with nothing else on its line defines nothing.
    if (m_lineCounter != lineBefore) return false;

    char quote = 0;
    if (!AtEnd() && (Peek() == '"' || Peek() == '\'')) quote = m_text[m_position++];
    const size_t start = m_position;
    while (!AtEnd())
    {
        const char c = Peek();
        if (c == '\r' || c == '\n') break;
        if (quote != 0 ? c == quote : (c == '#' || c == ';')) break;
        ++m_position;
    }
    size_t end = m_position;
    while (end > start && (m_text[end - 1] == ' ' || m_text[end - 1] == '\t'))
        --end;
    *value = m_text.substr(start, end - start);
    if (quote != 0 && !AtEnd() && Peek() == quote)
    {
        while (!AtEnd() && Peek() != '\r' && Peek() != '\n')
            ++m_position;
    }
    return true;
}

IniSection* IniFile::FindSection(const char* name) const
{
    if (name == nullptr) return nullptr;
    for (IniSection* section = m_sections; section != nullptr; section = section->next)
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

const char* IniFile::ReadString(const char* section, const char* key, const char* defaultText) const
{
    const IniKey* found = FindKey(section, key);
    return found != nullptr ? found->value.c_str() : defaultText;
}

int IniFile::ReadInt(const char* section, const char* key, int defaultValue) const
{
    const IniKey* found = FindKey(section, key);
    return found != nullptr ? std::atoi(found->value.c_str()) : defaultValue;
}

bool IniFile::WriteString(const char* section, const char* key, const char* value)
{
    m_dirty = true;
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
    for (IniKey** link = &owner->keys; *link != nullptr; link = &(*link)->next)
    {
        if ((*link)->key == key)
        {
            IniKey* found = *link;
            *link = found->next;
            delete found;
            m_dirty = true;
            return true;
        }
    }
    return false;
}

bool IniFile::DeleteSection(const char* section)
{
    if (section == nullptr) return false;
    for (IniSection** link = &m_sections; *link != nullptr; link = &(*link)->next)
    {
        if ((*link)->name == section)
        {
            IniSection* found = *link;
            *link = found->next;
            found->next = nullptr;
            while (found->keys != nullptr)
            {
                IniKey* key = found->keys;
                found->keys = key->next;
                delete key;
            }
            delete found;
            m_dirty = true;
            return true;
        }
    }
    return false;
}

std::string IniFile::Save()
{
    std::string text;
    for (const IniSection* section = m_sections; section != nullptr; section = section->next)
    {
        text += "[" + section->name + "]\r\n";
        for (const IniKey* key = section->keys; key != nullptr; key = key->next)
        {
            text += key->key + "=\"" + key->value + "\"\r\n";
        }
    }
    if (m_dirty && !m_fileName.empty())
    {
        LoadSave_WriteFile(m_fileName.c_str(), text.data(), static_cast<uint32_t>(text.size()));
    }
    m_dirty = false;
    return text;
}
