// The item-details map of workshop queries on a record whose every byte comes
// from the input, as a client's answer would: texts that fill their field
// without a zero byte end at the field's end. The starting inputs are an
// empty record, an item with its texts, and a record of texts without ends.

#include <algorithm>
#include <cstring>

#include "core/ScriptValue.h"
#include "data/DsHandles.h"
#include "data/DsMap.h"
#include "platform/StoreClientAbi.h"
#include "services/SteamWorkshopQueries.h"
#include "tests/fuzz/FuzzTarget.h"

namespace
{

using fuzz::Bytes;

Bytes RecordBytes(const SteamUGCDetails_t& item)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&item);
    return Bytes(bytes, bytes + sizeof item);
}

std::vector<Bytes> Records()
{
    SteamUGCDetails_t item{};
    const Bytes empty = RecordBytes(item);
    item.m_nPublishedFileId = 5000000001;
    item.m_eResult = 1;
    std::strcpy(item.m_rgchTitle, "Castle");
    std::strcpy(item.m_rgchTags, "maps,co-op");
    std::strcpy(item.m_rgchURL, "https://example.org/castle");
    const Bytes named = RecordBytes(item);
    Bytes unended(sizeof item, 'x');
    return {empty, named, unended};
}

bool WriteDetails(const uint8_t* data, size_t size)
{
    static SteamUGCDetails_t item;
    std::memset(&item, 0, sizeof item);
    std::memcpy(&item, data, std::min(size, sizeof item));
    const int32_t map = DsMap_Create();
    SteamUgc_AddItemDetails(map, item);
    struct Field
    {
        const char* key;
        size_t room;
    };
    const Field texts[] = {{"title", sizeof item.m_rgchTitle},
                           {"description", sizeof item.m_rgchDescription},
                           {"tags", sizeof item.m_rgchTags},
                           {"filename", sizeof item.m_pchFileName},
                           {"url", sizeof item.m_rgchURL}};
    const CDS_Map* held = DsMap_Get(map);
    fuzz::Check(held != nullptr && held->Size() == 27);
    for (const Field& text : texts)
    {
        ScriptValue key = ScriptValue::String(text.key);
        const CDS_MapPair* pair = held->Find(key);
        key.Free();
        fuzz::Check(pair != nullptr && std::strlen(pair->value.GetText()) < text.room);
    }
    Ds_ResetAll();
    return true;
}

const fuzz::Registration kTargets{{"ugc_item_details", WriteDetails, Records}};

} // namespace
