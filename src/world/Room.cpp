#include "world/Room.h"

#include "world/Instance.h"

CRoom* g_RunRoom = nullptr;

namespace {

const RoomRecord kNoRecord{};

}  // namespace

void CView::Reset() {
    int32_t keptSurface = surfaceId;
    *this = CView{};
    surfaceId = keptSurface;
}

CRoom::CRoom() { Clear(); }

CRoom::~CRoom() { Clear(); }

void CRoom::Clear() {
    lastTileIndex = -1;
    caption.clear();
    speed = 30;
    width = 640;
    height = 480;
    persistent = false;
    colour = 0xC0C0C0;
    showColour = true;
    for (CRoomBackground& background : backgrounds) background = CRoomBackground{};
    viewsEnabled = false;
    clearWindowWithColour = false;
    clearDisplayBuffer = false;
    for (CView& view : views) view.Reset();
    creationCodeText.reset();
    physicsWorldOn = false;
    ClearActive();
    ClearDeactivated();
    createdIds.clear();
    tiles.clear();
    FreeLayers();
    record.reset();
}

void CRoom::SetName(const char* text) { name = text != nullptr ? text : ""; }

void CRoom::ScrollBackgrounds() {
    for (CRoomBackground& background : backgrounds) {
        background.x += background.hspeed;
        background.y += background.vspeed;
    }
}

const std::vector<RoomInstanceRecord>& CRoom::DefinitionInstances() const {
    return (record != nullptr ? *record : kNoRecord).instances;
}

const std::vector<RoomTileRecord>& CRoom::DefinitionTiles() const {
    return (record != nullptr ? *record : kNoRecord).tiles;
}

void CRoom::ClearActive() { ClearList(active); }

void CRoom::ClearDeactivated() { ClearList(deactivated); }

void CRoom::ClearList(InstanceList& list) {
    CInstance* instance = list.head;
    while (instance != nullptr) {
        CInstance* next = instance->next;
        delete instance;
        instance = next;
    }
    list = InstanceList{};
}

void InstanceList_Append(InstanceList& list, CInstance* instance) {
    instance->previous = list.tail;
    instance->next = nullptr;
    if (list.tail != nullptr) list.tail->next = instance;
    else list.head = instance;
    list.tail = instance;
    ++list.count;
}

void InstanceList_Remove(InstanceList& list, CInstance* instance) {
    if (instance->previous != nullptr) instance->previous->next = instance->next;
    else list.head = instance->next;
    if (instance->next != nullptr) instance->next->previous = instance->previous;
    else list.tail = instance->previous;
    instance->next = nullptr;
    instance->previous = nullptr;
    --list.count;
}
