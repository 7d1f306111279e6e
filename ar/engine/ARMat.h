#pragma once
// The detector's small float matrix (row-major) with the product and the decomposition that the
// homography estimation needs.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zm::ar {

struct ARMat {
    std::vector<float> data; // element (r, c) at r * columns + c
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t size = 0;

    float& at(int32_t r, int32_t c) { return data[static_cast<size_t>(r * columns + c)]; }
    float at(int32_t r, int32_t c) const { return data[static_cast<size_t>(r * columns + c)]; }
};

// A zero-filled rows x columns matrix (empty for a negative shape).
ARMat arMatCreate(int32_t rows, int32_t columns);
// D = A * B when the shapes agree; otherwise D is left unchanged. Answers whether it multiplied.
bool arMatMultiply(const ARMat& a, const ARMat& b, ARMat& d);
// Singular values of A (m x n) into S (min(m, n) x 1, decreasing) and the right singular vectors as
// the columns of V (n x n), in the same order. Answers false when the shapes do not fit.
bool arMatSVD(const ARMat& a, ARMat& s, ARMat& v);

} // namespace zm::ar
