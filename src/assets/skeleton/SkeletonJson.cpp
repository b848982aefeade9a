/*
 * Turns a skeleton's JSON text into a SkeletonData, or into null and a reason. SkeletonJson_Read
 * parses the text with json-c and hands the root to a Reader, which fills the data in a fixed
 * order: bones, slots, skins, animations. Each later part finds bones or slots by name among those
 * already stored, so that order must stay. A check that fails throws a Refusal, which ends the
 * whole read and drops the half-filled data. The json_object pointers passed between the helpers
 * are borrowed from the root and are valid only while its handle lives.
 */
#include "assets/skeleton/SkeletonJson.h"

#include <json-c/json.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace skel
{

namespace
{

// The tokener fails on deeper nesting. The deepest path read here is root, animations, one
// animation, its bones, a target, a frame list and a frame: seven containers, well within the
// limit.
constexpr int kMaxDepth = 16;
constexpr size_t kMaxBones = 1024;
constexpr size_t kMaxSlots = 1024;
constexpr size_t kMaxEntries = 4096;   // skins, animations, attachments per slot, timelines
// Also bounds a mesh: 65536 uv floats are 32768 vertices, so any valid vertex index fits the
// uint16_t of MeshAttachment::triangles. Raising it past twice that size would let indices wrap.
constexpr size_t kMaxVertices = 65536; // floats of one vertex or key frame list
constexpr size_t kMaxInfluences = 64;  // bones weighing on one skinned vertex
constexpr float kMaxTime = 100000;     // seconds: frame counts at any room speed stay in range

// Drops the one reference that the parser hands out for the root. The children belong to the root,
// so they must not be put in a JsonHandle of their own.
struct JsonRelease
{
    void operator()(json_object* json) const { json_object_put(json); }
};
using JsonHandle = std::unique_ptr<json_object, JsonRelease>;

// Not derived from std::exception: only the handler in SkeletonJson_Read is written for it, so
// nothing may call Refuse outside that try block.
struct Refusal
{
    std::string reason;
};

// Being noreturn, it may stand as the last statement of a function that returns a value, as in
// KindOf and ReadAttachment.
[[noreturn]] void Refuse(const std::string& reason)
{
    throw Refusal{reason};
}

// Null means either that the key is absent or that its value is JSON null, since json-c stores
// null as a null pointer. An optional "parent": null is therefore read as no parent.
json_object* Member(json_object* object, const char* key)
{
    json_object* value = nullptr;
    return json_object_object_get_ex(object, key, &value) ? value : nullptr;
}

// Passes the value through so that checks nest inside calls. A null value is refused too, which is
// what makes a member required when Member's result goes straight in here.
json_object* Typed(json_object* value, json_type type, const char* what)
{
    if (value == nullptr || !json_object_is_type(value, type))
        Refuse(std::string(what) + " has the wrong type");
    return value;
}

// Integers are accepted beside doubles, so 1 and 1.0 read alike. An absent or null member gives
// the fallback, while a text such as "1" is refused rather than converted.
float Number(json_object* object, const char* key, float fallback)
{
    json_object* value = Member(object, key);
    if (value == nullptr) return fallback;
    if (!json_object_is_type(value, json_type_double) && !json_object_is_type(value, json_type_int))
        Refuse(std::string(key) + " is not a number");
    const double number = json_object_get_double(value);
    // json-c accepts NaN and Infinity in its default mode. A NaN let through here would pass the
    // key frame order test in ReadTimeline, where each comparison with it is false.
    if (!std::isfinite(number) || std::fabs(number) > 1e9) Refuse(std::string(key) + " is out of range");
    return float(number);
}

std::string Text(json_object* object, const char* key, const char* fallback)
{
    json_object* value = Member(object, key);
    if (value == nullptr || json_object_is_type(value, json_type_null)) return fallback;
    return json_object_get_string(Typed(value, json_type_string, key));
}

// An array of numbers, at most kMaxVertices of them.
std::vector<float> Numbers(json_object* object, const char* key)
{
    // The list is required, as Typed refuses the null of an absent member. An empty array is
    // accepted and gives an empty vector.
    json_object* array = Typed(Member(object, key), json_type_array, key);
    const size_t count = json_object_array_length(array);
    // Checked before the vector is allocated, so the limit bounds the memory as well as the loop.
    if (count > kMaxVertices) Refuse(std::string(key) + " is too long");
    std::vector<float> numbers(count);
    for (size_t i = 0; i < count; ++i)
    {
        json_object* item = json_object_array_get_idx(array, i);
        if (!json_object_is_type(item, json_type_double) && !json_object_is_type(item, json_type_int))
            Refuse(std::string(key) + " holds a non-number");
        const double number = json_object_get_double(item);
        if (!std::isfinite(number) || std::fabs(number) > 1e9) Refuse(std::string(key) + " is out of range");
        numbers[i] = float(number);
    }
    return numbers;
}

// Callers take the length from here before they loop, so an overlong list is refused before its
// first element is read.
size_t CheckedLength(json_object* array, size_t limit, const char* what)
{
    const size_t count = json_object_array_length(array);
    if (count > limit) Refuse(std::string("too many ") + what);
    return count;
}

// "rrggbbaa" into four channels in [0, 1].
void Colour(const std::string& text, float& r, float& g, float& b, float& a)
{
    // strtoul would also take signs, blanks and a 0x prefix, so the digits are checked first; the
    // exact length keeps each substr below on a full pair.
    if (text.size() != 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        Refuse("bad colour " + text);
    // Each pair of digits is one channel in the order r, g, b, a: "ff800000" gives 255/255 = 1,
    // 128/255 = about 0.502, then 0 and 0.
    float* channels[4] = {&r, &g, &b, &a};
    for (int i = 0; i < 4; ++i)
        *channels[i] = float(std::strtoul(text.substr(size_t(i) * 2, 2).c_str(), nullptr, 16)) / 255.0f;
}

// Counts while it walks, so the first `limit` members have been visited by the time one too many
// is refused. That is harmless only because a refusal discards the data. The value is null for a
// JSON null, so visitors pass it through Typed before use.
template <typename Visit> void ForEachMember(json_object* object, size_t limit, const char* what, Visit visit)
{
    size_t count = 0;
    json_object_object_foreach(object, key, value)
    {
        if (++count > limit) Refuse(std::string("too many ") + what);
        visit(key, value);
    }
}

// Writes straight into the caller's SkeletonData and undoes nothing when it throws, so the caller
// must drop the data after a Refusal.
class Reader
{
  public:
    Reader(const Atlas& atlas, SkeletonData& data) : atlas_(atlas), data_(data) {}

    void Read(json_object* root)
    {
        Typed(root, json_type_object, "the skeleton");
        // Bones are the one required part. They come first because slots name bones; skins name
        // slots and their skinned meshes index bones; animations name both.
        ReadBones(Typed(Member(root, "bones"), json_type_array, "bones"));
        if (json_object* slots = Member(root, "slots")) ReadSlots(Typed(slots, json_type_array, "slots"));
        if (json_object* skins = Member(root, "skins")) ReadSkins(Typed(skins, json_type_object, "skins"));
        if (json_object* animations = Member(root, "animations"))
            ReadAnimations(Typed(animations, json_type_object, "animations"));
    }

  private:
    void ReadBones(json_object* bones)
    {
        const size_t count = CheckedLength(bones, kMaxBones, "bones");
        if (count == 0) Refuse("a skeleton needs a bone");
        for (size_t i = 0; i < count; ++i)
        {
            json_object* bone = Typed(json_object_array_get_idx(bones, i), json_type_object, "a bone");
            BoneData entry{.name = Text(bone, "name", "")};
            if (entry.name.empty()) Refuse("a bone has no name");
            // Slots, parents and timelines refer to bones by name, so a second bone of the same
            // name could not be told apart.
            if (data_.FindBoneIndex(entry.name) >= 0) Refuse("bone " + entry.name + " is named twice");
            if (json_object* parent = Member(bone, "parent"))
            {
                // Parents must come first, so bones form no cycle.
                entry.parent =
                    data_.FindBoneIndex(json_object_get_string(Typed(parent, json_type_string, "parent")));
                // The entry is stored only at the end of the loop, so a bone that names itself or
                // a later bone as its parent is not found and ends here. A parent's index is thus
                // smaller than its child's, and bone 0 is the single root.
                if (entry.parent < 0) Refuse("parent of bone " + entry.name + " not found");
            }
            else if (i != 0)
                Refuse("only the first bone may be the root");
            entry.length = Number(bone, "length", 0);
            entry.x = Number(bone, "x", 0);
            entry.y = Number(bone, "y", 0);
            entry.rotation = Number(bone, "rotation", 0);
            entry.scaleX = Number(bone, "scaleX", 1);
            entry.scaleY = Number(bone, "scaleY", 1);
            data_.bones.push_back(std::move(entry));
        }
    }

    void ReadSlots(json_object* slots)
    {
        const size_t count = CheckedLength(slots, kMaxSlots, "slots");
        for (size_t i = 0; i < count; ++i)
        {
            json_object* slot = Typed(json_object_array_get_idx(slots, i), json_type_object, "a slot");
            SlotData entry{.name = Text(slot, "name", "")};
            if (entry.name.empty()) Refuse("a slot has no name");
            entry.bone = data_.FindBoneIndex(Text(slot, "bone", ""));
            if (entry.bone < 0) Refuse("bone of slot " + entry.name + " not found");
            Colour(Text(slot, "color", "ffffffff"), entry.r, entry.g, entry.b, entry.a);
            // Kept as a name and not looked up: the skins that hold the attachments are read after
            // the slots.
            entry.attachmentName = Text(slot, "attachment", "");
            data_.slots.push_back(std::move(entry));
        }
    }

    void ReadSkins(json_object* skins)
    {
        ForEachMember(skins, kMaxEntries, "skins",
                      [&](const char* skinName, json_object* slotMap)
                      {
                          auto skin = std::make_unique<Skin>(skinName);
                          ForEachMember(Typed(slotMap, json_type_object, "a skin"), kMaxSlots, "skin slots",
                                        [&](const char* slotName, json_object* attachments)
                                        { ReadSlotAttachments(*skin, slotName, attachments); });
                          // The pointer is to the Skin on the heap, so it stays valid when the
                          // unique_ptr moves into the vector and when the vector grows. Data
                          // without a skin of this name keeps a null defaultSkin.
                          if (skin->name == "default") data_.defaultSkin = skin.get();
                          data_.skins.push_back(std::move(skin));
                      });
    }

    void ReadSlotAttachments(Skin& skin, const char* slotName, json_object* attachments)
    {
        // Attachments are stored under the slot's index rather than its name, so the slots must be
        // complete and keep their order from here on.
        const int32_t slot = data_.FindSlotIndex(slotName);
        if (slot < 0) Refuse(std::string("skin slot ") + slotName + " not found");
        ForEachMember(
            Typed(attachments, json_type_object, "skin attachments"), kMaxEntries, "attachments",
            [&](const char* name, json_object* attachment)
            { skin.AddAttachment(slot, ReadAttachment(name, Typed(attachment, json_type_object, name))); });
    }

    // Never returns null, so callers may read the region at once. The pointer still belongs to the
    // atlas, and the attachments keep it.
    const AtlasRegion* Region(const std::string& path)
    {
        const AtlasRegion* region = atlas_.FindRegion(path);
        if (region == nullptr) Refuse("Region not found: " + path);
        return region;
    }

    std::unique_ptr<Attachment> ReadAttachment(const std::string& name, json_object* json)
    {
        const std::string type = Text(json, "type", "region");
        // An attachment without a path uses its own key in the skin as the region name, so "head":
        // {} is a region attachment drawn from the region "head". Bounding boxes look up no
        // region.
        const std::string path = Text(json, "path", name.c_str());
        if (type == "region") return ReadRegion(name, path, json);
        if (type == "boundingbox")
        {
            auto box = std::make_unique<BoundingBoxAttachment>(name);
            box->vertices = Numbers(json, "vertices");
            if (box->vertices.size() % 2 != 0) Refuse("odd vertex list in " + name);
            return box;
        }
        if (type == "mesh" || type == "skinnedmesh")
        {
            // The object made here must match `type`: for anything but "mesh" the code below casts
            // it to SkinnedMeshAttachment without a check.
            std::unique_ptr<MeshAttachment> mesh = type == "mesh"
                                                       ? std::make_unique<MeshAttachment>(name)
                                                       : std::make_unique<SkinnedMeshAttachment>(name);
            mesh->region = Region(path);
            mesh->regionUVs = Numbers(json, "uvs");
            if (mesh->regionUVs.size() % 2 != 0) Refuse("odd uv list in " + name);
            // The uv list fixes the number of vertices, and the other lists are checked against
            // it: 8 uv numbers are 4 vertices, so a plain mesh then needs 8 vertex numbers and its
            // triangle indices must be 0 to 3.
            const size_t vertexCount = mesh->regionUVs.size() / 2;
            if (type == "mesh")
            {
                mesh->vertices = Numbers(json, "vertices");
                if (mesh->vertices.size() != mesh->regionUVs.size())
                    Refuse("vertices and uvs differ in " + name);
            }
            else
                ReadInfluences(static_cast<SkinnedMeshAttachment&>(*mesh), Numbers(json, "vertices"),
                               vertexCount);
            ReadTriangles(*mesh, Numbers(json, "triangles"), vertexCount);
            // Needs both the region and regionUVs, so it comes after they are set.
            mesh->UpdateUVs();
            return mesh;
        }
        Refuse("unknown attachment type " + type);
    }

    std::unique_ptr<Attachment> ReadRegion(const std::string& name, const std::string& path,
                                           json_object* json)
    {
        auto region = std::make_unique<RegionAttachment>(name);
        // Set first, because the width and height below fall back to the region's own size.
        region->region = Region(path);
        region->x = Number(json, "x", 0);
        region->y = Number(json, "y", 0);
        region->scaleX = Number(json, "scaleX", 1);
        region->scaleY = Number(json, "scaleY", 1);
        region->rotation = Number(json, "rotation", 0);
        region->width = Number(json, "width", float(region->region->width));
        region->height = Number(json, "height", float(region->region->height));
        region->SetUVs(region->region->u, region->region->v, region->region->u2, region->region->v2,
                       region->region->rotate);
        // Works from the position, scales, rotation and size, so it must follow the last of those
        // assignments. Code that changes one of them later has to call it again.
        region->UpdateOffset();
        return region;
    }

    static void ReadTriangles(MeshAttachment& mesh, const std::vector<float>& indices, size_t vertexCount)
    {
        if (indices.size() % 3 != 0) Refuse("triangle list of " + mesh.name + " is not whole triangles");
        mesh.triangles.reserve(indices.size());
        for (float index : indices)
        {
            // The indices arrive as floats, so fractions are refused as well as the range: with 4
            // vertices 3 passes, while 4, -1 and 1.5 do not. This keeps the cast below exact.
            if (index < 0 || index >= float(vertexCount) || index != std::floor(index))
                Refuse("triangle index out of range in " + mesh.name);
            mesh.triangles.push_back(uint16_t(index));
        }
    }

    // Per vertex: a count n, then n times bone index, x, y, weight.
    void ReadInfluences(SkinnedMeshAttachment& mesh, const std::vector<float>& words, size_t vertexCount)
    {
        // Position of the next unread number. For one vertex, the words 1, 0, 5, 6, 1 read as one
        // influence of bone 0 at (5, 6) with weight 1, and leave `at` at 5, the end of the list.
        size_t at = 0;
        for (size_t vertex = 0; vertex < vertexCount; ++vertex)
        {
            if (at >= words.size()) Refuse("skinned vertices of " + mesh.name + " end early");
            const float count = words[at++];
            // The range is tested before the casts, as converting a negative float to size_t is
            // undefined. The last test makes sure that all four numbers of each influence are
            // there, so the loop below needs no bounds check. A count of 0 is accepted.
            if (count < 0 || count > float(kMaxInfluences) || count != std::floor(count) ||
                size_t(count) * 4 > words.size() - at)
                Refuse("bad influence count in " + mesh.name);
            // Influences of all vertices lie in one flat list; these counts are what divides it,
            // so both lists must be filled in the same vertex order.
            mesh.influenceCounts.push_back(uint32_t(count));
            for (size_t k = 0; k < size_t(count); ++k, at += 4)
            {
                const float bone = words[at];
                if (bone < 0 || bone >= float(data_.bones.size()) || bone != std::floor(bone))
                    Refuse("bone index out of range in " + mesh.name);
                mesh.influences.push_back({int32_t(bone), words[at + 1], words[at + 2], words[at + 3]});
            }
        }
        // Numbers left over mean that the list describes more vertices than the uvs do.
        if (at != words.size()) Refuse("skinned vertices of " + mesh.name + " do not match its uvs");
    }

    void ReadAnimations(json_object* animations)
    {
        ForEachMember(animations, kMaxEntries, "animations",
                      [&](const char* name, json_object* json)
                      {
                          Animation animation{.name = name};
                          Typed(json, json_type_object, name);
                          if (json_object* bones = Member(json, "bones"))
                              ReadTargets(animation, Typed(bones, json_type_object, "bone timelines"), true);
                          if (json_object* slots = Member(json, "slots"))
                              ReadTargets(animation, Typed(slots, json_type_object, "slot timelines"), false);
                          data_.animations.push_back(std::move(animation));
                      });
    }

    // `bones` selects both the table in which target names are looked up and the kinds that KindOf
    // accepts. Several targets append to the one timeline list of the animation.
    void ReadTargets(Animation& animation, json_object* targets, bool bones)
    {
        ForEachMember(targets, kMaxEntries, "timelines",
                      [&](const char* targetName, json_object* kinds)
                      {
                          const int32_t target =
                              bones ? data_.FindBoneIndex(targetName) : data_.FindSlotIndex(targetName);
                          if (target < 0) Refuse(std::string("timeline target ") + targetName + " not found");
                          // A loose limit: json-c keeps one value per key and KindOf refuses
                          // unknown names, so a bone can have three kinds at most and a slot two.
                          ForEachMember(Typed(kinds, json_type_object, targetName), 8, "timeline kinds",
                                        [&](const char* kindName, json_object* frames)
                                        {
                                            animation.timelines.push_back(
                                                ReadTimeline(KindOf(kindName, bones), target,
                                                             Typed(frames, json_type_array, kindName)));
                                            const Timeline& added = animation.timelines.back();
                                            // Times never decrease within a timeline, so the last
                                            // one is its end. Timelines that end at 0.5 and 1.2
                                            // seconds give a duration of 1.2; with no frames it
                                            // stays 0.
                                            if (!added.times.empty())
                                                animation.duration =
                                                    std::max(animation.duration, added.times.back());
                                        });
                      });
    }

    // A kind is valid on one sort of target only: "rotate" under a slot or "color" under a bone is
    // refused like an unknown name.
    static TimelineKind KindOf(const std::string& name, bool bones)
    {
        if (bones && name == "rotate") return TIMELINE_ROTATE;
        if (bones && name == "translate") return TIMELINE_TRANSLATE;
        if (bones && name == "scale") return TIMELINE_SCALE;
        if (!bones && name == "attachment") return TIMELINE_ATTACHMENT;
        if (!bones && name == "color") return TIMELINE_COLOUR;
        Refuse("unknown timeline " + name);
    }

    static Timeline ReadTimeline(TimelineKind kind, int32_t target, json_object* frames)
    {
        Timeline timeline{.kind = kind, .target = target};
        // A quarter of the float limit, 16384 frames, because a colour frame stores four floats.
        const size_t count = CheckedLength(frames, kMaxVertices / 4, "key frames");
        for (size_t i = 0; i < count; ++i)
        {
            json_object* frame = Typed(json_object_array_get_idx(frames, i), json_type_object, "a key frame");
            const float time = Number(frame, "time", 0);
            // Equal times are allowed, going back is not. A frame without a time counts as 0, so
            // it is accepted only while no earlier frame lies after 0.
            if (time < 0 || time > kMaxTime || (!timeline.times.empty() && time < timeline.times.back()))
                Refuse("key frames out of order");
            timeline.times.push_back(time);
            // Each case must add the same amount for every frame, as values are found by frame
            // number: one float for rotate, two for translate and scale, four for colour.
            // Attachment frames add a name and no floats.
            switch (kind)
            {
            case TIMELINE_ROTATE:
                timeline.values.push_back(Number(frame, "angle", 0));
                break;
            case TIMELINE_TRANSLATE:
            case TIMELINE_SCALE:
            {
                // An axis left out keeps its neutral value: 1 for a scale, 0 for a translation.
                const float fallback = kind == TIMELINE_SCALE ? 1.0f : 0.0f;
                timeline.values.push_back(Number(frame, "x", fallback));
                timeline.values.push_back(Number(frame, "y", fallback));
                break;
            }
            case TIMELINE_ATTACHMENT:
                timeline.names.push_back(Text(frame, "name", ""));
                break;
            case TIMELINE_COLOUR:
            {
                // May start unset, as Colour either writes all four or throws.
                float r, g, b, a;
                Colour(Text(frame, "color", "ffffffff"), r, g, b, a);
                timeline.values.insert(timeline.values.end(), {r, g, b, a});
                break;
            }
            }
        }
        return timeline;
    }

    const Atlas& atlas_;
    SkeletonData& data_;
};

} // namespace

std::unique_ptr<SkeletonData> SkeletonJson_Read(std::string_view text, const Atlas& atlas, std::string& error)
{
    // json_tokener_parse_ex takes the length as an int, so a longer text could not be passed on
    // whole.
    if (text.size() > size_t(INT_MAX)) return (error = "skeleton text too long", nullptr);
    std::unique_ptr<json_tokener, void (*)(json_tokener*)> tokener(json_tokener_new_ex(kMaxDepth),
                                                                   json_tokener_free);
    if (tokener == nullptr) return (error = "out of memory", nullptr);
    // The length is passed because a string_view need not end in a NUL. A text that stops in the
    // middle gives a null root and is refused below.
    JsonHandle root(json_tokener_parse_ex(tokener.get(), text.data(), int(text.size())));
    const json_tokener_error parsed = json_tokener_get_error(tokener.get());
    if (root == nullptr || parsed != json_tokener_success)
    {
        error = std::string("bad skeleton JSON: ") + json_tokener_error_desc(parsed);
        return nullptr;
    }
    // Handed out as a unique_ptr, though the type derives from enable_shared_from_this: the caller
    // must move it into a shared_ptr before shared_from_this may be called.
    auto data = std::make_unique<SkeletonData>();
    try
    {
        // Only a Refusal becomes an error text; std::bad_alloc, for one, passes on to the caller.
        // The json-c objects are released either way by their handles.
        Reader(atlas, *data).Read(root.get());
    }
    catch (const Refusal& refusal)
    {
        error = refusal.reason;
        return nullptr;
    }
    return data;
}

} // namespace skel
