// Skeleton drawing: every slot's attachment becomes triangles of the vertex
// batch on its atlas page's texture, in the slot's colour times the
// skeleton's and the caller's.

#include <algorithm>
#include <memory>
#include <vector>

#include "assets/SkeletonInstance.h"
#include "assets/SkeletonSprite.h"
#include "graphics/Primitives2D.h"
#include "graphics/Texture.h"
#include "graphics/Transform.h"
#include "graphics/Vertex.h"
#include "graphics/VertexBatch.h"

namespace
{

// Stands in while no source is set, so DrawForInstance can call the source pointer without testing
// it first.
DrawnSkeleton NoDrawnSkeleton()
{
    return {};
}

DrawnSkeletonSource s_drawnSkeletonSource = NoDrawnSkeleton;

// Truncates towards zero and keeps the low eight bits, so a value outside 0 to 255 wraps instead
// of clamping: 300 becomes 44. The step through int64_t matters because casting a negative float
// straight to an unsigned type is undefined.
uint32_t ChannelByte(float value)
{
    return uint32_t(int64_t(value)) & 0xFF;
}

// Swaps the channel order: the caller's colour has red in its low byte, while the vertex colour
// has alpha on top, then red, green and blue. With slot and skeleton at 1 and alpha 1, colour
// 0x0000FF (red) becomes 0xFFFF0000. The top byte of the caller's colour is ignored, as opacity
// comes from alpha.
uint32_t VertexColour(const skel::Slot& slot, const skel::Skeleton& skeleton, uint32_t colour, float alpha)
{
    const float red = float(colour & 255) / 255.0f, green = float((colour >> 8) & 255) / 255.0f;
    const float blue = float((colour >> 16) & 255) / 255.0f;
    return ChannelByte(slot.a * skeleton.a * alpha * 255.0f) << 24 |
           ChannelByte(slot.r * skeleton.r * red * 255.0f) << 16 |
           ChannelByte(slot.g * skeleton.g * green * 255.0f) << 8 |
           ChannelByte(slot.b * skeleton.b * blue * 255.0f);
}

D3DTextureRecord* PageTexture(const skel::AtlasRegion* region)
{
    return region != nullptr && region->page != nullptr ? GR_Texture_Get(region->page->texture) : nullptr;
}

// The count is in vertices, not triangles. The result can be null, so callers test it before
// writing, and they must then fill exactly count vertices.
VertexPCT* Reserve(const skel::AtlasRegion* region, int32_t count)
{
    return reinterpret_cast<VertexPCT*>(
        VertexBatch_Reserve(kPrimitiveTriangleList, PageTexture(region), sizeof(VertexPCT), count));
}

void DrawRegion(const skel::Skeleton& skeleton, const skel::Slot& slot, uint32_t colour)
{
    // The cast is unchecked: it relies on DrawSlots having picked this function by the
    // attachment's type.
    const auto& region = static_cast<const skel::RegionAttachment&>(*slot.attachment);
    float p[8];
    region.ComputeWorldVertices(skeleton.x, skeleton.y, *slot.bone, p);
    VertexPCT* out = Reserve(region.region, 6);
    if (out == nullptr) return;
    // Two triangles, 1-2-3 and 3-0-1, share the edge between corners 1 and 3. One corner number
    // picks both the position and the texture coordinate, so the two arrays must keep the same
    // corner order.
    for (const int corner : {1, 2, 3, 3, 0, 1})
        *out++ = VertexPCT{p[corner * 2], p[corner * 2 + 1],      GR_Depth,
                           colour,        region.uvs[corner * 2], region.uvs[corner * 2 + 1]};
}

// Flattens an indexed mesh into a plain triangle list, for both mesh kinds. The world array and
// the mesh's uvs run in parallel, two floats a vertex: index 5 reads elements 10 and 11 of each.
void WriteMesh(const skel::MeshAttachment& mesh, const std::vector<float>& world, uint32_t colour)
{
    VertexPCT* out = Reserve(mesh.region, int32_t(mesh.triangles.size()));
    if (out == nullptr) return;
    for (const uint16_t index : mesh.triangles)
        *out++ = VertexPCT{world[index * 2u],    world[index * 2u + 1],   GR_Depth, colour,
                           mesh.uvs[index * 2u], mesh.uvs[index * 2u + 1]};
}

void DrawMesh(const skel::Skeleton& skeleton, const skel::Slot& slot, uint32_t colour)
{
    const auto& mesh = static_cast<const skel::MeshAttachment&>(*slot.attachment);
    std::vector<float> world(mesh.vertices.size());
    mesh.ComputeWorldVertices(skeleton.x, skeleton.y, slot, world.data());
    WriteMesh(mesh, world, colour);
}

void DrawSkinnedMesh(const skel::Skeleton& skeleton, const skel::Slot& slot, uint32_t colour)
{
    const auto& mesh = static_cast<const skel::SkinnedMeshAttachment&>(*slot.attachment);
    // Sized by the uvs, which hold one pair for each vertex the triangle indices can name;
    // WriteMesh reads both arrays with the same index.
    std::vector<float> world(mesh.uvs.size());
    mesh.ComputeSkinnedVertices(skeleton.x, skeleton.y, skeleton, world.data());
    WriteMesh(mesh, world, colour);
}

// The state a draw works on: the drawing instance's own, or one made for
// this draw.
class DrawState
{
  public:
    DrawState(skel::SkeletonData& data, CSkeletonInstance* own)
    {
        // The caller's instance is used only if it was built on this very data object, compared by
        // address. Otherwise a fresh instance serves the draw and dies with this object, so
        // nothing it plays carries over to the next draw.
        if (own == nullptr || &own->Data() != &data)
        {
            temporary_ = std::make_unique<CSkeletonInstance>(data);
            own = temporary_.get();
        }
        state_ = own;
    }
    // A const DrawState still hands out a mutable instance, which the draws need for choosing
    // animations and posing.
    CSkeletonInstance& operator*() const { return *state_; }
    CSkeletonInstance* operator->() const { return state_; }

  private:
    std::unique_ptr<CSkeletonInstance> temporary_;
    // Points at the caller's instance or at temporary_ and owns neither.
    CSkeletonInstance* state_ = nullptr;
};

bool NoName(const char* name)
{
    return name == nullptr || name[0] == '\0';
}

// An animation already on track 0 is left running, so Pose can step on from the last frame.
// Setting it again would rewind it on each draw.
void ChooseAnimation(CSkeletonInstance& state, const char* animation)
{
    if (NoName(animation))
        state.RestartFirstAnimation();
    else if (state.GetAnimationName(0) != animation)
        state.SetAnimation(animation);
}

void ChooseSkin(CSkeletonInstance& state, const char* skin)
{
    // SetSkin also puts the slots back to their setup pose, so a named skin that is already worn
    // is skipped to keep the attachments scripts have chosen. Without a name the reset happens on
    // each call.
    if (NoName(skin) || state.GetSkinName() != skin) state.SetSkin(skin);
}

} // namespace

// Reads bone world transforms, so the skeleton must have been posed before. Slots enter the batch
// in drawOrder, not in the order the skeleton stores them.
void CSkeletonSprite::DrawSlots(const skel::Skeleton& skeleton, uint32_t colour, float alpha)
{
    for (const skel::Slot* slot : skeleton.drawOrder)
    {
        if (slot->attachment == nullptr) continue;
        const uint32_t vertexColour = VertexColour(*slot, skeleton, colour, alpha);
        // The type tested here is what makes the casts in the three draw functions valid. Bounding
        // boxes serve collisions and have no picture.
        switch (slot->attachment->type)
        {
        case skel::ATTACHMENT_REGION:
            DrawRegion(skeleton, *slot, vertexColour);
            break;
        case skel::ATTACHMENT_MESH:
            DrawMesh(skeleton, *slot, vertexColour);
            break;
        case skel::ATTACHMENT_SKINNED_MESH:
            DrawSkinnedMesh(skeleton, *slot, vertexColour);
            break;
        case skel::ATTACHMENT_BOUNDING_BOX:
            break;
        }
    }
}

void Skeleton_DrawBounds(const skel::SkeletonBounds& bounds)
{
    GR_Draw_Line(bounds.minX, bounds.minY, bounds.minX, bounds.maxY);
    GR_Draw_Line(bounds.minX, bounds.maxY, bounds.maxX, bounds.maxY);
    GR_Draw_Line(bounds.maxX, bounds.maxY, bounds.maxX, bounds.minY);
    GR_Draw_Line(bounds.maxX, bounds.minY, bounds.minX, bounds.minY);
    for (const auto& polygon : bounds.polygons)
    {
        const size_t count = polygon.size() / 2;
        for (size_t k = 0; k < count; ++k)
        {
            // Wraps round to close the outline: with four points, point 3 joins point 0. An empty
            // polygon never reaches this modulo by zero.
            const size_t next = (k + 1) % count;
            GR_Draw_Line(polygon[k * 2], polygon[k * 2 + 1], polygon[next * 2], polygon[next * 2 + 1]);
        }
    }
}

void CSkeletonSprite::Draw(const char* animation, const char* skin, int32_t frame, float x, float y,
                           float xscale, float yscale, float angle, uint32_t colour, float alpha,
                           CSkeletonInstance* own) const
{
    if (!IsValid()) return;
    // The setting belongs to no single skeleton, so each drawing method makes this call before it
    // poses.
    skel::Bone_SetYDown(true);
    const DrawState state(*data_, own);
    ChooseAnimation(*state, animation);
    ChooseSkin(*state, skin);
    // Animation and skin are settled by now: choosing a skin can reset the slots, and the pose
    // then applies the animation on top.
    state->Pose(frame, x, y, xscale, yscale, angle, nullptr);
    DrawSlots(state->Skeleton(), colour, alpha);
}

void CSkeletonSprite::DrawTime(const char* animation, const char* skin, float time, float x, float y,
                               float xscale, float yscale, float angle, uint32_t colour, float alpha) const
{
    if (!IsValid()) return;
    skel::Bone_SetYDown(true);
    // Passing no instance forces a temporary one, so drawing by time never disturbs a running
    // animation.
    const DrawState state(*data_, nullptr);
    // Without a name the first animation, restarted.
    state->SetAnimation(animation);
    state->SetSkin(skin);
    const skel::Animation* current = state->CurrentAnimation();
    const float duration = current != nullptr ? current->duration : 0.0f;
    int32_t frame = 0;
    // A missing or zero-length animation stays at frame 0, which also avoids dividing by zero.
    if (duration > 0)
    {
        const auto frames = float(Skeleton_FramesOf(duration));
        // Rounds to the nearest frame for times from zero up: with 60 frames in 2 seconds, time
        // 0.5 gives 15.5, cut to 15. The clamp limits are the largest floats that fit an int32_t,
        // so the cast stays defined.
        frame = int32_t(std::clamp(frames * (time / duration) + 0.5f, -2147483520.0f, 2147483520.0f));
    }
    state->Pose(frame, x, y, xscale, yscale, angle, nullptr);
    DrawSlots(state->Skeleton(), colour, alpha);
}

void CSkeletonSprite::DrawCollision(const char* animation, int32_t frame, float x, float y, float xscale,
                                    float yscale, float angle) const
{
    if (!IsValid()) return;
    skel::Bone_SetYDown(true);
    // No skin is chosen here, so the boxes are those of the default skin that the new instance
    // starts with.
    const DrawState state(*data_, nullptr);
    // Without a name the first animation, restarted.
    state->SetAnimation(animation);
    state->Pose(frame, x, y, xscale, yscale, angle, nullptr);
    Skeleton_DrawBounds(state->Bounds());
}

void CSkeletonSprite::DrawForInstance(int32_t frame, float x, float y, float xscale, float yscale,
                                      float angle, uint32_t colour, float alpha) const
{
    if (!IsValid()) return;
    const DrawnSkeleton drawn = s_drawnSkeletonSource();
    CSkeletonInstance* state = drawn.state;
    // Without a matching state the first animation and the default skin are drawn through a
    // temporary instance.
    if (state == nullptr || &state->Data() != data_.get())
    {
        Draw(nullptr, nullptr, frame, x, y, xscale, yscale, angle, colour, alpha, nullptr);
        return;
    }
    skel::Bone_SetYDown(true);
    // Passing the instance lets the animation update hook run, even when frame and placement have
    // not changed.
    state->Pose(frame, x, y, xscale, yscale, angle, drawn.instance);
    DrawSlots(state->Skeleton(), colour, alpha);
    if (state->drawBounds) Skeleton_DrawBounds(state->Bounds());
}

void SkeletonSprite_SetDrawnSkeletonSource(DrawnSkeletonSource source)
{
    s_drawnSkeletonSource = source != nullptr ? source : NoDrawnSkeleton;
}
