// Drawing particle systems: sprites through SpriteDraw, shapes as textured
// quads of the shape textures, and the depth interleaving the room draw pass
// uses.

#include <cmath>
#include <numbers>

#include "assets/Particles.h"
#include "assets/Sprite.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/RenderStateBlock.h"
#include "graphics/TexturedQuads.h"

namespace
{

// The answer of the depth searches when no system qualifies. Their comparisons are strict, so a
// system has to lie above this depth to be found.
constexpr float kNoDepth = -1e9f;
constexpr float kDepthTolerance = 0.01f;
// Half of the 64 texel side, since DrawShape lays its corners out around the centre.
constexpr float kShapeHalfExtent = 32; // shapes are 64 x 64 texel squares
constexpr double kRadians = std::numbers::pi / 180.0;

// Picks the sprite frame for the particle's age. Stretched animation spreads the frames over the
// whole life: at age 15 of 60 with 8 frames it gives 15 * 8 / 60 = 2, plus the start frame. The
// product is taken in 64 bits so it cannot overflow, and life has to be above 0, which
// DrawParticles checks first. The result is not wrapped to frameCount here.
int32_t SpriteFrame(const ParticleType& type, const Particle& p, int32_t frameCount)
{
    if (!type.animate) return p.startFrame;
    if (type.stretch) return int32_t(int64_t(p.age) * frameCount / p.life) + p.startFrame;
    return p.startFrame + p.age;
}

void DrawShape(int32_t shape, const ParticleType& type, const Particle& p, const ParticleSystem& system,
               float angle, float size)
{
    // The centre drops its fraction towards zero, so 10.7 becomes 10 and shapes sit on whole
    // pixels; sprites keep theirs.
    float cx = std::trunc(p.x + system.x), cy = std::trunc(p.y + system.y);
    float hx = kShapeHalfExtent * type.xScale * size, hy = kShapeHalfExtent * type.yScale * size;
    const float ox[4] = {-hx, hx, hx, -hx};
    const float oy[4] = {-hy, -hy, hy, hy};
    QuadCorners corners;
    // Angles this near 0 degrees skip the sine and cosine and keep the edges exactly straight.
    if (std::fabs(angle) < 0.01f)
    {
        for (int i = 0; i < 4; ++i)
        {
            corners.x[i] = cx + ox[i];
            corners.y[i] = cy + oy[i];
        }
    }
    else
    {
        // With y growing downwards a positive angle turns anticlockwise: at 90 degrees the offset
        // (32, 0) becomes (0, -32), which is up.
        double a = angle * kRadians;
        float c = float(std::cos(a)), s = float(std::sin(a));
        for (int i = 0; i < 4; ++i)
        {
            corners.x[i] = cx + c * ox[i] + s * oy[i];
            corners.y[i] = cy - s * ox[i] + c * oy[i];
        }
    }
    const uint32_t colour = ColourToARGB(p.colour, p.alpha);
    const uint32_t colours[4] = {colour, colour, colour, colour};
    GR_WriteQuad(g_Particles.shapeTextures[shape], corners, 0, 0, 1, 1, colours);
}

// Draws particles from `from` towards `to` (excluded). A particle that cannot
// be drawn ends the system's drawing; normal blending is put back however the
// drawing ends, so what is drawn next is not left additive.
void DrawParticles(const ParticleSystem& system, int32_t from, int32_t to, int32_t step)
{
    bool additive = false;
    // The test is for inequality so that one loop serves both directions; an empty system gives
    // from equal to to either way.
    for (int32_t i = from; i != to; i += step)
    {
        const Particle& p = system.particles[size_t(i)];
        if (p.life <= 0) break;
        const ParticleType* type = ParticleType_Data(p.type);
        // A missing type skips just this particle, unlike the breaks around it.
        if (type == nullptr) continue;
        const CSprite* sprite = Sprite_Data(type->sprite);
        // The shape matters only without a sprite. Its range is checked here because DrawShape
        // indexes shapeTextures unchecked.
        if (sprite == nullptr && (type->shape < 0 || type->shape >= kParticleShapeCount)) break;
        if (sprite != nullptr && sprite->frameCount <= 0) break;
        float angle = p.orientation + Particle_Wiggle(p, 2, 16, 4) * type->orientationWiggle;
        if (type->orientationRelative) angle += p.direction;
        float size = p.size + Particle_Wiggle(p, 1, 16, 4) * type->sizeWiggle;
        // The blend mode is set only when it changes between neighbours. Tracking starts at
        // normal, so normal blending has to be in force on entry.
        if (type->additive != additive)
        {
            additive = type->additive;
            GR_SetBlendMode(additive ? 1 : 0);
        }
        if (sprite != nullptr)
            sprite->SpriteDraw(SpriteFrame(*type, p, sprite->frameCount), p.x + system.x, p.y + system.y,
                               type->xScale * size, type->yScale * size, angle, p.colour, p.alpha);
        else
            DrawShape(type->shape, *type, p, system, angle, size);
    }
    GR_SetBlendMode(0);
}

} // namespace

// Draws whatever autoDraw says; that flag counts only in the depth functions below. The
// interpolation setting is saved and put back around the drawing.
void ParticleSystem_Draw(int32_t index)
{
    const ParticleSystem* system = ParticleSystem_Data(index);
    if (system == nullptr || GR_D3DDevice() == nullptr) return;
    bool interpolation = GR_GetTextureInterpolation();
    if (system->oldToNew)
        DrawParticles(*system, 0, system->count, 1);
    else
        DrawParticles(*system, system->count - 1, -1, -1);
    GR_SetTextureInterpolation(interpolation);
}

float ParticleSystem_HighestDepth()
{
    float highest = kNoDepth;
    for (const auto& system : g_Particles.systems)
        if (system && system->autoDraw && system->depth > highest) highest = system->depth;
    return highest;
}

// The strict comparison lets a caller walk down the depths: with systems at 100, 0, 0 and -50,
// feeding each answer back gives 0, then -50, then kNoDepth.
float ParticleSystem_NextDepthBelow(float depth)
{
    float next = kNoDepth;
    for (const auto& system : g_Particles.systems)
        if (system && system->autoDraw && system->depth < depth && system->depth > next) next = system->depth;
    return next;
}

// Systems sharing a depth are drawn in index order; empty slots are passed over.
void ParticleSystem_DrawAtDepth(float depth)
{
    for (size_t i = 0; i < g_Particles.systems.size(); ++i)
    {
        const ParticleSystem* system = g_Particles.systems[i].get();
        if (system && system->autoDraw && std::fabs(system->depth - depth) < kDepthTolerance)
            ParticleSystem_Draw(int32_t(i));
    }
}
