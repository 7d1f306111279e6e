/*
 * Smooths accelerometer samples into a running weighted mean, one sample per call.
 */
#include "ar/render/QVAcceLowpassFilter.h"

#include "platform/foundation/Log.h"

namespace zm::ar {

namespace {
constexpr fnd::Logger kQVAcceLowpassFilterLog{"ar.render"};
}  // namespace

QVAcceLowpassFilter::~QVAcceLowpassFilter() {
    kQVAcceLowpassFilterLog.debug("QVAcceLowpassFilter dealloc");
}

void QVAcceLowpassFilter::injectWithRawData(const motion::Acceleration& sample) {
    m_src = sample;
    const double d = acceAdaptationFactor(m_output, sample);
    // The reverse of the high-pass weighting: d = 0 gives a third of the constant, d = 1 all of
    // it.
    const double alpha = (1.0 - d) * m_constant / 3.0 + d * m_constant;
    m_output.x = sample.x * alpha + m_output.x * (1.0 - alpha);
    m_output.y = sample.y * alpha + m_output.y * (1.0 - alpha);
    m_output.z = sample.z * alpha + m_output.z * (1.0 - alpha);
}

}  // namespace zm::ar
