#pragma once
// The slow part of the accelerometer signal (gravity). It follows a sample faster when the sample's
// magnitude differs clearly from the current output.

#include "ar/render/AcceAdaptation.h"

namespace zm::ar {

class QVAcceLowpassFilter {
public:
    QVAcceLowpassFilter() = default;
    ~QVAcceLowpassFilter();

    void injectWithRawData(const motion::Acceleration& sample);
    double x() const { return m_output.x; }
    double y() const { return m_output.y; }
    double z() const { return m_output.z; }
    const motion::Acceleration& src() const { return m_src; }

private:
    double m_constant = kAcceFilterConstant;
    motion::Acceleration m_output;
    motion::Acceleration m_src;
};

}  // namespace zm::ar
