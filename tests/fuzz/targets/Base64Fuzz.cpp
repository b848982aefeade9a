// Base64 texts decoded the ways a game reaches the decoder: base64_decode,
// a buffer's decode at a destination, and the decoder itself into an output
// of exactly the capacity it is given. The first byte of an input picks that
// capacity, the buffer's kind and size and the destination; the text follows
// it. An input is accepted when its text is whole base64 that encodes back
// to itself.

#include <cstring>
#include <memory>
#include <string>

#include "core/ScriptValue.h"
#include "data/Buffer.h"
#include "lib/Base64.h"
#include "lib/HashFunctions.h"
#include "support/BuiltInCall.h"
#include "tests/fuzz/FuzzTarget.h"

namespace
{

using fuzz::Bytes;

// The largest output a text of this length decodes to.
int32_t DecodedBound(size_t length)
{
    return static_cast<int32_t>(length / 4 * 3 + 2);
}

void DecodeIntoExactOutput(const char* text, int32_t capacity)
{
    std::unique_ptr<uint8_t[]> output(new uint8_t[static_cast<size_t>(capacity)]);
    const int32_t written = Base64_Decode(text, capacity, output.get(), true);
    fuzz::Check(written >= 0 && written <= (capacity > 0 ? capacity - 1 : 0));
}

void DecodeIntoBuffer(const char* text, uint8_t control)
{
    const BufferKind kinds[] = {eBuffer_Fixed, eBuffer_Grow, eBuffer_Wrap};
    Buffer_Standard buffer(control % 13, kinds[control % 3], 1);
    buffer.Base64Decode(text, (control >> 4) - 4, -1);
}

std::string DecodeBuiltIn(const char* text)
{
    const HeldValue answer = CallBuiltIn(F_Base64Decode, {text});
    fuzz::Check(answer.Kind() == VALUE_KIND_STRING);
    const char* decoded = answer.GetText();
    return decoded != nullptr ? decoded : "";
}

// The text's bytes decoded whole and encoded again.
std::string RoundTrip(const char* text, size_t length)
{
    const int32_t capacity = DecodedBound(length) + 2;
    std::unique_ptr<uint8_t[]> decoded(new uint8_t[static_cast<size_t>(capacity)]);
    const int32_t n = Base64_Decode(text, capacity, decoded.get(), false);
    std::string encoded(static_cast<size_t>(4 * static_cast<int64_t>(n) / 3 + 4), '\0');
    Base64_Encode(decoded.get(), n, encoded.data());
    return encoded.c_str();
}

bool DecodeBase64(const uint8_t* data, size_t size)
{
    if (size == 0) return false;
    return fuzz::Quietly(
        [&]
        {
            const uint8_t control = data[0];
            auto text = fuzz::ExactText(data + 1, size - 1);
            const size_t length = std::strlen(text.get());
            DecodeIntoExactOutput(text.get(), control % 19);
            DecodeIntoBuffer(text.get(), control);
            const std::string answer = DecodeBuiltIn(text.get());
            fuzz::Check(answer.size() <= static_cast<size_t>(DecodedBound(length)));
            return RoundTrip(text.get(), length) == text.get();
        });
}

Bytes WithControl(uint8_t control, const char* text)
{
    return fuzz::BytesOf(static_cast<char>(control) + std::string(text));
}

std::vector<Bytes> Base64Seeds()
{
    return {WithControl(0x00, "aGVsbG8gd29ybGQ="), WithControl(0x25, "AAEC/+7d"),
            WithControl(0x7B, "eyJhIjoxfQA="), WithControl(0xF1, "Zg==")};
}

const fuzz::Registration kTargets{
    {"base64_decode", DecodeBase64, Base64Seeds},
};

} // namespace
