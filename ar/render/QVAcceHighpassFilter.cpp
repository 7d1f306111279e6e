/*
 * Passes on changes between successive accelerometer samples and lets a steady signal fade, one
 * sample per call.
 */
#include "ar/render/QVAcceHighpassFilter.h"

#include "platform/foundation/Log.h"

namespace zm::ar {

namespace {
constexpr fnd::Logger kQVAcceHighpassFilterLog{"ar.render"};
}  // namespace

QVAcceHighpassFilter::~QVAcceHighpassFilter() {
    kQVAcceHighpassFilterLog.debug("QVAcceHighpassFilter dealloc");
}

void QVAcceHighpassFilter::injectWithRawData(const motion::Acceleration& sample) {
    m_src = sample;
    const double d = acceAdaptationFactor(m_output, sample);
    // At d = 0 alpha is the full constant, at d = 1 a third of it.
    const double alpha = d * m_constant / 3.0 + (1.0 - d) * m_constant;
    m_output.x = alpha * (m_output.x + sample.x - m_history.x);
    m_output.y = alpha * (m_output.y + sample.y - m_history.y);
    m_output.z = alpha * (m_output.z + sample.z - m_history.z);
    // Stored last, because the lines above need the previous sample.
    m_history = sample;
}

}  // namespace zm::ar
