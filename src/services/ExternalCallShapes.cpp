/*
 * Turns a signature known only at run time into a call through a function pointer of that exact
 * type. Templates make one call site per signature at compile time, and constant tables hold them.
 * ExternalDefine looks the site up once, by shape number for up to 4 arguments and by count above
 * that, and ExternalCall then runs the stored site.
 */
#include "services/ExternalCallShapes.h"

#include <array>
#include <type_traits>
#include <utility>

#include "core/ScriptValue.h"

namespace
{

template <bool Text> using Argument = std::conditional_t<Text, const char*, double>;

template <bool Text> Argument<Text> Pick(const double* reals, const char* const* texts, size_t i)
{
    if constexpr (Text)
        return texts[i];
    else
        return reals[i];
}

void Store(double answer, ScriptValue& result)
{
    result.SetReal(answer);
}

// The library keeps its own text; a null answer reads as the empty text.
void Store(const char* answer, ScriptValue& result)
{
    result.SetString(answer != nullptr ? answer : "");
}

// Bit i of Mask set: argument i is a text.
template <bool TextResult, size_t Count, unsigned Mask>
void CallSite(void* entry, const double* reals, const char* const* texts, ScriptValue& result)
{
    // Both arrays run parallel and each position reads just one of them, picked by its mask bit.
    // The cast cannot check the entry, so the definition must state its real signature.
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        using Answer = Argument<TextResult>;
        using Entry = Answer (*)(Argument<((Mask >> I) & 1u) != 0>...);
        const auto function = reinterpret_cast<Entry>(entry);
        Store(function(Pick<((Mask >> I) & 1u) != 0>(reals, texts, I)...), result);
    }
    (std::make_index_sequence<Count>{});
}

// The mixed signatures in one flat order: k + 1 = 2^count + mask.
constexpr size_t kMixedPatterns = (size_t{2} << kExternalMaxMixedArguments) - 1;

// The largest count with 2^count <= k + 1: k = 9 gives 10, and 8 <= 10 < 16, so 3 arguments.
constexpr size_t CountOf(size_t k)
{
    size_t count = 0;
    while ((size_t{2} << count) <= k + 1)
        ++count;
    return count;
}

// What remains of k + 1 after 2^count: for k = 9, 10 - 8 = 2, so only argument 1 is a text.
constexpr unsigned MaskOf(size_t k)
{
    return static_cast<unsigned>(k + 1 - (size_t{1} << CountOf(k)));
}

// Digits are 1 or 2, never 0, so signatures of different lengths cannot share a number. Count 3,
// mask 2 and a real result give 1 + 10 + 200 + 1000 = 1211.
constexpr int32_t NumberOf(size_t count, unsigned mask, bool textResult)
{
    int32_t number = textResult ? 2 : 1;
    int32_t place = 10;
    for (size_t i = 0; i < count; ++i, place *= 10)
        number += (((mask >> i) & 1u) != 0 ? 2 : 1) * place;
    return number;
}

struct MixedShape
{
    int32_t number;
    ExternalCallSite site;
};

template <bool TextResult, size_t... K> constexpr auto MixedShapesOf(std::index_sequence<K...>)
{
    return std::array<MixedShape, sizeof...(K)>{MixedShape{NumberOf(CountOf(K), MaskOf(K), TextResult),
                                                           CallSite<TextResult, CountOf(K), MaskOf(K)>}...};
}

constexpr auto kRealResultShapes = MixedShapesOf<false>(std::make_index_sequence<kMixedPatterns>{});
constexpr auto kTextResultShapes = MixedShapesOf<true>(std::make_index_sequence<kMixedPatterns>{});

template <bool TextResult, size_t... Count> constexpr auto RealsSitesOf(std::index_sequence<Count...>)
{
    return std::array<ExternalCallSite, sizeof...(Count)>{CallSite<TextResult, Count, 0>...};
}

// One slot for each count from 0 to 16, so the count itself is the index.
constexpr size_t kRealsSiteCount = kExternalMaxArguments + 1;
constexpr auto kRealsRealResult = RealsSitesOf<false>(std::make_index_sequence<kRealsSiteCount>{});
constexpr auto kRealsTextResult = RealsSitesOf<true>(std::make_index_sequence<kRealsSiteCount>{});

} // namespace

int32_t ExternalShape_Number(int argumentCount, const int32_t* stringFlags, bool stringResult)
{
    unsigned mask = 0;
    for (int i = 0; i < argumentCount; ++i)
        if (stringFlags[i] != 0) mask |= 1u << i;
    return NumberOf(static_cast<size_t>(argumentCount), mask, stringResult);
}

// A plain search is enough, since it runs per definition and not per call.
ExternalCallSite ExternalShape_MixedSite(int32_t shapeNumber)
{
    for (const auto* shapes : {&kRealResultShapes, &kTextResultShapes})
        for (const MixedShape& shape : *shapes)
            if (shape.number == shapeNumber) return shape.site;
    return nullptr;
}

ExternalCallSite ExternalShape_RealsSite(int argumentCount, bool stringResult)
{
    // Also keeps the index inside the table; counts up to 4 go by shape number instead.
    if (argumentCount <= kExternalMaxMixedArguments || argumentCount > kExternalMaxArguments) return nullptr;
    return (stringResult ? kRealsTextResult : kRealsRealResult)[static_cast<size_t>(argumentCount)];
}
