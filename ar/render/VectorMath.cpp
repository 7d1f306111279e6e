/*
 * Computes the renderer's vectors and matrices without any shared state. Rotations are built from
 * a normalized axis and combined through multiply, whose argument order decides which turn a point
 * gets first. projectToWindow ends the chain: it applies the model-view and the projection,
 * divides by w and fits the result to the viewport.
 */
#include "ar/render/VectorMath.h"

#include <cmath>

namespace zm::ar {

Vector3 vectorMake(float x, float y, float z) {
    return {x, y, z};
}

Vector3 add(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vector3 subtract(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector3 scale(Vector3 v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}

float length(Vector3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float distance(Vector3 a, Vector3 b) {
    return length(subtract(b, a));
}

// The vector must not be zero: the division would give infinity and the components NaN, which
// rotation would spread into its matrix.
Vector3 normalized(float x, float y, float z) {
    const float inverse = static_cast<float>(1.0 / std::sqrt(static_cast<double>(x * x + y * y + z * z)));
    return {x * inverse, y * inverse, z * inverse};
}

// A new Matrix4 is all zeros, so only the diagonal needs setting.
Matrix4 identity() {
    Matrix4 r;
    r[0] = r[5] = r[10] = r[15] = 1;
    return r;
}

Matrix4 translation(float x, float y, float z) {
    Matrix4 r = identity();
    r[12] = x;
    r[13] = y;
    r[14] = z;
    return r;
}

// The axis-angle formula: cosine on the diagonal, k times the products of the axis components, and
// sine terms of opposite sign across the diagonal. A quarter turn about z gives r[1] = 1 and r[4]
// = -1, so x turns into y.
Matrix4 rotation(float angle, Vector3 axis) {
    const Vector3 u = normalized(axis.x, axis.y, axis.z);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float k = 1 - c;
    Matrix4 r;
    r[0] = c + k * u.x * u.x;
    r[1] = k * u.x * u.y + u.z * s;
    r[2] = k * u.x * u.z - u.y * s;
    r[4] = k * u.x * u.y - u.z * s;
    r[5] = c + k * u.y * u.y;
    r[6] = k * u.y * u.z + u.x * s;
    r[8] = k * u.x * u.z + u.y * s;
    r[9] = k * u.y * u.z - u.x * s;
    r[10] = c + k * u.z * u.z;
    r[15] = 1;
    return r;
}

Matrix4 rotate(const Matrix4& m, float angle, Vector3 axis) {
    return multiply(m, rotation(angle, axis));
}

// The sum goes into a separate matrix, as both factors are read until the last element is done.
Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[column * 4 + k];
            r[column * 4 + row] = sum;
        }
    }
    return r;
}

// r[11] = -1 makes the clip w equal to -z, positive ahead of the camera. With near 5 and far 100,
// z = -5 gives clip z (525 - 1000) / 95 = -5 over w 5, which is -1; z = -100 gives 100 over 100,
// which is 1. Opposite planes must differ.
Matrix4 frustum(float left, float right, float bottom, float top, float nearZ, float farZ) {
    Matrix4 r;
    r[0] = 2 * nearZ / (right - left);
    r[5] = 2 * nearZ / (top - bottom);
    r[8] = (right + left) / (right - left);
    r[9] = (top + bottom) / (top - bottom);
    r[10] = -(farZ + nearZ) / (farZ - nearZ);
    r[11] = -1;
    r[14] = -2 * farZ * nearZ / (farZ - nearZ);
    return r;
}

Vector4 transform(const Matrix4& m, Vector4 v) {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

bool projectToWindow(Vector3 point, const Matrix4& modelView, const Matrix4& projection, const Viewport& viewport,
                     Vector3& out) {
    const Vector4 v = transform(projection, transform(modelView, {point.x, point.y, point.z, 1}));
    // Only w = 0 is refused. A point behind the camera has a negative w and still succeeds, but
    // with a perspective frustum its depth comes out above 1.
    if (v.w == 0)
        return false;
    // Takes the divided coordinate from -1..1 to 0..1, so 0 lands in the middle of the viewport.
    const auto unit = [](float value, float w) { return static_cast<float>(value / w * 0.5 + 0.5); };
    const float x = unit(v.x, v.w);
    const float y = unit(v.y, v.w);
    const float z = unit(v.z, v.w);
    out = {static_cast<float>(viewport.x) + x * static_cast<float>(viewport.width),
           static_cast<float>(viewport.y) + y * static_cast<float>(viewport.height), z};
    return true;
}

}  // namespace zm::ar
