/*
 * Records into a WAV file in the recording temporary folder and turns it into AMR on request. The
 * constructor settles the type and the paths, startRecording and stopRecording switch the audio
 * session and drive a media::FileRecorder, and encodRecordData writes the AMR file that
 * getRecordingData reads. Stopping does not encode, so the caller runs encodRecordData after it.
 */
#include "messaging/services/AudioRecorder.h"

#include "messaging/services/AmrFile.h"
#include "messaging/services/ZMAudioRecorder.h"
#include "platform/foundation/Files.h"
#include "platform/media/AudioSession.h"

#include <array>

namespace zm::msg {

namespace {

// The recording file's suffix after the name, by encoding type.
constexpr std::array<const char*, 6> kRecordingSuffixes = {"AAC.aac", "ALAC.caf", "IMA4.caf", "ILBC.caf", "ULAW.caf",
                                                           "record.wav"};

// A file that cannot be read gives the same empty result as an empty file.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    auto bytes = fnd::readFile(path);
    return bytes.ok() ? std::vector<std::uint8_t>(bytes.value().begin(), bytes.value().end()) : std::vector<std::uint8_t>{};
}

}  // namespace

// A type outside 0 to 5 becomes AAC, which also keeps the suffix index inside the six-entry table.
// For type 5 and the name "a" the files are "arecord.wav" and "arecord.amr"; other types leave
// m_amrPath empty.
AudioRecorder::AudioRecorder(int encodingType, const std::string& fileName)
    : m_encodingType(encodingType > LinearPCM || encodingType < AAC ? AAC : encodingType) {
    ensureRecordingTemporaryFolder(__func__, __LINE__);
    const std::string folder = recordingTemporaryFolder();
    m_recordingPath = folder + "/" + fileName + kRecordingSuffixes[static_cast<std::size_t>(m_encodingType)];
    if (m_encodingType == LinearPCM)
        m_amrPath = folder + "/" + fileName + "record.amr";
}

AudioRecorder::~AudioRecorder() {
    stopRecording();
}

bool AudioRecorder::startRecording() {
    stopRecording();
    if (m_encodingType != LinearPCM)
        return false;
    m_isRecording = true;
    auto& session = media::AudioSession::shared();
    (void)session.setCategory(media::kAudioCategoryRecord);
    (void)session.setActive(true);
    if (!m_recorder)
        m_recorder = std::make_unique<media::FileRecorder>(m_recordingPath);
    m_recordedTime = 0;
    m_recorder->setMeteringEnabled(true);
    const bool started = m_recorder->prepareToRecord() && m_recorder->record(kMaxRecordingSeconds);
    m_isRecording = started;
    return started;
}

void AudioRecorder::stopRecording() {
    // m_isRecording is left true only by a start that has made m_recorder, so past this test the
    // pointer can be used.
    if (!m_isRecording)
        return;
    m_isRecording = false;
    m_recordedTime = m_recorder->currentTime();
    m_recorder->stop();
    (void)media::AudioSession::shared().setActive(false);
}

int AudioRecorder::encodRecordData() {
    if (m_amrPath.empty())
        return -1;
    return amrEncodeFile(m_recordingPath.c_str(), m_amrPath.c_str());
}

// Cuts the fraction off: 12.9 gives "12". A start puts the value to 0 and stopRecording sets it,
// so during a recording this reads "0".
std::string AudioRecorder::getRecordingTime() const {
    return std::to_string(static_cast<int>(m_recordedTime));
}

double AudioRecorder::getCurRecordingTime() const {
    return m_recorder ? m_recorder->currentTime() : 0;
}

float AudioRecorder::averagePowerForChannel(int channel) const {
    return m_recorder ? m_recorder->averagePowerForChannel(channel) : -160;
}

std::vector<std::uint8_t> AudioRecorder::getRecordingData() const {
    return m_amrPath.empty() ? std::vector<std::uint8_t>{} : fileBytes(m_amrPath);
}

std::vector<std::uint8_t> AudioRecorder::getRecordingWavData() const {
    return fileBytes(m_recordingPath);
}

}  // namespace zm::msg
