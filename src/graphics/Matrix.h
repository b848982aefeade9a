// The runner's small linear-algebra kit: 4x4 matrices, 3-vectors, the
// builders of every transform that reaches the device, and the view frustum.
//
// Matrices are row-major with row vectors multiplied on the left (v' = v x M),
// as the device expects: the translation sits in m[12..14], and in a product
// A x B, A is applied to the vector first. Everything is single precision.
#pragma once

struct Vector3
{
    float x, y, z;
};

struct Matrix44
{
    float m[16];
};

// Degrees to radians, the factor taken in single precision.
constexpr float kDegreesToRadians = 0.01745329238474369f;

void Vector3_Normalise(Vector3& v);
void Vector3_NormaliseTo(const Vector3& v, Vector3& out);

// The builders write all sixteen elements and check nothing: degenerate input
// (a zero axis, a zero view size) gives whatever the arithmetic gives.
void Matrix44_Identity(Matrix44& out);
void Matrix44_BuildTranslation(Matrix44& out, float x, float y, float z);
void Matrix44_BuildScaling(Matrix44& out, float sx, float sy, float sz);
// A positive angle about z turns the x axis towards the top of the screen
// (y grows downwards), counter-clockwise as the player sees it.
void Matrix44_BuildRotationX(Matrix44& out, float degrees);
void Matrix44_BuildRotationY(Matrix44& out, float degrees);
void Matrix44_BuildRotationZ(Matrix44& out, float degrees);
// Normalises `axis` in place first. Turns the opposite way from the X, Y and
// Z builders for the same angle.
void Matrix44_BuildRotationAxis(Matrix44& out, Vector3& axis, float degrees);
// out = a x b; out may be a or b.
void Matrix44_Multiply(Matrix44& out, const Matrix44& a, const Matrix44& b);
// Left-handed view matrix looking from eye to at.
void Matrix44_BuildLookAt(Matrix44& out, const Vector3& eye, const Vector3& at, const Vector3& up);
// The three projections map depth to 0 at zNear and 1 at zFar.
void Matrix44_BuildPerspectiveFov(Matrix44& out, float fovRadians, float aspect, float zNear, float zFar);
void Matrix44_BuildPerspective(Matrix44& out, float width, float height, float zNear, float zFar);
void Matrix44_BuildOrtho(Matrix44& out, float width, float height, float zNear, float zFar);
// Turned about y, then x, then z, scaled along the world axes, then moved.
void Matrix44_BuildTransform(Matrix44& out, float x, float y, float z, float xrot, float yrot, float zrot,
                             float xscale, float yscale, float zscale);
// Inverts m in place; false, m unchanged, when its determinant is exactly 0.
bool Matrix44_Invert(Matrix44& m);

// A plane {a, b, c, d}: a point is on its inner side when a x + b y + c z + d >= 0.
struct FrustumPlane
{
    float a, b, c, d;
};
enum FrustumPlaneIndex
{
    kFrustumLeft,
    kFrustumRight,
    kFrustumTop,
    kFrustumBottom,
    kFrustumNear,
    kFrustumFar,
    kFrustumPlaneCount
};
// The one frustum of the runner; zero until the first extraction.
extern FrustumPlane FrustumPlanes[kFrustumPlaneCount];

// Fills FrustumPlanes from view x projection, each plane scaled so that its
// equation gives a signed distance in world units.
void Frustum_ExtractPlanes(const Matrix44& viewProjection);
// True unless the sphere lies wholly outside one of the planes.
bool Frustum_TestSphere(float x, float y, float z, float radius);
