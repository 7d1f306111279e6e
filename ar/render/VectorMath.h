#pragma once
// The renderer's 3-D math in OpenGL conventions: right-handed world, camera looking down -z with y up,
// angles in radians. Matrices are column-major (element = column * 4 + row), so they load directly
// into OpenGL; products use column vectors: multiply(a, b) applied to a point applies b first.

#include <array>

namespace zm::ar {

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;
    bool operator==(const Vector3&) const = default;
};

struct Vector4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;
    bool operator==(const Vector4&) const = default;
};

struct Matrix4 {
    std::array<float, 16> m{};
    float& operator[](int i) { return m[static_cast<std::size_t>(i)]; }
    float operator[](int i) const { return m[static_cast<std::size_t>(i)]; }
    const float* data() const { return m.data(); }
    bool operator==(const Matrix4&) const = default;
};

// x, y, width, height in pixels.
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

Vector3 vectorMake(float x, float y, float z);
Vector3 add(Vector3 a, Vector3 b);
Vector3 subtract(Vector3 a, Vector3 b);
Vector3 scale(Vector3 v, float s);
float length(Vector3 v);
// The length of b - a.
float distance(Vector3 a, Vector3 b);
// The vector scaled to length 1 (the square root in double precision).
Vector3 normalized(float x, float y, float z);

Matrix4 identity();
Matrix4 translation(float x, float y, float z);
// The right-handed rotation about the axis (normalized first).
Matrix4 rotation(float angle, Vector3 axis);
// m · rotation(angle, axis).
Matrix4 rotate(const Matrix4& m, float angle, Vector3 axis);
Matrix4 multiply(const Matrix4& a, const Matrix4& b);
// The perspective frustum of left, right, bottom, top, near and far.
Matrix4 frustum(float left, float right, float bottom, float top, float nearZ, float farZ);
Vector4 transform(const Matrix4& m, Vector4 v);

// Window coordinates (x, y from the viewport's bottom left; depth 0 at near, 1 at far) of a world point.
// When the clip w is 0 the projection fails: `out` keeps its value and the answer is false.
bool projectToWindow(Vector3 point, const Matrix4& modelView, const Matrix4& projection, const Viewport& viewport,
                     Vector3& out);

}  // namespace zm::ar
