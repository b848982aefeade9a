#include "lib/StringFunctions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/MemoryManager.h"
#include "core/ScriptValue.h"
#include "core/SharedString.h"
#include "core/Utf8.h"
#include "core/ValueNumber.h"
#include "core/ValueText.h"
#include "lib/StringOps.h"

namespace
{
// A text argument; a string without text reads as empty. Its holder knows
// its length, so the text is not walked to find its end. Inline: every text
// built-in reads its texts here, a string's in a few instructions.
[[gnu::always_inline]] inline std::string_view Text(ScriptValue* args, int n)
{
    const char* text = ZXGS(args, n);
    return text != nullptr ? std::string_view(text, static_cast<size_t>(args[n].str->length))
                           : std::string_view();
}

// What a text argument's holder knows of its characters: a string without
// text, or an argument that is no string, reads as empty, all one-byte.
CharSizes SizesOf(const ScriptValue& arg)
{
    const SharedString* holder = arg.Kind() == VALUE_KIND_STRING ? arg.str : nullptr;
    return holder == nullptr || holder->IsOneByte() ? CharSizes::OneByte : CharSizes::Longer;
}

// (substring, text) arguments read in order.
struct SearchArguments
{
    std::string_view sub, text;
    SearchSizes sizes;
    explicit SearchArguments(ScriptValue* args)
        : sub(Text(args, 0)), text(Text(args, 1)), sizes{SizesOf(args[0]), SizesOf(args[1])}
    {
    }
};

// The result, which holds nothing to release, takes over a reference to
// `holder`.
[[gnu::always_inline]] inline void TakeHolder(ScriptValue& result, SharedString* holder)
{
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_KIND_STRING;
    result.str = holder;
}

// The result takes over a reference to `holder`.
void GiveHolder(ScriptValue& result, SharedString* holder)
{
    if (result.NeedsRelease()) result.Free();
    TakeHolder(result, holder);
}

// A new reference to the holder that every answer of one one-byte character
// (but NUL) shares. Loops that take a text apart a character at a time answer
// one such text per step, and a holder of its own for each would cost two
// blocks made and freed apiece. The table keeps a reference to each holder
// for good, so no answer's release frees one, and none is ever edited in
// place (only a holder of count 1 is).
SharedString* g_oneCharacterHolders[0x80] = {};

// The holder of `character` the first time it is answered.
[[gnu::noinline]] SharedString* MakeOneCharacterHolder(unsigned char character)
{
    const char text[2] = {static_cast<char>(character), '\0'};
    SharedString* holder = new SharedString(text);
    holder->MarkOneByte();
    g_oneCharacterHolders[character] = holder;
    return holder;
}

// Always inlined: a holder made before, what nearly every answer finds, is
// then a load and a count, without a call.
[[gnu::always_inline]] inline SharedString* OneCharacterHolder(unsigned char character)
{
    SharedString* holder = g_oneCharacterHolders[character];
    if (holder == nullptr) [[unlikely]]
        holder = MakeOneCharacterHolder(character);
    ++holder->refCount;
    return holder;
}

// The longest text a holder can keep: its length is an int32_t.
constexpr size_t kLongestText = INT32_MAX - 1;
// Unused room of an answer's holder worth giving back.
constexpr size_t kRoomGivenBack = 4096;

// The holder of an answer's text, made at the size the edit asks for, so the
// edit writes the answer straight into the text the result keeps. An answer
// longer than a text can be is an error, and the answer is then empty. A
// bound asked for that turns out far above the answer is given back.
class AnswerSpace final : public TextSpace
{
  public:
    AnswerSpace() = default;
    AnswerSpace(const AnswerSpace&) = delete;
    AnswerSpace& operator=(const AnswerSpace&) = delete;
    ~AnswerSpace() { SharedString_ReleaseIfAny(holder_); }

    char* Room(size_t size) override
    {
        if (size > kLongestText)
        {
            Error_Raise("string too long: a string holds at most %zu bytes", kLongestText);
            return nullptr;
        }
        SharedString_ReleaseIfAny(holder_);
        holder_ = SharedString::WithRoom(static_cast<int32_t>(size));
        return holder_->text;
    }

    // Gives the result the `written` bytes of the answer; the arguments'
    // texts the answer was made from stay alive until then. An answer made of
    // pieces of one-byte texts is one itself, and is marked so.
    void AnswerWith(ScriptValue& result, size_t written, CharSizes sizes = CharSizes::Unknown)
    {
        SharedString* holder = holder_ != nullptr ? holder_ : SharedString::WithRoom(0);
        holder_ = nullptr;
        const auto room = static_cast<size_t>(holder->length);
        if (room - written >= kRoomGivenBack && written < room / 2) holder = Shrunk(holder, written);
        holder->length = static_cast<int32_t>(written);
        holder->text[written] = '\0';
        if (sizes == CharSizes::OneByte) holder->MarkOneByte();
        GiveHolder(result, holder);
    }

  private:
    // The answer moved to a holder of its size; the big one goes. A manager
    // block never shrinks in place, so only a move gives the room back.
    static SharedString* Shrunk(SharedString* holder, size_t written)
    {
        SharedString* fitting = SharedString::WithRoom(static_cast<int32_t>(written));
        std::memcpy(fitting->text, holder->text, written);
        holder->Release();
        return fitting;
    }

    SharedString* holder_ = nullptr;
};

// `sizes` tells what is known of the texts the pieces were taken from. The
// answer's size is known before a byte is written, so its holder is made at
// that size at once, with no room to give back.
void Answer(ScriptValue& result, const TextPieces& pieces, CharSizes sizes = CharSizes::Unknown)
{
    const size_t size = pieces.Size();
    if (size > kLongestText)
    {
        AnswerSpace space;
        space.Room(size);
        return space.AnswerWith(result, 0);
    }
    SharedString* holder = SharedString::WithRoom(static_cast<int32_t>(size));
    char* at = holder->text;
    for (std::string_view part : pieces.parts)
    {
        if (part.empty()) continue;
        std::memcpy(at, part.data(), part.size());
        at += part.size();
    }
    holder->text[size] = '\0';
    if (sizes == CharSizes::OneByte) holder->MarkOneByte();
    GiveHolder(result, holder);
}

// Always inlined: a one-character answer, what loops taking texts apart
// make on every pass, then costs no call before its holder is shared.
[[gnu::always_inline]] inline void Answer(ScriptValue& result, std::string_view text,
                                          CharSizes sizes = CharSizes::Unknown)
{
    const auto first = text.size() == 1 ? static_cast<unsigned char>(text[0]) : 0;
    if (first != 0 && first < 0x80) return GiveHolder(result, OneCharacterHolder(first));
    Answer(result, TextPieces{text}, sizes);
}

// Answers what an edit writes into the answer's own holder.
template <typename Edit> void AnswerEdit(ScriptValue& result, Edit edit)
{
    AnswerSpace space;
    const size_t written = edit(space);
    space.AnswerWith(result, written);
}

using TextMap = size_t (*)(std::string_view, TextSpace&);
void MapText(ScriptValue& result, ScriptValue* args, TextMap map)
{
    const std::string_view text = Text(args, 0);
    AnswerEdit(result, [&](TextSpace& space) { return map(text, space); });
}

// (text, index) arguments read in order.
struct TextAndIndex
{
    std::string_view text;
    CharSizes sizes;
    int32_t index;
    explicit TextAndIndex(ScriptValue* args)
        : text(Text(args, 0)), sizes(SizesOf(args[0])), index(ZXGI32(args, 1))
    {
    }
};

void Replace(ScriptValue& result, ScriptValue* args, bool all)
{
    const std::string_view text = Text(args, 0);
    const std::string_view find = Text(args, 1);
    const std::string_view replacement = Text(args, 2);
    const SearchSizes sizes{SizesOf(args[1]), SizesOf(args[0])};
    AnswerEdit(result,
               [&](TextSpace& space) { return String_Replace(text, find, replacement, all, space, sizes); });
}
} // namespace

void F_Real(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(Value_ToReal(args[0]));
}

void F_Int64(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetInt64(Value_ToInt64(args[0]));
}

void F_Ptr(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetPointer(Value_ToPointer(args[0]));
}

void F_String(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    // string() of a number runs in game loops: its text, at hand, goes
    // straight into the answer's holder.
    char text[kValueScalarTextSize];
    if (const char* scalar = Value_ScalarText(args[0], text)) return Answer(result, std::string_view(scalar));
    // The buffer takes the text's size: a number's few digits need no
    // cleared block of a size fitting any text.
    TextBuffer buffer;
    buffer.AppendValue(args[0]);
    Answer(result, std::string_view(buffer.data, static_cast<size_t>(buffer.length)));
    buffer.Free();
}

void F_StringFormat(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (args[0].kind == VALUE_KIND_STRING)
    { // the exact kind word: marked values format as numbers
        result.SetString(args[0].GetText());
        return;
    }
    const double value = ZXGR(args, 0);
    const int32_t total = ZXGI32(args, 1);
    const int32_t decimals = ZXGI32(args, 2);
    AnswerEdit(result, [&](TextSpace& space) { return String_FormatReal(value, total, decimals, space); });
}

void F_Chr(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, String_Chr(ZXGI32(args, 0)));
}

void F_AnsiChar(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Answer(result, String_AnsiChar(ZXGI32(args, 0)));
}

void F_Ord(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(String_Ord(Text(args, 0)));
}

void F_StringLength(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const std::string_view text = Text(args, 0);
    result.SetReal(static_cast<double>(Utf8_CharCount(text, SizesOf(args[0]))));
}

void F_StringByteLength(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    result.SetReal(static_cast<double>(Text(args, 0).size()));
}

void F_StringPos(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const SearchArguments a(args);
    result.SetReal(static_cast<double>(String_Pos(a.sub, a.text, a.sizes)));
}

void F_StringCount(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const SearchArguments a(args);
    result.SetReal(static_cast<double>(String_Count(a.sub, a.text, a.sizes)));
}

void F_StringCopy(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const TextAndIndex a(args);
    Answer(result, String_Copy(a.text, a.index, ZXGI32(args, 2), a.sizes), a.sizes);
}

namespace
{
// string_char_at's answer the whole way.
[[gnu::noinline]] void CharAt(ScriptValue& result, ScriptValue* args)
{
    const TextAndIndex a(args);
    Answer(result, String_CharAt(a.text, a.index, a.sizes), a.sizes);
}

// The shared holder string_char_at answers where CharAt would make no call
// on its way: a text known to hold one-byte characters only, a real index
// that ZXGI32 truncates (a position below 1 reads the first character), a
// character inside the text that is neither NUL nor above 0x7F, whose
// holder is made, and a result that holds nothing to release. Null for
// anything else.
[[gnu::always_inline]] inline SharedString* CharAtWithoutACall(const ScriptValue& result,
                                                               const ScriptValue* args)
{
    const SharedString* text = args[0].Kind() == VALUE_KIND_STRING ? args[0].str : nullptr;
    if (text == nullptr || !text->KnownOneByte() || args[1].Kind() != VALUE_KIND_REAL ||
        result.NeedsRelease())
        return nullptr;
    const int32_t index = Number_TruncatedInt32(args[1].real);
    if (index == INT32_MIN) return nullptr;
    const auto at = static_cast<uint32_t>(std::max(index, 1) - 1);
    if (at >= static_cast<uint32_t>(text->length)) return nullptr;
    const auto character = static_cast<unsigned char>(text->text[at]);
    return character != 0 && character < 0x80 ? g_oneCharacterHolders[character] : nullptr;
}
} // namespace

// A loop that reads a text a character at a time calls this on every pass:
// where the answer needs no call (CharAtWithoutACall) it is given without
// the frame that CharAt's calls need.
void F_StringCharAt(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    if (SharedString* holder = CharAtWithoutACall(result, args))
    {
        ++holder->refCount;
        TakeHolder(result, holder);
        return;
    }
    CharAt(result, args);
}

void F_StringOrdAt(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const TextAndIndex a(args);
    result.SetReal(String_OrdAt(a.text, a.index, a.sizes));
}

void F_StringByteAt(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const TextAndIndex a(args);
    result.SetReal(String_ByteAt(a.text, a.index));
}

void F_StringSetByteAt(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const TextAndIndex a(args);
    const int32_t byte = ZXGI32(args, 2);
    AnswerSpace space;
    size_t written = 0;
    if (String_SetByteAt(a.text, a.index, byte, space, &written))
    {
        space.AnswerWith(result, written);
        return;
    }
    Error_Report("string_set_byte_at : index beyond end of string", false);
    Answer(result, a.text);
}

void F_StringDelete(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const TextAndIndex a(args);
    Answer(result, String_Delete(a.text, a.index, ZXGI32(args, 2), a.sizes), a.sizes);
}

void F_StringInsert(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const std::string_view sub = Text(args, 0);
    const std::string_view text = Text(args, 1);
    const CharSizes textSizes = SizesOf(args[1]);
    const CharSizes sizes = SizesOf(args[0]) == CharSizes::OneByte ? textSizes : CharSizes::Unknown;
    Answer(result, String_Insert(sub, text, ZXGI32(args, 2), textSizes), sizes);
}

void F_StringRepeat(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    const std::string_view text = Text(args, 0);
    const int32_t count = ZXGI32(args, 1);
    AnswerEdit(result, [&](TextSpace& space) { return String_Repeat(text, count, space); });
}

void F_StringLower(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    MapText(result, args, String_Lower);
}

void F_StringUpper(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    MapText(result, args, String_Upper);
}

void F_StringLetters(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    MapText(result, args, String_Letters);
}

void F_StringDigits(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    MapText(result, args, String_Digits);
}

void F_StringLettersDigits(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    MapText(result, args, String_LettersDigits);
}

void F_StringReplace(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Replace(result, args, false);
}

void F_StringReplaceAll(ScriptValue& result, CInstance*, CInstance*, int, ScriptValue* args)
{
    Replace(result, args, true);
}

char* Math_ValueToNewString(const ScriptValue& value)
{
    TextBuffer buffer;
    buffer.AppendValue(value);
    char* text = String_Dup(buffer.data);
    buffer.Free();
    return text;
}

std::string Math_ValueToShownText(const ScriptValue& value)
{
    char* text = Math_ValueToNewString(value);
    String_HashToNewline(text);
    std::string shown = text;
    MemoryManager::Free(text);
    return shown;
}

char* WideToNarrowLowByte(const char16_t* text)
{
    if (text == nullptr) return nullptr;
    size_t n = 0;
    while (text[n] != 0)
        ++n;
    char* out =
        static_cast<char*>(MemoryManager::Alloc(static_cast<uint32_t>(n + 1), __FILE__, __LINE__, true));
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<char>(text[i] & 0xFF);
    return out;
}

// The conversion and string rows of the "Math.." family, in the family's fixed
// order: compiled game code calls built-ins by index.
const FunctionTableEntry kStringFunctions[] = {
    {"real", F_Real, 1, 0},
    {"string", F_String, 1, 0},
    {"int64", F_Int64, 1, 0},
    {"ptr", F_Ptr, 1, 0},
    {"string_format", F_StringFormat, 3, 0},
    {"chr", F_Chr, 1, 0},
    {"ansi_char", F_AnsiChar, 1, 0},
    {"ord", F_Ord, 1, 0},
    {"string_length", F_StringLength, 1, 0},
    {"string_pos", F_StringPos, 2, 0},
    {"string_copy", F_StringCopy, 3, 0},
    {"string_char_at", F_StringCharAt, 2, 0},
    {"string_ord_at", F_StringOrdAt, 2, 0},
    {"string_byte_length", F_StringByteLength, 1, 0},
    {"string_byte_at", F_StringByteAt, 2, 0},
    {"string_set_byte_at", F_StringSetByteAt, 3, 0},
    {"string_delete", F_StringDelete, 3, 0},
    {"string_insert", F_StringInsert, 3, 0},
    {"string_lower", F_StringLower, 1, 0},
    {"string_upper", F_StringUpper, 1, 0},
    {"string_repeat", F_StringRepeat, 2, 0},
    {"string_letters", F_StringLetters, 1, 0},
    {"string_digits", F_StringDigits, 1, 0},
    {"string_lettersdigits", F_StringLettersDigits, 1, 0},
    {"string_replace", F_StringReplace, 3, 0},
    {"string_replace_all", F_StringReplaceAll, 3, 0},
    {"string_count", F_StringCount, 2, 0},
};

void InitFunctions_String()
{
    Function_AddTable(kStringFunctions);
}
