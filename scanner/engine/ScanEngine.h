#pragma once

#include "scanner/engine/ScanFrame.h"
#include "scanner/engine/ScanResult.h"

#include <memory>
#include <mutex>
#include <span>
#include <string>

namespace zm {

class FrameScanner;

// The engine's entry point and its scanner, built from the first frame's size. A frame of another size
// rebuilds the scanner for that size (the held-back linear text goes with the old scanner).
class ScanEngine {
public:
    ScanEngine();
    ~ScanEngine();
    ScanEngine(const ScanEngine&) = delete;
    ScanEngine& operator=(const ScanEngine&) = delete;

    // The process-wide engine that scanFrame() uses.
    static ScanEngine& shared();

    // Returns 0 without doing anything when the frame is absent or unusable or `out` has no room, otherwise
    // 1. When a code was accepted, `found` becomes 1 and the record is copied into out[0]; otherwise
    // `found` becomes 0 and `out` is untouched. Calls are serialised. A QR code's text too long for the
    // record goes to `longText` when it is given (the record's text is empty); otherwise it is lost.
    int scanFrame(const ScanFrame* frame, std::span<ScanResult> out, int& found, std::string* longText = nullptr);

    bool hasScanner() const;

private:
    mutable std::mutex m_mutex;
    std::unique_ptr<FrameScanner> m_scanner;
};

// Scans one frame with the process-wide engine.
int scanFrame(const ScanFrame* frame, std::span<ScanResult> out, int& found);

} // namespace zm
