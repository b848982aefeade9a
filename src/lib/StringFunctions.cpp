#include "lib/StringFunctions.h"

#include <string>
#include <string_view>

#include "core/Error.h"
#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "lib/StringOps.h"

#define QB_ARGS ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args

namespace {
// A text argument; a string without text reads as empty.
std::string_view Text(ScriptValue* args, int n) {
    const char* text = ZXGS(args, n);
    return text != nullptr ? std::string_view(text) : std::string_view();
}

void Answer(ScriptValue& result, const std::string& text) {
    result.SetString(text.c_str());
}

using TextMap = std::string (*)(std::string_view);
void MapText(ScriptValue& result, ScriptValue* args, TextMap map) {
    Answer(result, map(Text(args, 0)));
}

// (text, index) arguments read in order.
struct TextAndIndex {
    std::string_view text;
    int32_t index;
    explicit TextAndIndex(ScriptValue* args) : text(Text(args, 0)), index(ZXGI32(args, 1)) {}
};

void Replace(ScriptValue& result, ScriptValue* args, bool all) {
    const std::string_view text = Text(args, 0);
    const std::string_view find = Text(args, 1);
    const std::string_view replacement = Text(args, 2);
    Answer(result, String_Replace(text, find, replacement, all));
}
}  // namespace

void F_Real(QB_ARGS) { result.SetReal(Value_ToReal(args[0])); }
void F_Int64(QB_ARGS) { result.SetInt64(Value_ToInt64(args[0])); }
void F_Ptr(QB_ARGS) { result.SetPointer(Value_ToPointer(args[0])); }

void F_String(QB_ARGS) {
    char* text = Math_ValueToNewString(args[0]);
    result.SetString(text);
    MemoryManager::Free(text);
}

void F_StringFormat(QB_ARGS) {
    if (args[0].kind == VALUE_KIND_STRING) {  // the exact kind word: marked values format as numbers
        result.SetString(args[0].GetText());
        return;
    }
    const double value = ZXGR(args, 0);
    const int32_t total = ZXGI32(args, 1);
    const int32_t decimals = ZXGI32(args, 2);
    Answer(result, String_FormatReal(value, total, decimals));
}

void F_Chr(QB_ARGS) { Answer(result, String_Chr(ZXGI32(args, 0))); }
void F_AnsiChar(QB_ARGS) { Answer(result, String_AnsiChar(ZXGI32(args, 0))); }
void F_Ord(QB_ARGS) { result.SetReal(String_Ord(Text(args, 0))); }
void F_StringLength(QB_ARGS) { result.SetReal(static_cast<double>(Utf8_CharCount(Text(args, 0)))); }
void F_StringByteLength(QB_ARGS) { result.SetReal(static_cast<double>(Text(args, 0).size())); }

void F_StringPos(QB_ARGS) {
    const std::string_view sub = Text(args, 0);
    const std::string_view text = Text(args, 1);
    result.SetReal(static_cast<double>(String_Pos(sub, text)));
}

void F_StringCount(QB_ARGS) {
    const std::string_view sub = Text(args, 0);
    const std::string_view text = Text(args, 1);
    result.SetReal(static_cast<double>(String_Count(sub, text)));
}

void F_StringCopy(QB_ARGS) {
    const TextAndIndex a(args);
    Answer(result, String_Copy(a.text, a.index, ZXGI32(args, 2)));
}

void F_StringCharAt(QB_ARGS) {
    const TextAndIndex a(args);
    Answer(result, String_CharAt(a.text, a.index));
}

void F_StringOrdAt(QB_ARGS) {
    const TextAndIndex a(args);
    result.SetReal(String_OrdAt(a.text, a.index));
}

void F_StringByteAt(QB_ARGS) {
    const TextAndIndex a(args);
    result.SetReal(String_ByteAt(a.text, a.index));
}

void F_StringSetByteAt(QB_ARGS) {
    const TextAndIndex a(args);
    const int32_t byte = ZXGI32(args, 2);
    std::string out;
    if (!String_SetByteAt(a.text, a.index, byte, &out)) {
        Error_Report("string_set_byte_at : index beyond end of string", false);
        out = std::string(a.text);
    }
    Answer(result, out);
}

void F_StringDelete(QB_ARGS) {
    const TextAndIndex a(args);
    Answer(result, String_Delete(a.text, a.index, ZXGI32(args, 2)));
}

void F_StringInsert(QB_ARGS) {
    const std::string_view sub = Text(args, 0);
    const std::string_view text = Text(args, 1);
    Answer(result, String_Insert(sub, text, ZXGI32(args, 2)));
}

void F_StringRepeat(QB_ARGS) {
    const std::string_view text = Text(args, 0);
    Answer(result, String_Repeat(text, ZXGI32(args, 1)));
}

void F_StringLower(QB_ARGS) { MapText(result, args, String_Lower); }
void F_StringUpper(QB_ARGS) { MapText(result, args, String_Upper); }
void F_StringLetters(QB_ARGS) { MapText(result, args, String_Letters); }
void F_StringDigits(QB_ARGS) { MapText(result, args, String_Digits); }
void F_StringLettersDigits(QB_ARGS) { MapText(result, args, String_LettersDigits); }
void F_StringReplace(QB_ARGS) { Replace(result, args, false); }
void F_StringReplaceAll(QB_ARGS) { Replace(result, args, true); }

char* Math_ValueToNewString(const ScriptValue& value) {
    TextBuffer buffer;
    buffer.Reserve(256);
    buffer.AppendValue(value);
    char* text = String_Dup(buffer.data != nullptr ? buffer.data : "");
    buffer.Free();
    return text;
}

char* WideToNarrowLowByte(const char16_t* text) {
    if (text == nullptr) return nullptr;
    size_t n = 0;
    while (text[n] != 0) ++n;
    char* out = static_cast<char*>(MemoryManager::Alloc(static_cast<uint32_t>(n + 1), __FILE__, __LINE__, true));
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>(text[i] & 0xFF);
    return out;
}
