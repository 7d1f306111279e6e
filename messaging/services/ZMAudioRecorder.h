#pragma once
// The voice recorder: 8 kHz mono 16-bit sound from the input queue goes into two files at once, an
// uncompressed CAF in the temporary folder and an AMR file encoded 20 ms at a time as the 0.2 s buffers
// arrive, so the compressed message is ready the moment recording stops. One recorder serves the process
// (AudioRecordManager makes it); an audio-session interruption stops it.
//
// startRecord and stopRecord may come from any thread (the recording queue, or the main thread for an
// interruption); buffers arrive on the input queue's thread. The level and the time are read anywhere.

#include "platform/media/AudioFile.h"
#include "platform/media/AudioInput.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zm::msg {

// Where playback keeps its downloaded and converted files: "Library/recordingTmp" of the data folder.
std::string recordingTemporaryFolder();
// The temporary folder the recordings in progress go to: "tmp" of the data folder, made when missing.
std::string temporaryRecordingFolder();
// Creates that folder when missing; logs a failure as "<function>(<line>): error : <error>".
void ensureRecordingTemporaryFolder(const char* function, int line);

inline constexpr const char* kAmrRecordingFileName = "tempAmr.amr";

class ZMAudioRecorder {
public:
    // Listens for interruptions; sets the session to play-and-record and activates it when the session
    // could be initialised; makes the recording folder.
    ZMAudioRecorder();
    ~ZMAudioRecorder();
    ZMAudioRecorder(const ZMAudioRecorder&) = delete;
    ZMAudioRecorder& operator=(const ZMAudioRecorder&) = delete;

    // Starts recording into the temporary folder's file of that name (CAF) and "tempAmr.amr", both
    // emptied; a running recording is stopped first. False, with nothing running, on any failure.
    bool startRecord(const std::string& fileName);
    // Stops at once; the last partial frame is encoded and both files are closed. Nothing when idle.
    void stopRecord();
    bool isRecording() const { return m_running.load(); }
    // Seconds recorded: the start of the latest buffer (so up to 0.2 s behind the sound).
    float recordingTime() const { return m_recordTime.load(); }
    std::int64_t recordPacket() const { return m_recordPacket.load(); }
    // The average power of the channel in decibels; 0 for a channel other than 0 or without a level.
    float averagePowerForChannel(int channel) const;
    // The bytes of the AMR and of the CAF file (empty when there are none).
    std::vector<std::uint8_t> getRecordingData() const;
    std::vector<std::uint8_t> getRecordingWavData() const;
    std::string recordFileName() const;
    std::string amrFileName() const;
    media::AudioStreamFormat recordFormat() const;

    // The steps of a start.
    void initFormater();
    static std::size_t computeRecordBufferSize(const media::AudioStreamFormat& format, double seconds);
    // Linear PCM has no encoder cookie: nothing goes into the CAF file for it.
    void copyEncoderCookieToFile();
    bool enableUpdateLevelMetering();

    // Pending PCM bytes not yet encoded (fewer than 320 between buffers).
    std::size_t pendingByteCount() const;

private:
    void handleBuffer(const media::AudioInputBuffer& buffer);
    void stopLocked();
    void closeFiles();

    mutable std::mutex m_controlMutex;  // start and stop
    mutable std::mutex m_dataMutex;     // the files and the pending bytes, shared with the buffer thread
    std::shared_ptr<media::AudioInputQueue> m_queue;
    media::CafWriter m_recordFile;
    media::AudioStreamFormat m_recordFormat;
    std::atomic<std::int64_t> m_recordPacket{0};
    std::atomic<bool> m_running{false};
    std::atomic<float> m_recordTime{0};
    std::string m_recordFileName;
    std::string m_amrFileName;
    std::vector<std::uint8_t> m_recordDataBufUnEncode;
};

}  // namespace zm::msg
