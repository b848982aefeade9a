// Script text in the object model: ToNumber reads any bytes with its own
// grammar, and a text goes from UTF-8 to UTF-16 and back. Malformed UTF-8
// reads as U+FFFD, so the text that comes back converts to the same units
// again; every code unit read by index agrees with the UTF-16 form.
// parseInt answers NaN or a 32-bit integer in any radix, and parseFloat NaN
// or a finite number. Date.parse reads at most four-digit fields, so its time
// value is always finite.

#include <cmath>

#include "core/CompiledUnit.h"
#include "objmodel/JsConvert.h"
#include "objmodel/JsStandardLibrary.h"
#include "objmodel/JsText.h"
#include "objmodel/JsTime.h"
#include "tests/fuzz/FuzzTarget.h"

namespace
{

using fuzz::Bytes;

void CheckParsed(const UnitValue& text, int radix)
{
    UnitValue args[2] = {text, UnitValue(radix)};
    UnitValue integer;
    JS_Global_parseInt(integer, nullptr, nullptr, 2, args);
    const double i = integer.real;
    fuzz::Check(integer.Kind() == VALUE_KIND_REAL &&
                (std::isnan(i) || (i == std::trunc(i) && i >= -2147483648.0 && i <= 2147483647.0)));
    UnitValue real;
    JS_Global_parseFloat(real, nullptr, nullptr, 1, args);
    fuzz::Check(real.Kind() == VALUE_KIND_REAL && !std::isinf(real.real));
}

bool ReadScriptText(const uint8_t* data, size_t size)
{
    auto text = fuzz::ExactText(data, size);
    const UnitValue value(text.get());
    UnitValue number;
    fuzz::Check(F_JS_ToNumber(&number, value) == 0 && number.Kind() == VALUE_KIND_REAL);
    CheckParsed(value, size > 0 ? data[0] % 40 : 0);
    fuzz::Check(std::isfinite(JS_ParseDateText(text.get())));

    const C_UTF16String units(text.get());
    for (int32_t i = 0; i < units.count && i < 64; ++i)
        fuzz::Check(JS_CodeUnitAt(value, i) == units.units[i]);
    fuzz::Check(JS_CodeUnitAt(value, units.count) == 0);
    UnitValue back;
    units.ToUTF8(&back, 0, units.count);
    const C_UTF16String again(back.GetText());
    fuzz::Check(again.count == units.count);
    for (int32_t i = 0; i < units.count; ++i)
        fuzz::Check(again.units[i] == units.units[i]);
    return true;
}

std::vector<Bytes> ScriptTextSeeds()
{
    return {fuzz::BytesOf(" 12.5e-3 "),
            fuzz::BytesOf("0x1F"),
            fuzz::BytesOf("-Infinity"),
            fuzz::BytesOf("\xC2\xA0"
                          "7\xE2\x80\xA8"),
            fuzz::BytesOf("\xF0\x9F\x98\x80"
                          "a\xD0\x96"),
            fuzz::BytesOf("\xE2\x82"
                          "1\xFF\x80"),
            fuzz::BytesOf("\xC0\x80"
                          "x\xED\xA0\xBD"),
            fuzz::BytesOf("2000-01-01T00:00:00.500+01:00"),
            fuzz::BytesOf("1999-12-31T23:59")};
}

const fuzz::Registration kTargets{
    {"objmodel_text", ReadScriptText, ScriptTextSeeds},
};

} // namespace
