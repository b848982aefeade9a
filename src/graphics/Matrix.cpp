/*
 * Builds, combines and inverts 4x4 matrices and tests spheres against a view frustum. The builders
 * overwrite their output completely, most by starting from zero or identity and then setting the
 * elements that differ. Frustum_ExtractPlanes turns a combined view and projection matrix into six
 * planes in the shared FrustumPlanes, which Frustum_TestSphere then reads. Extraction must
 * therefore come first, and again whenever either matrix changes.
 */
#include "graphics/Matrix.h"

#include <cmath>

#include "platform/gfx/DeviceState.h"

FrustumPlane FrustumPlanes[kFrustumPlaneCount] = {};

namespace
{
struct SinCos
{
    float s, c;
};

// Works in single precision throughout, so right angles are not exact: the cosine of 90 degrees
// comes out as a tiny non-zero number.
SinCos SinCosOfDegrees(float degrees)
{
    const float radians = degrees * kDegreesToRadians;
    return {std::sin(radians), std::cos(radians)};
}

// The order of operands sets the sign: x cross y gives +z, y cross x gives -z.
Vector3 Cross(const Vector3& u, const Vector3& v)
{
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

float Dot(const Vector3& u, const Vector3& v)
{
    return u.x * v.x + u.y * v.y + u.z * v.z;
}

void Zero(Matrix44& out)
{
    for (float& e : out.m)
        e = 0.0f;
}

// The 3x3 minor of m without `row` and `column`, in double precision.
double Minor(const Matrix44& m, int row, int column)
{
    // Gathers the nine remaining elements row by row, then expands along their first row.
    double e[9];
    int n = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (r != row && c != column) e[n++] = m.m[4 * r + c];
    return e[0] * (e[4] * e[8] - e[5] * e[7]) - e[1] * (e[3] * e[8] - e[5] * e[6]) +
           e[2] * (e[3] * e[7] - e[4] * e[6]);
}

// Column j of m as a plane: (m[j], m[4 + j], m[8 + j], m[12 + j]).
FrustumPlane Column(const Matrix44& m, int j)
{
    // For a row vector (x, y, z, 1), the plane equation of column j yields clip coordinate j,
    // which is why frustum planes can be made from columns.
    return {m.m[j], m.m[4 + j], m.m[8 + j], m.m[12 + j]};
}

FrustumPlane Sum(const FrustumPlane& p, const FrustumPlane& q, float sign)
{
    return {p.a + sign * q.a, p.b + sign * q.b, p.c + sign * q.c, p.d + sign * q.d};
}

FrustumPlane Normalised(const FrustumPlane& p)
{
    // Only the normal (a, b, c) sets the length, but d is divided too so that the plane stays
    // where it is: {0, 0, 2, -10} becomes {0, 0, 1, -5}.
    const float length = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    return {p.a / length, p.b / length, p.c / length, p.d / length};
}
} // namespace

void Vector3_Normalise(Vector3& v)
{
    Vector3_NormaliseTo(v, v);
}

void Vector3_NormaliseTo(const Vector3& v, Vector3& out)
{
    // The scale and all three products are computed before out is assigned, so v and out may be
    // the same vector, as Vector3_Normalise relies on.
    const float scale = 1.0f / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    out = {v.x * scale, v.y * scale, v.z * scale};
}

void Matrix44_Identity(Matrix44& out)
{
    Zero(out);
    out.m[0] = out.m[5] = out.m[10] = out.m[15] = 1.0f;
}

void Matrix44_BuildTranslation(Matrix44& out, float x, float y, float z)
{
    Matrix44_Identity(out);
    out.m[12] = x;
    out.m[13] = y;
    out.m[14] = z;
}

void Matrix44_BuildScaling(Matrix44& out, float sx, float sy, float sz)
{
    Matrix44_Identity(out);
    out.m[0] = sx;
    out.m[5] = sy;
    out.m[10] = sz;
}

void Matrix44_BuildRotationX(Matrix44& out, float degrees)
{
    const auto [s, c] = SinCosOfDegrees(degrees);
    Matrix44_Identity(out);
    // At 90 degrees the y axis turns to -z.
    out.m[5] = c;
    out.m[6] = -s;
    out.m[9] = s;
    out.m[10] = c;
}

void Matrix44_BuildRotationY(Matrix44& out, float degrees)
{
    const auto [s, c] = SinCosOfDegrees(degrees);
    Matrix44_Identity(out);
    // At 90 degrees the x axis turns to +z.
    out.m[0] = c;
    out.m[2] = s;
    out.m[8] = -s;
    out.m[10] = c;
}

void Matrix44_BuildRotationZ(Matrix44& out, float degrees)
{
    const auto [s, c] = SinCosOfDegrees(degrees);
    Matrix44_Identity(out);
    // At 90 degrees the x axis turns to -y, which is up on the screen.
    out.m[0] = c;
    out.m[1] = -s;
    out.m[4] = s;
    out.m[5] = c;
}

void Matrix44_BuildRotationAxis(Matrix44& out, Vector3& axis, float degrees)
{
    // The formula below holds only for a unit axis. The caller's vector stays normalised
    // afterwards.
    Vector3_Normalise(axis);
    const auto [s, c] = SinCosOfDegrees(degrees);
    const float t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    Matrix44_Identity(out);
    out.m[0] = x * x * t + c;
    out.m[1] = x * y * t + z * s;
    out.m[2] = x * z * t - y * s;
    out.m[4] = x * y * t - z * s;
    out.m[5] = y * y * t + c;
    out.m[6] = y * z * t + x * s;
    out.m[8] = x * z * t + y * s;
    out.m[9] = y * z * t - x * s;
    out.m[10] = z * z * t + c;
}

void Matrix44_Multiply(Matrix44& out, const Matrix44& a, const Matrix44& b)
{
    gfx::MatrixMultiply(a.m, b.m, out.m);
}

void Matrix44_BuildLookAt(Matrix44& out, const Vector3& eye, const Vector3& at, const Vector3& up)
{
    Vector3 zaxis;
    Vector3_NormaliseTo({at.x - eye.x, at.y - eye.y, at.z - eye.z}, zaxis);
    Vector3 upn;
    Vector3_NormaliseTo(up, upn);
    Vector3 xaxis;
    // The order up cross forward makes x point right in a left-handed view. An up vector parallel
    // to the view direction gives a zero cross product and so no usable axis.
    Vector3_NormaliseTo(Cross(upn, zaxis), xaxis);
    Vector3 yaxis;
    Vector3_NormaliseTo(Cross(zaxis, xaxis), yaxis);
    const Vector3 axes[3] = {xaxis, yaxis, zaxis};
    for (int column = 0; column < 3; ++column)
    {
        // Each axis fills a column, so multiplying by the matrix measures a point along that axis.
        // The last row moves the eye to the origin: with the eye at (0, 0, -10) looking at the
        // origin, m[14] is 10 and the origin lands at depth 10.
        out.m[column] = axes[column].x;
        out.m[4 + column] = axes[column].y;
        out.m[8 + column] = axes[column].z;
        out.m[12 + column] = -Dot(axes[column], eye);
    }
    out.m[3] = out.m[7] = out.m[11] = 0.0f;
    out.m[15] = 1.0f;
}

namespace
{
// The depth row shared by both perspective builders.
void PerspectiveDepth(Matrix44& out, float zNear, float zFar)
{
    // m[11] copies view depth into w, and the later division by w yields 0 to 1. With near 1 and
    // far 101, m[10] is 1.01 and m[14] is -1.01, so depth 101 gives 101 / 101 = 1. The caller must
    // have zeroed the rest, m[15] included.
    out.m[10] = zFar / (zFar - zNear);
    out.m[11] = 1.0f;
    out.m[14] = -zNear * zFar / (zFar - zNear);
}
} // namespace

void Matrix44_BuildPerspectiveFov(Matrix44& out, float fovRadians, float aspect, float zNear, float zFar)
{
    // The angle is the vertical field of view, in radians unlike the rotation builders. At 90
    // degrees ys is 1, and an aspect of 2 makes the x factor 0.5.
    const float ys = 1.0f / std::tan(fovRadians / 2.0f);
    Zero(out);
    out.m[0] = ys / aspect;
    out.m[5] = ys;
    PerspectiveDepth(out, zNear, zFar);
}

void Matrix44_BuildPerspective(Matrix44& out, float width, float height, float zNear, float zFar)
{
    Zero(out);
    // Width and height are the view's size at the near plane: x = width / 2 at zNear becomes
    // zNear, which divided by w gives 1.
    out.m[0] = 2.0f * zNear / width;
    out.m[5] = 2.0f * zNear / height;
    PerspectiveDepth(out, zNear, zFar);
}

void Matrix44_BuildOrtho(Matrix44& out, float width, float height, float zNear, float zFar)
{
    Zero(out);
    out.m[0] = 2.0f / width;
    out.m[5] = 2.0f / height;
    // No perspective division takes effect since w stays 1. With near 1 and far 3, depth becomes
    // 0.5 z - 0.5, so 1 maps to 0 and 3 to 1.
    out.m[10] = 1.0f / (zFar - zNear);
    out.m[14] = zNear / (zNear - zFar);
    out.m[15] = 1.0f;
}

void Matrix44_BuildTransform(Matrix44& out, float x, float y, float z, float xrot, float yrot, float zrot,
                             float xscale, float yscale, float zscale)
{
    // The product of the Y, X and Z rotation builders, scaling and translation, written out in
    // that order. With zrot 90 the model's x axis lies along world y, so yscale stretches it. The
    // translation comes last and is not scaled.
    const auto [sX, cX] = SinCosOfDegrees(xrot);
    const auto [sY, cY] = SinCosOfDegrees(yrot);
    const auto [sZ, cZ] = SinCosOfDegrees(zrot);
    // The scale multiplies columns: it acts after the rotation.
    out.m[0] = (cZ * cY + sY * sX * sZ) * xscale;
    out.m[1] = (sY * sX * cZ - sZ * cY) * yscale;
    out.m[2] = sY * cX * zscale;
    out.m[3] = 0.0f;
    out.m[4] = sZ * cX * xscale;
    out.m[5] = cZ * cX * yscale;
    out.m[6] = -sX * zscale;
    out.m[7] = 0.0f;
    out.m[8] = (sX * sZ * cY - cZ * sY) * xscale;
    out.m[9] = (sZ * sY + sX * cZ * cY) * yscale;
    out.m[10] = cY * cX * zscale;
    out.m[11] = 0.0f;
    out.m[12] = x;
    out.m[13] = y;
    out.m[14] = z;
    out.m[15] = 1.0f;
}

bool Matrix44_Invert(Matrix44& m)
{
    // Cofactor of (r, c), placed transposed: the adjugate.
    double adjugate[16];
    double determinant = 0.0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            // The minors all come from the untouched m; it is overwritten only after the loop. The
            // cofactors of row 0 also serve for the determinant.
            const double cofactor = ((r + c) % 2 == 0 ? 1.0 : -1.0) * Minor(m, r, c);
            adjugate[4 * c + r] = cofactor;
            if (r == 0) determinant += m.m[c] * cofactor;
        }
    // The zero test uses the narrowed value, so a determinant of 1e-60 also counts as singular.
    // For a scaling by 2, 4 and 5 the determinant is 40, and the first cofactor 20 becomes 0.5.
    const float narrowed = static_cast<float>(determinant);
    if (narrowed == 0.0f) return false;
    const float scale = 1.0f / narrowed;
    for (int i = 0; i < 16; ++i)
        m.m[i] = static_cast<float>(adjugate[i]) * scale;
    return true;
}

void Frustum_ExtractPlanes(const Matrix44& viewProjection)
{
    const FrustumPlane c0 = Column(viewProjection, 0), c1 = Column(viewProjection, 1);
    const FrustumPlane c2 = Column(viewProjection, 2), c3 = Column(viewProjection, 3);
    // A point is in view when -w <= x <= w, -w <= y <= w and 0 <= z <= w. Each bound rearranged
    // gives one plane: x >= -w becomes column 3 plus column 0. The near plane is column 2 alone
    // because depth starts at 0.
    FrustumPlanes[kFrustumLeft] = Normalised(Sum(c3, c0, 1.0f));
    FrustumPlanes[kFrustumRight] = Normalised(Sum(c3, c0, -1.0f));
    FrustumPlanes[kFrustumTop] = Normalised(Sum(c3, c1, -1.0f));
    FrustumPlanes[kFrustumBottom] = Normalised(Sum(c3, c1, 1.0f));
    FrustumPlanes[kFrustumNear] = Normalised(c2);
    FrustumPlanes[kFrustumFar] = Normalised(Sum(c3, c2, -1.0f));
}

bool Frustum_TestSphere(float x, float y, float z, float radius)
{
    for (const FrustumPlane& p : FrustumPlanes)
    {
        const float distance = p.a * x + p.b * y + p.c * z + p.d;
        // A sphere 5 units outside a plane is rejected with radius 3 (-5 + 3 < 0) but kept with
        // radius 5, where it just touches. Testing plane by plane can also keep a sphere that lies
        // outside near a corner.
        if (distance + radius < 0.0f) return false;
    }
    return true;
}
