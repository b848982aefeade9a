#pragma once
// The text form of values: the pass counters that stop it on cycles, the
// block append it writes with, and the growing text buffer.

#include <cstddef>
#include <cstdint>

struct ScriptValue;

// Text-form pass counters (process-wide): arrays and objects are expanded at
// most once per outermost ToText, so cyclic structures terminate.
extern uint32_t g_TextPassCounter;
extern uint32_t g_TextPassDepth;
extern uint32_t g_TextPassStart;

// Appends text to a growing manager block; the append step of ToText.
void Text_AppendToBlock(char*& cursor, char*& base, int32_t& capacity, const char* text);

// Room for the text of any value that holds no other values: "%.2f" of the
// largest double is 312 bytes.
constexpr size_t kValueScalarTextSize = 400;

// The text form of a value that holds no other values, as AppendValue
// writes it (and counted as one pass of it): a string's own text, or the
// text written into `text`. Null for an array or an object, whose text
// grows piece by piece.
const char* Value_ScalarText(const ScriptValue& value, char (&text)[kValueScalarTextSize]);

// A growing manager-block text, all zero when empty; data stays NUL-terminated.
struct TextBuffer
{
    char* data = nullptr;
    int32_t capacity = 0;
    int32_t length = 0;

    // Appends a value's text form; the buffer has a block afterwards, even
    // when the text is empty.
    void AppendValue(const ScriptValue& value);
    // Room for n more bytes: answers data + length.
    char* Reserve(int32_t n);
    void Append(const char* text);
    // Releases the data and zeroes the fields.
    void Free();

  private:
    // Appends n bytes of text and their NUL, growing the block by halves.
    void AppendText(const char* text, int32_t n);
};
