#pragma once
// A second recorder over the file recorder, which no screen makes. Of its encoding types only 5 (WAV,
// then AMR through amrEncodeFile) can be recorded here: types 0-4 name compressed formats that have no
// encoder on this platform, and startRecording answers false for them. A type above 5 is 0.

#include "platform/media/FileRecorder.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zm::msg {

class AudioRecorder {
public:
    enum EncodingType { AAC = 0, ALAC = 1, IMA4 = 2, ILBC = 3, ULAW = 4, LinearPCM = 5 };
    // Recordings stop by themselves after this long.
    static constexpr double kMaxRecordingSeconds = 60;

    AudioRecorder(int encodingType, const std::string& fileName);
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    bool startRecording();
    void stopRecording();
    bool isRecording() const { return m_isRecording; }
    // amrEncodeFile from the recording to the AMR path (type 5 only): 0, else -1.
    int encodRecordData();

    const std::string& getRecordingPath() const { return m_recordingPath; }
    const std::string& getAmrPath() const { return m_amrPath; }
    std::string getRecordingTime() const;  // whole seconds, "%d"
    double getRecordingTimeFloat() const { return m_recordedTime; }
    double getCurRecordingTime() const;
    float averagePowerForChannel(int channel) const;
    std::vector<std::uint8_t> getRecordingData() const;
    std::vector<std::uint8_t> getRecordingWavData() const;
    int getRecordingType() const { return m_encodingType; }

private:
    std::unique_ptr<media::FileRecorder> m_recorder;
    std::string m_recordingPath;
    std::string m_amrPath;
    double m_recordedTime = 0;
    int m_encodingType = AAC;
    bool m_isRecording = false;
};

}  // namespace zm::msg
