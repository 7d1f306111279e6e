/*
 * Runs scans one at a time under a mutex, on a scanner built at the first usable frame and kept
 * for later ones that fit it. The free function goes through the process-wide engine, so its
 * callers share one scanner and wait for each other.
 */
#include "scanner/engine/ScanEngine.h"

#include "scanner/engine/FrameScanner.h"

#include <new>

namespace zm {

ScanEngine::ScanEngine() = default;

ScanEngine::~ScanEngine() = default;

ScanEngine& ScanEngine::shared()
{
    static ScanEngine engine;
    return engine;
}

bool ScanEngine::hasScanner() const
{
    std::lock_guard lock(m_mutex);
    return m_scanner != nullptr;
}

int ScanEngine::scanFrame(const ScanFrame* frame, std::span<ScanResult> out, int& found, std::string* longText)
{
    if (frame == nullptr || !frame->isUsable() || out.empty()) {
        return 0;
    }
    std::lock_guard lock(m_mutex);
    if (!m_scanner || !m_scanner->fits(*frame)) {
        try {
            // Freed before the new one is built, so the two never take memory at once; if building
            // fails none is left, and the next usable frame tries again.
            m_scanner.reset();
            m_scanner = std::make_unique<FrameScanner>(frame->width, frame->height);
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }
    const ScanResult result = m_scanner->scan(*frame);
    if (result.kind == ScanResult::kNothing) {
        found = 0;
        return 1;
    }
    out[0] = result;
    found = 1;
    if (longText) {
        *longText = m_scanner->longText();
    }
    return 1;
}

int scanFrame(const ScanFrame* frame, std::span<ScanResult> out, int& found)
{
    return ScanEngine::shared().scanFrame(frame, out, found);
}

} // namespace zm
