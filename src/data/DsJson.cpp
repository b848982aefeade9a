#include "data/DsJson.h"

#include <json-c/json.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/MemoryManager.h"
#include "core/ScriptArray.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "data/DsHandles.h"
#include "data/DsList.h"
#include "data/DsMap.h"
#include "lib/Json.h"

namespace
{

// Structures (maps, lists, arrays) on the path of the conversion in progress.
std::vector<const void*> g_EncodePath;

struct PathEntry
{
    explicit PathEntry(const void* structure) { g_EncodePath.push_back(structure); }
    ~PathEntry() { g_EncodePath.pop_back(); }
    PathEntry(const PathEntry&) = delete;
    PathEntry& operator=(const PathEntry&) = delete;
};

bool OnPath(const void* structure)
{
    return std::find(g_EncodePath.begin(), g_EncodePath.end(), structure) != g_EncodePath.end();
}

// A real as a 32-bit integer, truncated; INT32_MIN when it has no such value.
int32_t TruncatedInt(double value)
{
    return std::isfinite(value) && value > -2147483649.0 && value < 2147483648.0 ? static_cast<int32_t>(value)
                                                                                 : INT32_MIN;
}

ScriptValue MarkedHandle(int32_t handle, uint32_t mark)
{
    ScriptValue value = ScriptValue::Real(handle);
    value.kind |= mark;
    return value;
}

// Builds maps and lists from a parsed tree. Member names repeat from object
// to object in a document, so each distinct name becomes one shared string
// that every map holding it refers to, not a copy per member.
class JsonTreeReader
{
  public:
    JsonTreeReader() = default;
    ~JsonTreeReader()
    {
        for (auto& [text, key] : keys_)
            key.Free();
    }
    JsonTreeReader(const JsonTreeReader&) = delete;
    JsonTreeReader& operator=(const JsonTreeReader&) = delete;

    // The value of a nested object or array, as a marked handle; or the scalar.
    ScriptValue Value(json_object* json)
    {
        switch (json_object_get_type(json))
        {
        case json_type_object:
            return MarkedHandle(NewMap(json), KIND_FLAG_DS_MAP);
        case json_type_array:
            return MarkedHandle(NewList(json), KIND_FLAG_DS_LIST);
        default:
        {
            ScriptValue value;
            Json_ToValue(json, &value);
            return value;
        }
        }
    }

    void FillMap(json_object* object, CDS_Map* map)
    {
        json_object_object_foreach(object, name, member)
        {
            if (member == nullptr) continue;
            ScriptValue value = Value(member);
            // A present key keeps its value; a nested structure made for the
            // refused value would belong to nobody.
            if (!map->Add(Key(name), value) && Ds_IsNestedMark(value.kind)) Ds_DestroyNested(value);
            value.Free();
        }
    }

    int32_t NewMap(json_object* object)
    {
        CDS_Map* map = new CDS_Map();
        FillMap(object, map);
        return g_Ds.maps.Add(map);
    }

    // A list of the array's elements; an empty one for anything else.
    int32_t NewList(json_object* array)
    {
        CDS_List* list = new CDS_List();
        const size_t count =
            json_object_get_type(array) == json_type_array ? json_object_array_length(array) : 0;
        for (size_t i = 0; i < count; ++i)
        {
            json_object* element = json_object_array_get_idx(array, i);
            ScriptValue item = element == nullptr ? ScriptValue::Real(0.0) : Value(element);
            list->Add(item);
            item.Free();
        }
        return g_Ds.lists.Add(list);
    }

  private:
    const ScriptValue& Key(const char* name)
    {
        const auto found = keys_.find(name);
        if (found != keys_.end()) return found->second;
        ScriptValue key = ScriptValue::String(name);
        const auto added = keys_.emplace(std::string_view(key.GetText()), key);
        key.Free();
        return added.first->second;
    }

    // Keyed by the text of the shared string each holds.
    std::unordered_map<std::string_view, ScriptValue> keys_;
};

// ---- the text form, written straight from the structures ----
// Encoding writes the text json-c prints for the tree Json_FromMap builds,
// without building the tree: spaced objects and arrays, json-c's string
// escapes, and for a member name given twice the first place with the last
// value.

// The escapes json-c writes: the short forms, "\/", and \u00xx for the
// other control bytes; every other byte as it is.
const char* JsonTextShortEscape(unsigned char c)
{
    switch (c)
    {
    case '\b':
        return "\\b";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    case '\f':
        return "\\f";
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '/':
        return "\\/";
    default:
        return nullptr;
    }
}

void JsonTextWriteString(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    size_t plain = 0; // start of the bytes not yet written
    for (size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const char* escape = JsonTextShortEscape(c);
        if (escape == nullptr && c >= 0x20) continue;
        out.append(text, plain, i - plain);
        plain = i + 1;
        if (escape != nullptr)
        {
            out += escape;
            continue;
        }
        const char unicode[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xf]};
        out.append(unicode, sizeof unicode);
    }
    out.append(text, plain);
    out += '"';
}

// The items of an object or array as json-c spaces them: "{ a, b }", and
// "{ }" when empty.
struct JsonTextItems
{
    JsonTextItems(std::string& text, char open) : out(text) { out += open; }
    void Next()
    {
        out += any ? ", " : " ";
        any = true;
    }
    void Close(char close)
    {
        out += ' ';
        out += close;
    }

    std::string& out;
    bool any = false;
};

// One member of an object being written: its name (a string key's text, or a
// number key's digits) and the value that prints under it.
struct JsonTextMember
{
    const char* text; // null for a number key, whose name is in digits
    uint32_t length;
    char digits[12];
    const ScriptValue* value;
    bool replaced; // a later member of the same name took its value and place

    std::string_view Name() const { return {text != nullptr ? text : digits, length}; }
};

// A string value's text, "" for one without text; its holder knows its length.
std::string_view JsonTextOf(const ScriptValue& value)
{
    const char* text = value.GetText();
    return text != nullptr ? std::string_view(text, static_cast<size_t>(value.str->length)) : "";
}

// A member for a key with a name (a string or a number), else false.
bool JsonTextMemberOf(const CDS_MapPair& pair, JsonTextMember& member)
{
    member = {nullptr, 0, {}, &pair.value, false};
    if (pair.key.Kind() == VALUE_KIND_STRING)
    {
        const std::string_view text = JsonTextOf(pair.key);
        member.text = text.data();
        member.length = static_cast<uint32_t>(text.size());
        return true;
    }
    if (pair.key.Kind() != VALUE_KIND_REAL) return false;
    const std::to_chars_result end =
        std::to_chars(member.digits, member.digits + sizeof member.digits, TruncatedInt(pair.key.real));
    member.length = static_cast<uint32_t>(end.ptr - member.digits);
    return true;
}

// Writes the text of one encoding.
class JsonTextWriter
{
  public:
    std::string& Text() { return out_; }

    // Writes the map as an object; a structure already being written further
    // up writes null, so one that holds itself cannot recurse without end.
    void Map(const CDS_Map* map)
    {
        if (OnPath(map))
        {
            out_ += "null";
            return;
        }
        PathEntry entry(map);
        const size_t first = members_.size();
        // The map's string keys differ in their texts, so names repeat only
        // where a number key (or a string key without text) is among them.
        bool mayRepeat = false;
        map->ForEach(
            [this, &mayRepeat](const CDS_MapPair& pair)
            {
                JsonTextMember member;
                if (!JsonTextMemberOf(pair, member)) return;
                members_.push_back(member);
                mayRepeat = mayRepeat || pair.key.GetText() == nullptr;
            });
        const size_t last = members_.size();
        if (mayRepeat && last - first > 1) MergeSameNames(first, last);
        JsonTextItems members{out_, '{'};
        for (size_t i = first; i < last; ++i)
        {
            const JsonTextMember member = members_[i]; // the vector grows under nested objects
            if (member.replaced) continue;
            members.Next();
            JsonTextWriteString(out_, member.Name());
            out_ += ": ";
            Value(*member.value);
        }
        members.Close('}');
        members_.resize(first);
    }

  private:
    void Value(const ScriptValue& value)
    {
        if ((value.kind & (KIND_FLAG_DS_MAP | KIND_FLAG_DS_LIST)) != 0)
            MarkedStructure(value);
        else if (value.kind == VALUE_KIND_REAL)
            Json_AppendNumber(out_, value.real);
        else
            Unmarked(value);
    }

    // The map (whose mark wins) or the list that a marked value names; null
    // when it is gone.
    void MarkedStructure(const ScriptValue& value)
    {
        const int32_t handle = TruncatedInt(value.real);
        const CDS_Map* map = (value.kind & KIND_FLAG_DS_MAP) != 0 ? g_Ds.maps.Get(handle) : nullptr;
        const CDS_List* list = (value.kind & KIND_FLAG_DS_MAP) == 0 ? g_Ds.lists.Get(handle) : nullptr;
        if (map != nullptr)
            Map(map);
        else if (list != nullptr)
            List(list);
        else
            out_ += "null";
    }

    // A value of another kind: strings, arrays and pointers (as their text)
    // have a JSON form, undefined writes an empty object, the rest null.
    void Unmarked(const ScriptValue& value)
    {
        switch (value.Kind())
        {
        case VALUE_KIND_STRING:
            JsonTextWriteString(out_, JsonTextOf(value));
            return;
        case VALUE_KIND_ARRAY:
            Array(value);
            return;
        case VALUE_KIND_POINTER:
        {
            char text[32];
            std::snprintf(text, sizeof text, "%p", value.ptr);
            JsonTextWriteString(out_, text);
            return;
        }
        case VALUE_KIND_UNDEFINED:
            out_ += "{ }";
            return;
        default:
            out_ += "null";
            return;
        }
    }

    // Of the members [first, last) that share a name, the first keeps its place
    // and takes the last one's value; the others are marked replaced.
    void MergeSameNames(size_t first, size_t last)
    {
        std::vector<JsonTextMember>& members = members_;
        std::vector<uint32_t>& order = order_;
        order.clear();
        for (size_t i = first; i < last; ++i)
            order.push_back(static_cast<uint32_t>(i));
        std::stable_sort(order.begin(), order.end(),
                         [&members](uint32_t a, uint32_t b)
                         { return members[a].Name() < members[b].Name(); });
        size_t runStart = 0;
        for (size_t i = 1; i <= order.size(); ++i)
        {
            if (i < order.size() && members[order[i]].Name() == members[order[runStart]].Name())
            {
                members[order[i]].replaced = true;
                continue;
            }
            members[order[runStart]].value = members[order[i - 1]].value;
            runStart = i;
        }
    }

    void List(const CDS_List* list)
    {
        if (OnPath(list))
        {
            out_ += "null";
            return;
        }
        PathEntry entry(list);
        CDS_List* items = const_cast<CDS_List*>(list);
        JsonTextItems elements{out_, '['};
        for (int i = 0; i < items->Size(); ++i)
        {
            elements.Next();
            Value(*items->GetAt(i));
        }
        elements.Close(']');
    }

    // Every element of every row, rows one after another.
    void Array(const ScriptValue& array)
    {
        if (array.arr == nullptr)
        {
            out_ += "[ ]";
            return;
        }
        if (OnPath(array.arr))
        {
            out_ += "null";
            return;
        }
        PathEntry entry(array.arr);
        JsonTextItems elements{out_, '['};
        for (int32_t r = 0; r < array.arr->rowCount; ++r)
        {
            const ArrayRow& row = array.arr->rows[r];
            for (int32_t c = 0; c < row.length; ++c)
            {
                elements.Next();
                Value(row.items[c]);
            }
        }
        elements.Close(']');
    }

    std::string out_;
    // The members of the objects on the path, each object's after its parent's.
    std::vector<JsonTextMember> members_;
    std::vector<uint32_t> order_; // scratch of MergeSameNames
};

} // namespace

json_object* Json_FromValue(const ScriptValue& value)
{
    if ((value.kind & KIND_FLAG_DS_MAP) != 0)
    {
        const CDS_Map* map = g_Ds.maps.Get(TruncatedInt(value.real));
        return map != nullptr ? Json_FromMap(map) : nullptr;
    }
    if ((value.kind & KIND_FLAG_DS_LIST) != 0)
    {
        const CDS_List* list = g_Ds.lists.Get(TruncatedInt(value.real));
        return list != nullptr ? Json_FromList(list) : nullptr;
    }
    if (value.kind == VALUE_KIND_REAL) return Json_NewNumber(value.real);
    switch (value.Kind())
    {
    case VALUE_KIND_STRING:
    {
        const char* text = value.GetText();
        return json_object_new_string(text != nullptr ? text : "");
    }
    case VALUE_KIND_ARRAY:
        return Json_FromArray(value);
    case VALUE_KIND_POINTER:
    {
        char text[32];
        std::snprintf(text, sizeof text, "%p", value.ptr);
        return json_object_new_string(text);
    }
    case VALUE_KIND_UNDEFINED:
        return json_object_new_object();
    default:
        return nullptr;
    }
}

json_object* Json_FromMap(const CDS_Map* map)
{
    if (OnPath(map)) return nullptr;
    PathEntry entry(map);
    json_object* object = json_object_new_object();
    map->ForEach(
        [object](const CDS_MapPair& pair)
        {
            std::string name;
            if (pair.key.Kind() == VALUE_KIND_STRING)
            {
                const char* text = pair.key.GetText();
                name = text != nullptr ? text : "";
            }
            else if (pair.key.Kind() == VALUE_KIND_REAL)
            {
                name = std::to_string(TruncatedInt(pair.key.real));
            }
            else
            {
                return; // a key of another kind has no member name
            }
            json_object_object_add(object, name.c_str(), Json_FromValue(pair.value));
        });
    return object;
}

json_object* Json_FromList(const CDS_List* list)
{
    if (OnPath(list)) return nullptr;
    PathEntry entry(list);
    json_object* array = json_object_new_array();
    CDS_List* items = const_cast<CDS_List*>(list);
    for (int i = 0; i < items->Size(); ++i)
        json_object_array_add(array, Json_FromValue(*items->GetAt(i)));
    return array;
}

json_object* Json_FromArray(const ScriptValue& array)
{
    if (array.arr == nullptr) return json_object_new_array();
    if (OnPath(array.arr)) return nullptr;
    PathEntry entry(array.arr);
    json_object* out = json_object_new_array();
    for (int32_t r = 0; r < array.arr->rowCount; ++r)
    {
        const ArrayRow& row = array.arr->rows[r];
        for (int32_t c = 0; c < row.length; ++c)
            json_object_array_add(out, Json_FromValue(row.items[c]));
    }
    return out;
}

void Json_ObjectToMap(json_object* object, CDS_Map* map)
{
    JsonTreeReader().FillMap(object, map);
}

int32_t Json_ObjectToNewMap(json_object* object)
{
    return JsonTreeReader().NewMap(object);
}

void Json_EncodeMapToText(int32_t handle, char** slot)
{
    const CDS_Map* map = g_Ds.maps.Get(handle);
    if (map == nullptr || slot == nullptr) return;
    JsonTextWriter writer;
    writer.Map(map);
    const std::string& text = writer.Text();
    MemoryManager::Free(*slot);
    *slot = static_cast<char*>(
        MemoryManager::Alloc(static_cast<uint32_t>(text.size() + 1), __FILE__, __LINE__, false));
    std::memcpy(*slot, text.c_str(), text.size() + 1);
}

int32_t Json_DecodeToMap(const char* text, int32_t handle)
{
    json_object* json = json_tokener_parse(text != nullptr ? text : "");
    if (json == nullptr) return -1;
    int32_t answer = -1;
    if (json_object_get_type(json) == json_type_object)
    {
        if (handle < 0)
        {
            answer = Json_ObjectToNewMap(json);
        }
        else if (CDS_Map* map = g_Ds.maps.Get(handle))
        {
            Json_ObjectToMap(json, map);
        }
    }
    json_object_put(json);
    return answer;
}

void F_JsonEncode(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const CDS_Map* map = g_Ds.maps.Get(ZXGI32(args, 0));
    if (map == nullptr)
    {
        result.SetString("");
        return;
    }
    JsonTextWriter writer;
    writer.Map(map);
    result.SetString(writer.Text().c_str());
}

void F_JsonDecode(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    std::string text;
    const char* given = args[0].Kind() == VALUE_KIND_STRING ? args[0].GetText() : nullptr;
    if (given != nullptr && given[0] != '\0')
    {
        text = given;
    }
    else
    {
        const double number = ZXGR(args, 0);
        const int length = std::snprintf(nullptr, 0, "{ \"default\" : \"%.2f\" }", number);
        text.resize(static_cast<size_t>(length));
        std::snprintf(text.data(), text.size() + 1, "{ \"default\" : \"%.2f\" }", number);
    }
    json_object* json = Json_ParseAsObject(text);
    if (json == nullptr)
    {
        result.SetReal(-1.0);
        return;
    }
    result.SetReal(Json_ObjectToNewMap(json));
    json_object_put(json);
}

// The JSON rows of the "File.." family, in the family's fixed order: compiled
// game code calls built-ins by index.
const FunctionTableEntry kJsonFunctions[] = {
    {"json_encode", F_JsonEncode, 1, 0},
    {"json_decode", F_JsonDecode, 1, 0},
};

void InitFunctions_Json()
{
    Function_AddTable(kJsonFunctions);
}
