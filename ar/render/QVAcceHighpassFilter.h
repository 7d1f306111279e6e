#pragma once
// The quick part of the accelerometer signal (a shake). It lets a sample through more weakly when the
// sample's magnitude differs clearly from the current output.

#include "ar/render/AcceAdaptation.h"

namespace zm::ar {

class QVAcceHighpassFilter {
public:
    QVAcceHighpassFilter() = default;
    ~QVAcceHighpassFilter();

    void injectWithRawData(const motion::Acceleration& sample);
    double x() const { return m_output.x; }
    double y() const { return m_output.y; }
    double z() const { return m_output.z; }
    const motion::Acceleration& src() const { return m_src; }

private:
    double m_constant = kAcceFilterConstant;
    motion::Acceleration m_history;  // the sample before the current one
    motion::Acceleration m_output;
    motion::Acceleration m_src;
};

}  // namespace zm::ar
