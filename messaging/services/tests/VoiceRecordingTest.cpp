/*
 * Checks the AMR encoder and decoder on files, then the recorder that writes a CAF and an AMR file
 * side by side. Encoding is a start, any number of buffers and a stop, with no handle passed, so
 * there is one open encoding for all callers. Most expected sizes follow from 8000 samples a
 * second and frames of 160 samples: 320 bytes of PCM become 18 bytes of AMR. Input comes from a
 * simulated device, paced either by the clock or as fast as possible.
 */
#include "messaging/services/AmrFile.h"
#include "messaging/services/ZMAudioRecorder.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/media/AudioSession.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace zm::msg {
namespace {

using VoiceRecordingBytes = std::vector<std::uint8_t>;

// Supplies files, tones and byte readers to the tests, and resets the shared audio device and
// session around each of them.
class VoiceRecordingTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        media::AudioInputDevice::shared().reset();
        media::AudioSession::shared().reset();
    }
    // A test that ends at a failed assertion can leave the encoding open, so it is closed first.
    // With nothing open the stop answers -1, which is ignored.
    void TearDown() override {
        (void)amrStopEncoding();
        media::AudioInputDevice::shared().reset();
        media::AudioSession::shared().reset();
        AppTest::TearDown();
    }

    std::string path(const std::string& name) const { return fnd::Paths::join(temporaryFolder(), name); }
    // An unreadable file gives an empty vector, so check the size before indexing into the result.
    static VoiceRecordingBytes readBytes(const std::string& file) {
        auto bytes = fnd::readFile(file);
        return bytes.ok() ? VoiceRecordingBytes(bytes.value().begin(), bytes.value().end()) : VoiceRecordingBytes{};
    }
    void writeBytes(const std::string& file, const VoiceRecordingBytes& bytes) {
        ASSERT_TRUE(fnd::writeFileAtomically(file, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}).ok());
    }
    // Reads four bytes, lowest first. The top byte is widened to unsigned before the shift, as a
    // value of 0x80 or more would not fit a signed int. The caller makes sure that `at + 3` is
    // inside the vector.
    static std::uint32_t little32(const VoiceRecordingBytes& bytes, std::size_t at) {
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    }
    // PCM of a 440 Hz tone, so that frames carry speech bits.
    static VoiceRecordingBytes tonePcm(std::size_t samples) {
        VoiceRecordingBytes pcm;
        for (std::size_t i = 0; i < samples; ++i) {
            const auto s = static_cast<std::int16_t>(6000 * std::sin(2 * 3.14159265358979 * 440 * static_cast<double>(i) / 8000));
            // Samples are 16 bits with the low byte first.
            pcm.push_back(static_cast<std::uint8_t>(s & 0xFF));
            pcm.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
        }
        return pcm;
    }
    // An AMR file of 50 frames made by the encoder from one second of tone.
    std::string oneSecondAmr() {
        const std::string amr = path("second.amr");
        EXPECT_EQ(amrStartEncoding(amr.c_str()), 0);
        const VoiceRecordingBytes pcm = tonePcm(8000);
        // 8000 samples are 16000 bytes, exactly 50 frames of 320, so nothing is left over.
        EXPECT_EQ(amrEncodeBuffer(pcm.data(), static_cast<long>(pcm.size())), 16000);
        EXPECT_EQ(amrStopEncoding(), 0);
        return amr;
    }
};

TEST_F(VoiceRecordingTest, IncrementalEncodingWritesEighteenBytesPerTwentyMilliseconds) {
    const std::string amr = path("voice.amr");
    ASSERT_EQ(amrStartEncoding(amr.c_str()), 0);
    // 9650 samples are 19300 bytes, used up below as 16000, 3200 and a rest of 100.
    const VoiceRecordingBytes pcm = tonePcm(8000 + 1650);
    // One second: 50 frames after the magic.
    EXPECT_EQ(amrEncodeBuffer(pcm.data(), 16000), 16000);
    // 6 + 50 * 18 = 906. The size is read while the encoding is still open, so frames must reach
    // the file before the stop.
    EXPECT_EQ(readBytes(amr).size(), 906u);
    // 3200 bytes with 100 more: 10 frames, the 100 bytes stay with the caller.
    EXPECT_EQ(amrEncodeBuffer(pcm.data() + 16000, 3300), 3200);
    EXPECT_EQ(readBytes(amr).size(), 906u + 180u);
    // The last partial frame at stop: one more frame, all of it consumed.
    EXPECT_EQ(amrEncodeBuffer(pcm.data() + 19200, 100), 100);
    // An empty buffer adds no frame, unlike the 100 bytes above, which were filled up to a whole
    // one. A short buffer therefore belongs only at the end of a recording.
    EXPECT_EQ(amrEncodeBuffer(pcm.data(), 0), 0);
    EXPECT_EQ(amrStopEncoding(), 0);
    EXPECT_EQ(amrStopEncoding(), -1);
    EXPECT_EQ(amrEncodeBuffer(pcm.data(), 320), 0);  // nothing open
    const VoiceRecordingBytes file = readBytes(amr);
    ASSERT_EQ(file.size(), 906u + 180u + 18u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 6), "#!AMR\n");
    // Steps from frame to frame by 18 bytes, so a frame of any other length would put a later step
    // on a byte that is no header.
    for (std::size_t frame = 6; frame < file.size(); frame += 18)
        EXPECT_EQ(file[frame], 0x1C) << "MR67 speech frame header at " << frame;

    // The file can't be created because its folder doesn't exist.
    EXPECT_EQ(amrStartEncoding(path("no/such/folder.amr").c_str()), -1);
}

TEST_F(VoiceRecordingTest, WholeFileEncodingZeroFillsTheLastFrame) {
    // 8050 samples are 50 frames and 100 bytes, so the rest needs a 51st frame.
    writeBytes(path("in.pcm"), tonePcm(8000 + 50));
    EXPECT_EQ(amrEncodeFile(path("in.pcm").c_str(), path("out.amr").c_str()), 0);
    EXPECT_EQ(readBytes(path("out.amr")).size(), 6u + 51u * 18u);
    EXPECT_EQ(amrEncodeFile(path("missing.pcm").c_str(), path("out2.amr").c_str()), -1);
    // A missing input must not leave an empty output behind.
    EXPECT_FALSE(fnd::fileExists(path("out2.amr")));
}

TEST_F(VoiceRecordingTest, DecodingWritesAFortyEightByteHeaderAndTheFrames) {
    const std::string wav = path("second.wav");
    // The return value is the number of frames decoded.
    ASSERT_EQ(amrDecodeFileToWav(oneSecondAmr().c_str(), wav.c_str()), 50);
    const VoiceRecordingBytes bytes = readBytes(wav);
    ASSERT_EQ(bytes.size(), 48u + 320u * 50u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 16048 - 8 = 16040.
    EXPECT_EQ(little32(bytes, 4), 16040u);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    // The format chunk is 20 bytes long, not the 16 common for PCM. That moves "data" to 12 + 8 +
    // 20 = 40 and the first sample to 48.
    EXPECT_EQ(little32(bytes, 16), 20u);
    EXPECT_EQ(little32(bytes, 24), 8000u);
    // Bytes per second: 8000 samples of two bytes.
    EXPECT_EQ(little32(bytes, 28), 16000u);
    EXPECT_EQ(std::string(bytes.begin() + 40, bytes.begin() + 44), "data");
    EXPECT_EQ(little32(bytes, 44), 16000u);
    EXPECT_FALSE(fnd::fileExists(wav + ".part"));
    // The sound survives the codec: the tone's second half is not silent.
    int loudest = 0;
    // Starts 8000 bytes into the samples, half a second in. The codec is lossy, so the peak of the
    // 6000 tone need only exceed 2000.
    for (std::size_t i = 48 + 8000; i + 1 < bytes.size(); i += 2)
        loudest = std::max(loudest, std::abs(static_cast<int>(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8))));
    EXPECT_GT(loudest, 2000);
}

TEST_F(VoiceRecordingTest, DecoderDecisionsOnDamagedFiles) {
    const VoiceRecordingBytes good = readBytes(oneSecondAmr());
    // Cuts whole frames out of the good file: frames(2, 2) takes bytes 42 up to 78.
    const auto frames = [&](std::size_t first, std::size_t count) {
        return VoiceRecordingBytes(good.begin() + 6 + 18 * first, good.begin() + 6 + 18 * (first + count));
    };
    const VoiceRecordingBytes magic(good.begin(), good.begin() + 6);
    const auto join = [](std::initializer_list<VoiceRecordingBytes> parts) {
        VoiceRecordingBytes all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // `frames` is the expected return value. The frame type sits in bits 3 to 6 of a header byte:
    // 0x1C is type 3, the tone's own, 0x3C type 7, 0x44 type 8 and 0x7C type 15. Type 7 has the
    // longest speech frame, 31 bytes after the header. The stray bytes include 0x3C, which would
    // be a valid header elsewhere, yet the four real frames are still found.
    const struct {
        const char* name;
        VoiceRecordingBytes file;
        int frames;
    } cases[] = {
        {"only the magic", magic, 0},
        {"wrong magic", join({VoiceRecordingBytes{'#', '!', 'A', 'M', 'X', '\n'}, frames(0, 3)}), 0},
        {"shorter than the magic", VoiceRecordingBytes{'#', '!'}, 0},
        {"first frame of comfort noise", join({magic, VoiceRecordingBytes{0x44}, frames(0, 2)}), 0},
        {"stray bytes between frames", join({magic, frames(0, 2), VoiceRecordingBytes{0x00, 0x3C, 0x24}, frames(2, 2)}), 4},
        {"a frame type outside 0-7 ends the voice", join({magic, frames(0, 2), VoiceRecordingBytes{0x7C}, frames(2, 2)}), 2},
        {"a cut last frame is dropped", join({magic, frames(0, 3), VoiceRecordingBytes{0x1C, 1, 2}}), 3},
        {"a largest frame fills the buffer", join({magic, VoiceRecordingBytes{0x3C}, VoiceRecordingBytes(31, 0x55)}), 1},
    };
    for (const auto& c : cases) {
        const std::string amr = path("case.amr");
        // All cases share these two paths, so the WAV of the case before is removed first.
        // Otherwise a case without frames would find the old file and fail.
        const std::string wav = path("case.wav");
        (void)fnd::removeItem(wav);
        writeBytes(amr, c.file);
        EXPECT_EQ(amrDecodeFileToWav(amr.c_str(), wav.c_str()), c.frames) << c.name;
        // With no frames decoded, no WAV may exist at all, not even a bare header.
        if (c.frames == 0)
            EXPECT_FALSE(fnd::fileExists(wav)) << c.name;
        else
            EXPECT_EQ(readBytes(wav).size(), 48u + 320u * static_cast<unsigned>(c.frames)) << c.name;
    }
    // Stray bytes change nothing of the sound.
    const std::string clean = path("clean.amr");
    writeBytes(clean, join({magic, frames(0, 4)}));
    ASSERT_EQ(amrDecodeFileToWav(clean.c_str(), path("clean.wav").c_str()), 4);
    writeBytes(path("stray.amr"), join({magic, frames(0, 2), VoiceRecordingBytes{0x00, 0x3C, 0x24}, frames(2, 2)}));
    ASSERT_EQ(amrDecodeFileToWav(path("stray.amr").c_str(), path("stray.wav").c_str()), 4);
    // The files must match byte for byte, which covers the header sizes as well as the samples.
    EXPECT_EQ(readBytes(path("clean.wav")), readBytes(path("stray.wav")));

    // A missing input and an output that can't be created both give 0, where the encoder answers
    // -1.
    EXPECT_EQ(amrDecodeFileToWav(path("missing.amr").c_str(), path("x.wav").c_str()), 0);
    EXPECT_EQ(amrDecodeFileToWav(clean.c_str(), path("no/folder/x.wav").c_str()), 0);
}

// Adds a choice of input and pacing to the file helpers. With MainLoopClock samples arrive as a
// test advances the time; with AsFastAsPossible it only has to wait for them.
class RecorderTest : public VoiceRecordingTest {
protected:
    void useInput(std::shared_ptr<media::AudioInputSource> source, media::AudioPacing pacing) {
        media::AudioInputDevice::shared().setSource(std::move(source));
        media::AudioInputDevice::shared().setPacing(pacing);
    }
    static media::PcmAudio cafOf(const VoiceRecordingBytes& bytes) {
        auto audio = media::decodeSoundFile(bytes);
        EXPECT_TRUE(audio.ok());
        return audio.ok() ? audio.value() : media::PcmAudio{};
    }
};

TEST_F(RecorderTest, OneSecondGoesToCafAndAmrTogether) {
    useInput(media::AudioInputSource::tone(440, 6000, 8000), media::AudioPacing::AsFastAsPossible);
    ZMAudioRecorder recorder;
    // The constructor alone has set up the session and the folder; no recording has been started
    // yet.
    EXPECT_EQ(media::AudioSession::shared().category(), media::kAudioCategoryPlayAndRecord);
    EXPECT_TRUE(media::AudioSession::shared().isActive());
    EXPECT_TRUE(fnd::isDirectory(recordingTemporaryFolder()));
    ASSERT_TRUE(recorder.startRecord("recordTemp.caf"));
    EXPECT_TRUE(recorder.isRecording());
    ASSERT_TRUE(runUntil([&] { return recorder.recordPacket() == 8000; }));
    // Each buffer of 1600 samples is exactly 10 frames, so no bytes are left waiting for the
    // encoder.
    EXPECT_EQ(recorder.pendingByteCount(), 0u);
    runUntilIdle();  // the level meter is switched on from the main loop
    // Channel 1 answers 0, as the input has a level on channel 0 only.
    EXPECT_EQ(recorder.averagePowerForChannel(1), 0);
    EXPECT_NE(recorder.averagePowerForChannel(0), 0);
    recorder.stopRecord();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FLOAT_EQ(recorder.recordingTime(), 0.8f);  // the start of the last 0.2 s buffer
    EXPECT_EQ(recorder.recordFileName(), fnd::Paths::join(temporaryRecordingFolder(), "recordTemp.caf"));
    EXPECT_EQ(recorder.getRecordingData().size(), 906u);
    EXPECT_EQ(cafOf(recorder.getRecordingWavData()).samples.size(), 8000u);
    // 0.2 s * 8000 samples * 2 bytes = 3200.
    EXPECT_EQ(ZMAudioRecorder::computeRecordBufferSize(recorder.recordFormat(), 0.2), 3200u);
}

TEST_F(RecorderTest, ClockPacedRecordingKeepsTheRemainderForTheStopFrame) {
    // 100 samples past a whole number of frames reach the AMR file as one more frame at stop.
    useInput(media::AudioInputSource::tone(300, 3000, 1600 + 50), media::AudioPacing::MainLoopClock);
    ZMAudioRecorder recorder;
    ASSERT_TRUE(recorder.startRecord("recordTemp.caf"));
    advance(0.2);
    ASSERT_TRUE(runUntil([&] { return recorder.recordPacket() == 1600; }));
    advance(0.2);
    // The source has only 50 samples left, so the second buffer is a short one of 100 bytes.
    ASSERT_TRUE(runUntil([&] { return recorder.recordPacket() == 1650; }));
    EXPECT_FLOAT_EQ(recorder.recordingTime(), 0.2f);
    EXPECT_EQ(recorder.pendingByteCount(), 0u);  // under 320 bytes: encoded at once
    recorder.stopRecord();
    // Ten frames from the full buffer and one filled up from the 100 bytes. The CAF file keeps
    // exactly the 1650 samples, without that filling.
    EXPECT_EQ(recorder.getRecordingData().size(), 6u + 11u * 18u);
    EXPECT_EQ(cafOf(recorder.getRecordingWavData()).samples.size(), 1650u);
}

TEST_F(RecorderTest, StartWhileRunningStartsOverWithEmptiedFiles) {
    useInput(media::AudioInputSource::silence(), media::AudioPacing::MainLoopClock);
    ZMAudioRecorder recorder;
    ASSERT_TRUE(recorder.startRecord("recordTemp.caf"));
    advance(0.4);
    ASSERT_TRUE(runUntil([&] { return recorder.recordPacket() == 3200; }));
    // Starting again without a stop discards the 3200 samples so far: the counter returns to 0 and
    // the AMR file holds just its magic.
    ASSERT_TRUE(recorder.startRecord("recordTemp.caf"));
    EXPECT_EQ(recorder.recordPacket(), 0);
    EXPECT_EQ(recorder.getRecordingData().size(), 6u);
    advance(0.2);
    ASSERT_TRUE(runUntil([&] { return recorder.recordPacket() == 1600; }));
    recorder.stopRecord();
    // Only the 1600 samples after the restart count, which is 10 frames.
    EXPECT_EQ(recorder.getRecordingData().size(), 6u + 10u * 18u);
    EXPECT_EQ(cafOf(recorder.getRecordingWavData()).samples.size(), 1600u);
}

TEST_F(RecorderTest, AnInterruptionStopsTheRecording) {
    ZMAudioRecorder recorder;
    ASSERT_TRUE(recorder.startRecord("recordTemp.caf"));
    // The end of an interruption that never began leaves the recording running.
    media::AudioSession::shared().endInterruption();
    EXPECT_TRUE(recorder.isRecording());
    media::AudioSession::shared().beginInterruption();
    EXPECT_FALSE(recorder.isRecording());
    // Time goes on after the stop, yet no more samples may arrive, and the AMR file stays at its
    // 6-byte magic.
    advance(1);
    runUntilIdle();
    EXPECT_EQ(recorder.recordPacket(), 0);
    EXPECT_EQ(recorder.getRecordingData().size(), 6u);
}

TEST_F(RecorderTest, EveryFailingStepAnswersNoAndLeavesItIdle) {
    ZMAudioRecorder recorder;
    EXPECT_FALSE(recorder.startRecord(""));
    // One failure is switched on at a time and off again before the next, so each refusal has a
    // single cause.
    for (auto failure : {media::AudioInputFailure::CreateQueue, media::AudioInputFailure::ReadFormat,
                         media::AudioInputFailure::StartQueue}) {
        media::AudioInputDevice::shared().setFailure(failure, true);
        EXPECT_FALSE(recorder.startRecord("recordTemp.caf"));
        EXPECT_FALSE(recorder.isRecording());
        media::AudioInputDevice::shared().setFailure(failure, false);
    }
    // Starting sets the session category as well, not just the constructor, so a failure there
    // also refuses the recording.
    media::AudioSession::shared().setFailure(media::AudioSessionFailure::SetCategory, true);
    EXPECT_FALSE(recorder.startRecord("recordTemp.caf"));
    media::AudioSession::shared().setFailure(media::AudioSessionFailure::SetCategory, false);
    EXPECT_FALSE(recorder.startRecord("no/such/folder.caf"));
    EXPECT_FALSE(recorder.isRecording());
    // Nothing was left open: a real start still works.
    EXPECT_TRUE(recorder.startRecord("recordTemp.caf"));
    recorder.stopRecord();
}

}  // namespace
}  // namespace zm::msg
