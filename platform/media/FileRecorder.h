#pragma once
// A recorder of the input device into a WAV file (8 kHz mono 16-bit linear PCM, the only format the
// stand-in records). The file is written when recording stops, or when the time limit is reached.

#include "platform/media/AudioInput.h"

#include <memory>
#include <mutex>
#include <string>

namespace media {

class FileRecorder {
public:
    explicit FileRecorder(std::string path);
    ~FileRecorder();
    FileRecorder(const FileRecorder&) = delete;
    FileRecorder& operator=(const FileRecorder&) = delete;

    const std::string& path() const { return m_path; }
    // Makes the input queue; false when the device cannot give one.
    bool prepareToRecord();
    // Records from the start of an empty file; a limit of 0 or less records until stop().
    bool record(double limitSeconds = 0);
    void stop();
    bool isRecording() const;
    // Seconds recorded so far in this recording.
    double currentTime() const;
    void setMeteringEnabled(bool enabled);
    float averagePowerForChannel(int channel) const;

private:
    struct Take;
    std::string m_path;
    std::unique_ptr<AudioInputQueue> m_queue;
    std::shared_ptr<Take> m_take;
    bool m_metering = false;
};

}  // namespace media
