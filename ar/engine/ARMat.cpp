/*
 * Does the matrix work on ARMat through Eigen, viewing the row-major float storage in place
 * instead of converting it for each product. Callers allocate results with arMatCreate first,
 * since the product and the decomposition check shapes and write into existing storage.
 */
#include "ar/engine/ARMat.h"

#include <Eigen/Dense>
#include <Eigen/SVD>

#include <algorithm>

namespace zm::ar {

namespace {

using RowMajorF = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

} // namespace

// A negative shape gives a 0 x 0 matrix, not an error.
ARMat arMatCreate(int32_t rows, int32_t columns) {
    ARMat m;
    if (rows < 0 || columns < 0)
        return m;
    m.rows = rows;
    m.columns = columns;
    m.size = rows * columns;
    m.data.assign(static_cast<size_t>(m.size), 0.0f);
    return m;
}

bool arMatMultiply(const ARMat& a, const ARMat& b, ARMat& d) {
    if (a.columns != b.rows || a.rows != d.rows || b.columns != d.columns)
        return false;
    Eigen::Map<const RowMajorF> ma(a.data.data(), a.rows, a.columns);
    Eigen::Map<const RowMajorF> mb(b.data.data(), b.rows, b.columns);
    Eigen::Map<RowMajorF> md(d.data.data(), d.rows, d.columns);
    // Through a temporary, so that D may be A or B.
    md = (ma * mb).eval();
    return true;
}

bool arMatSVD(const ARMat& a, ARMat& s, ARMat& v) {
    const int32_t m = a.rows;
    const int32_t n = a.columns;
    const int32_t k = std::min(m, n);
    // S is checked by element count only, so a row or a column of k values will do.
    if (m <= 0 || n <= 0 || s.rows * s.columns != k || v.rows != n || v.columns != n)
        return false;
    // Double precision: the null vector of a nearly singular system is what the caller wants.
    Eigen::MatrixXd ma = Eigen::Map<const RowMajorF>(a.data.data(), m, n).cast<double>();
    // The full V is needed when A has fewer rows than columns. An 8 x 9 system has 8 singular
    // values, and the ninth column of V, which has no value in S, spans its null space when the
    // rank is 8.
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(ma, Eigen::ComputeFullV);
    const Eigen::VectorXd& values = svd.singularValues();
    const Eigen::MatrixXd& vectors = svd.matrixV();
    for (int32_t i = 0; i < k; ++i)
        s.data[static_cast<size_t>(i)] = static_cast<float>(values(i));
    for (int32_t r = 0; r < n; ++r) {
        for (int32_t c = 0; c < n; ++c)
            v.at(r, c) = static_cast<float>(vectors(r, c));
    }
    return true;
}

} // namespace zm::ar
