/*
 * Script built-ins that draw sprites or hand out a frame's texture and page coordinates, plus
 * DrawSpriteExt, which does the extended draw without script values. A drawing built-in first
 * finds its sprite, through BitmapSpriteToDraw where only bitmap frames will do, and simply
 * returns on null because the lookup has already reported the reason. It then settles the frame
 * and passes the other arguments to a CSprite method. F_DrawSelf takes everything from the
 * instance instead, and sets the shared g_RoomDraw.drawnInstance for the length of its draw.
 */
#include "scene/SpriteDrawFunctions.h"

#include <cmath>
#include <cstdio>

#include "assets/Sprite.h"
#include "core/BuiltInArguments.h"
#include "core/BuiltInFunction.h"
#include "core/Error.h"
#include "core/ScriptValue.h"
#include "graphics/DrawState.h"
#include "graphics/TextureValue.h"
#include "scene/RoomDraw.h"
#include "world/Instance.h"
#include "world/Room.h"

namespace
{

// The blend colour that leaves a sprite's own colours as they are.
constexpr uint32_t kUntinted = 0xFFFFFF;
// All four bytes are set, where kUntinted leaves the top one 0. draw_sprite_pos passes it as the
// colour and its own alpha separately.
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

// A null result means that the message has been raised, so callers return without a report of
// their own.
const CSprite* SpriteReported(const ScriptValue* args, const char* missing)
{
    const CSprite* sprite = Sprite_Data(ZXGI32(args, 0));
    if (sprite == nullptr) Error_Report(missing, false);
    return sprite;
}

const CSprite* SpriteToDraw(const ScriptValue* args)
{
    return SpriteReported(args, "Trying to draw non-existing sprite.");
}

const CSprite* SpriteForTexture(const ScriptValue* args)
{
    return SpriteReported(args, "Trying to get texture from non-existing sprite.");
}

// Every kind but skeleton is worded as a vector sprite, so call this only for a sprite already
// known not to be a bitmap sprite.
void ReportUnsupportedKind(const char* builtIn, int32_t kind)
{
    // snprintf cuts longer texts and still ends them with a null character. The longest one built
    // here, for draw_sprite_part_ext and a skeleton sprite, takes 62 characters.
    char text[128];
    std::snprintf(text, sizeof text, "%s: not supported for %s", builtIn,
                  kind == SPRITE_KIND_SKELETON ? "skeleton based sprites" : "vector sprites");
    Error_Report(text, false);
}

// The forms that draw bitmap frames only report the other kinds under their name.
const CSprite* BitmapSpriteToDraw(const ScriptValue* args, const char* builtIn)
{
    // A null is passed on as it is, because SpriteToDraw has reported it and a second message
    // would be wrong.
    const CSprite* sprite = SpriteToDraw(args);
    if (sprite == nullptr || sprite->kind == SPRITE_KIND_BITMAP) return sprite;
    ReportUnsupportedKind(builtIn, sprite->kind);
    return nullptr;
}

// The second argument; below 0 it means the calling instance's current frame.
int32_t FrameArgument(const CInstance* self, const ScriptValue* args)
{
    const int32_t frame = ZXGI32(args, 1);
    // Without an instance there is no current frame to take, so a negative frame is returned
    // unchanged.
    if (frame >= 0 || self == nullptr) return frame;
    // Rounded down before the cast, since the cast alone rounds towards zero: 2.7 gives 2 either
    // way, but -0.5 gives -1 here and would give 0 without the floor.
    return int32_t(std::floor(self->image_index));
}

} // namespace

void DrawSpriteExt(CInstance* instance, int32_t sprite, int32_t frame, float x, float y, float xscale,
                   float yscale, float angle, uint32_t colour, float alpha)
{
    const CSprite* drawn = Sprite_Data(sprite);
    if (drawn == nullptr) return;
    // The cast cuts towards zero, so an image_index of -0.5 means frame 0 here and frame -1 in the
    // script built-ins. Sharing FrameArgument would change what compiled game code draws.
    if (frame < 0 && instance != nullptr) frame = int32_t(instance->image_index);
    drawn->SpriteDraw(frame, x, y, xscale, yscale, angle, colour, alpha);
}

void F_DrawSprite(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const CSprite* sprite = SpriteToDraw(args);
    if (sprite == nullptr) return;
    sprite->SpriteDrawSimple(FrameArgument(self, args), ZXGF(args, 2), ZXGF(args, 3));
}

void F_DrawSpriteExt(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const CSprite* sprite = SpriteToDraw(args);
    if (sprite == nullptr) return;
    sprite->SpriteDraw(FrameArgument(self, args), ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4), ZXGF(args, 5),
                       ZXGF(args, 6), ZXGU32(args, 7), ZXGF(args, 8));
}

void F_DrawSpritePos(ScriptValue&, CInstance*, CInstance*, int, ScriptValue* args)
{
    const CSprite* sprite = BitmapSpriteToDraw(args, "draw_sprite_pos");
    if (sprite == nullptr) return;
    sprite->DrawPos(ZXGI32(args, 1), ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4), ZXGF(args, 5),
                    ZXGF(args, 6), ZXGF(args, 7), ZXGF(args, 8), ZXGF(args, 9), kOpaqueWhite, ZXGF(args, 10));
}

void F_DrawSpriteStretched(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const CSprite* sprite = SpriteToDraw(args);
    if (sprite == nullptr) return;
    // This form has no colour or alpha argument, so the sprite keeps its own colours and the
    // current draw alpha applies.
    sprite->DrawStretched(FrameArgument(self, args), ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4),
                          ZXGF(args, 5), kUntinted, GR_GetAlpha());
}

void F_DrawSpriteStretchedExt(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const CSprite* sprite = SpriteToDraw(args);
    if (sprite == nullptr) return;
    // Colour and alpha both come from the call, and the current draw alpha is not read.
    sprite->DrawStretched(FrameArgument(self, args), ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4),
                          ZXGF(args, 5), ZXGU32(args, 6), ZXGF(args, 7));
}

void F_DrawSpritePart(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const CSprite* sprite = BitmapSpriteToDraw(args, "draw_sprite_part");
    if (sprite == nullptr) return;
    // The two ones are the scale that draw_sprite_part_ext takes from its arguments 8 and 9.
    sprite->DrawPart(FrameArgument(self, args), ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4), ZXGF(args, 5),
                     ZXGF(args, 6), ZXGF(args, 7), 1, 1, kUntinted, GR_GetAlpha());
}

void F_DrawSpritePartExt(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const CSprite* sprite = BitmapSpriteToDraw(args, "draw_sprite_part_ext");
    if (sprite == nullptr) return;
    sprite->DrawPart(FrameArgument(self, args), ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4), ZXGF(args, 5),
                     ZXGF(args, 6), ZXGF(args, 7), ZXGF(args, 8), ZXGF(args, 9), ZXGU32(args, 10),
                     ZXGF(args, 11));
}

void F_DrawSpriteGeneral(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const CSprite* sprite = BitmapSpriteToDraw(args, "draw_sprite_general");
    if (sprite == nullptr) return;
    // Four colours, arguments 11 to 14, go along with the single alpha in argument 15, where the
    // other forms pass one colour for the whole image.
    sprite->DrawGeneral(FrameArgument(self, args), ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4), ZXGF(args, 5),
                        ZXGF(args, 6), ZXGF(args, 7), ZXGF(args, 8), ZXGF(args, 9), ZXGF(args, 10),
                        ZXGU32(args, 11), ZXGU32(args, 12), ZXGU32(args, 13), ZXGU32(args, 14),
                        ZXGF(args, 15));
}

void F_DrawSpriteTiled(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const CSprite* sprite = SpriteToDraw(args);
    if (sprite == nullptr) return;
    // Asked for on every call, so the tiling follows the area that holds at the time of the draw.
    const RoomArea area = Room_RunArea();
    sprite->DrawTiled(FrameArgument(self, args), ZXGF(args, 2), ZXGF(args, 3), 1, 1, true, true, 0, 0,
                      area.width, area.height, kUntinted, GR_GetAlpha());
}

void F_DrawSpriteTiledExt(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const CSprite* sprite = SpriteToDraw(args);
    if (sprite == nullptr) return;
    const RoomArea area = Room_RunArea();
    // The same area as in draw_sprite_tiled, but scale, colour and alpha come from the call, so
    // the draw alpha is not read here.
    sprite->DrawTiled(FrameArgument(self, args), ZXGF(args, 2), ZXGF(args, 3), ZXGF(args, 4), ZXGF(args, 5),
                      true, true, 0, 0, area.width, area.height, ZXGU32(args, 6), ZXGF(args, 7));
}

void F_DrawSelf(ScriptValue&, CInstance* self, CInstance*, int, ScriptValue*)
{
    // A call without an instance ends silently, while an instance whose sprite_index holds no
    // sprite is reported below.
    if (self == nullptr) return;
    const CSprite* sprite = Sprite_Data(self->sprite_index);
    if (sprite == nullptr)
    {
        Error_Report("Trying to draw non-existing sprite.", false);
        return;
    }
    // A skeleton sprite poses the drawn instance's own skeleton.
    g_RoomDraw.drawnInstance = self;
    // The frame is rounded down as in FrameArgument, so draw_self and draw_sprite with frame -1
    // show the same frame.
    sprite->SpriteDraw(int32_t(std::floor(self->image_index)), self->x, self->y, self->image_xscale,
                       self->image_yscale, self->image_angle, uint32_t(self->image_blend), self->image_alpha);
    // Cleared again so that later draws are not taken for this instance's. Both early returns come
    // before it is set, so neither can leave it behind.
    g_RoomDraw.drawnInstance = nullptr;
}

void F_SpriteGetTexture(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const CSprite* sprite = SpriteForTexture(args);
    if (sprite == nullptr) return;
    if (sprite->kind != SPRITE_KIND_BITMAP)
    {
        result.SetReal(-1);
        ReportUnsupportedKind("sprite_get_texture", sprite->kind);
        return;
    }
    // What travels in the pointer is a texture value, the same thing sprite_get_uvs gives to
    // TextureValue_Resolve. Take it apart with that function and not by reading through the
    // pointer.
    result.SetPointer(reinterpret_cast<void*>(sprite->GetTexture(FrameArgument(self, args))));
}

// Page coordinates of the frame's stored image, then where that image lies
// inside the full frame: its offset in pixels and its share of the frame's
// size. A frame without a page entry covers its whole texture.
void F_SpriteGetUvs(ScriptValue& result, CInstance* self, CInstance*, int, ScriptValue* args)
{
    const CSprite* sprite = SpriteForTexture(args);
    if (sprite == nullptr) return;
    if (sprite->kind != SPRITE_KIND_BITMAP)
    {
        Error_Report("sprite_get_uvs: not supported for vector sprites", false);
        return;
    }
    const ResolvedTexture frame = TextureValue_Resolve(sprite->GetTexture(FrameArgument(self, args)));
    // The answer for a frame that covers its whole texture: corners 0, 0 and 1, 1, no offset and a
    // full share in both directions.
    double uvs[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    // The order of the tests matters: the entry is read only after the kind has said that there is
    // one.
    if (frame.kind == TextureValueKind::PageEntry && TextureValue_EntryUVs(*frame.entry, uvs))
    {
        const TexturePageEntry& e = *frame.entry;
        uvs[4] = e.targetX;
        uvs[5] = e.targetY;
        // Divided as doubles so that the fraction survives: a stored image 48 wide in a frame 64
        // wide gives 0.75.
        uvs[6] = double(e.sourceWidth) / double(e.fullWidth);
        uvs[7] = double(e.sourceHeight) / double(e.fullHeight);
    }
    result.MakeRealArray(8, uvs);
}

namespace
{

// This file's rows of the "Graphic.." family, one table for each run the
// family's fixed order gives them.
constexpr FunctionTableEntry kSpriteUvsBuiltIns[] = {
    {"sprite_get_uvs", F_SpriteGetUvs, 2, 1},
};

constexpr FunctionTableEntry kSpriteTextureBuiltIns[] = {
    {"sprite_get_texture", F_SpriteGetTexture, 2, 1},
};

// Each count is one more than the highest argument its function reads: draw_sprite_general reads
// up to argument 15 and is listed with 16. Rows are reached by index, so their order must not
// change.
constexpr FunctionTableEntry kSpriteDrawBuiltIns[] = {
    {"draw_self", F_DrawSelf, 0, 0},
    {"draw_sprite", F_DrawSprite, 4, 0},
    {"draw_sprite_ext", F_DrawSpriteExt, 9, 1},
    {"draw_sprite_pos", F_DrawSpritePos, 11, 0},
    {"draw_sprite_stretched", F_DrawSpriteStretched, 6, 0},
    {"draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8, 1},
    {"draw_sprite_part", F_DrawSpritePart, 8, 0},
    {"draw_sprite_part_ext", F_DrawSpritePartExt, 12, 1},
    {"draw_sprite_general", F_DrawSpriteGeneral, 16, 1},
    {"draw_sprite_tiled", F_DrawSpriteTiled, 4, 0},
    {"draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8, 1},
};

} // namespace

void InitFunctions_SpriteUvs()
{
    Function_AddTable(kSpriteUvsBuiltIns);
}

void InitFunctions_SpriteTexture()
{
    Function_AddTable(kSpriteTextureBuiltIns);
}

void InitFunctions_SpriteDraw()
{
    Function_AddTable(kSpriteDrawBuiltIns);
}
