/*
 * Checks sound files, input queues, the session, the player, the recorder and system sounds
 * against shared audio objects that a test configures and resets. Time moves when a test calls
 * advance, unless the input device is told to run as fast as possible. Input handlers run on
 * another thread, so tests poll with runUntil until the expected buffers are in, then stop the
 * queue before they read the collected data without a lock. Expected numbers follow from 16-bit
 * mono samples at 8000 a second.
 */
#include "platform/media/AudioFile.h"
#include "platform/media/AudioInput.h"
#include "platform/media/AudioSession.h"
#include "platform/media/FileRecorder.h"
#include "platform/media/SoundPlayer.h"
#include "platform/media/SystemSound.h"

#include "platform/foundation/BackgroundWorker.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/testing/AppTest.h"
#include "platform/testing/ThreadSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

namespace media {
namespace {

class AudioTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        resetAudio();
    }
    // Runs in the reverse order of SetUp: the audio objects are reset while the base fixture is
    // still up.
    void TearDown() override {
        resetAudio();
        AppTest::TearDown();
    }
    // These objects are shared by the whole process, so a source, a failure switch or a recorded
    // event left by one test would show up in the next.
    static void resetAudio() {
        AudioInputDevice::shared().reset();
        AudioSession::shared().reset();
        AudioOutput::shared().reset();
        SystemSounds::shared().reset();
    }

    // Makes a sawtooth that repeats every 1000 samples. With the default step sample 0 is -5000,
    // sample 500 is 0 and sample 999 is 4990. The sum is done in int before narrowing; 37 is the
    // largest step whose top value, 31963, still fits 16 bits.
    static PcmAudio ramp(std::size_t count, int step = 10) {
        PcmAudio audio;
        for (std::size_t i = 0; i < count; ++i)
            audio.samples.push_back(static_cast<std::int16_t>(static_cast<int>(i % 1000) * step - 5000));
        return audio;
    }
    // A failed write marks the test as failed but still returns the path, because a function with
    // a result cannot use the ASSERT macros.
    std::string writeBytes(const std::string& name, const Bytes& bytes) {
        const std::string path = fnd::Paths::join(temporaryFolder(), name);
        EXPECT_TRUE(fnd::writeFileAtomically(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}).ok());
        return path;
    }
    static PcmAudio readSound(const std::string& path) {
        auto bytes = fnd::readFile(path);
        EXPECT_TRUE(bytes.ok()) << path;
        auto audio = decodeSoundFile({reinterpret_cast<const std::uint8_t*>(bytes.value().data()), bytes.value().size()});
        EXPECT_TRUE(audio.ok()) << path;
        // A sound that does not decode becomes an empty one, so the caller's own checks go on and
        // fail on the size.
        return audio.ok() ? audio.value() : PcmAudio{};
    }
};

// Buffers as the handler saw them.
struct Received {
    // Guards the three lists, since the handler fills them on the queue's thread while the test
    // polls count().
    std::mutex mutex;
    std::vector<std::int64_t> starts;
    std::vector<std::size_t> sizes;
    std::vector<std::int16_t> samples;

    AudioInputQueue::BufferHandler handler() {
        // The handler keeps a pointer to this object, which must therefore outlive the queue.
        // Tests declare it before the queue, so the queue is destroyed first.
        return [this](const AudioInputBuffer& buffer) {
            std::lock_guard lock(mutex);
            starts.push_back(buffer.startSampleTime);
            sizes.push_back(buffer.samples.size());
            samples.insert(samples.end(), buffer.samples.begin(), buffer.samples.end());
        };
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return starts.size();
    }
};

TEST_F(AudioTest, WavAndCafFilesReadBackTheirSamples) {
    const PcmAudio audio = ramp(1000);
    const Bytes wav = encodeWav(audio);
    // A 44-byte header, then 1000 samples of two bytes each.
    ASSERT_EQ(wav.size(), 44u + 2000u);
    auto decoded = decodeSoundFile(wav);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value().samples, audio.samples);
    EXPECT_EQ(decoded.value().sampleRate, 8000);

    // A CAF written in two pieces, the second before the first, reads back in packet order.
    const std::string path = fnd::Paths::join(temporaryFolder(), "take.caf");
    CafWriter writer;
    ASSERT_TRUE(writer.create(path).ok());
    const std::span<const std::int16_t> all(audio.samples);
    // A packet is one sample here, so the tail from packet 600 holds 400 of them. Writing it first
    // leaves a gap that the next call fills.
    EXPECT_EQ(writer.writePackets(600, all.subspan(600)), 400u);
    EXPECT_EQ(writer.writePackets(0, all.first(600)), 600u);
    ASSERT_TRUE(writer.close().ok());
    const PcmAudio caf = readSound(path);
    EXPECT_EQ(caf.samples, audio.samples);
    // 1000 samples at 8000 a second.
    EXPECT_DOUBLE_EQ(caf.duration(), 0.125);
}

TEST_F(AudioTest, DamagedOrForeignFilesAreRefused) {
    Bytes wav = encodeWav(ramp(10));
    Bytes floatWav = wav;
    // The format tag sits at offset 20, after the 12-byte RIFF header and the 8-byte chunk header.
    // Only its low byte needs changing.
    floatWav[20] = 3;  // IEEE float
    // Cuts the file at offset 36, where the header of the data chunk would begin, so the format is
    // readable but no samples follow.
    Bytes noData(wav.begin(), wav.begin() + 36);
    Bytes caf = {'c', 'a', 'f', 'f', 0, 1, 0, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0};
    const struct {
        const char* name;
        Bytes bytes;
        int code;
    } cases[] = {
        {"empty", {}, kAudioUnsupportedFormat},
        {"text", {'h', 'e', 'l', 'l', 'o'}, kAudioUnsupportedFormat},
        {"float samples", floatWav, kAudioUnsupportedFormat},
        {"no data chunk", noData, kAudioDamagedFile},
        {"CAF data before its description", caf, kAudioDamagedFile},
    };
    for (const auto& c : cases) {
        auto result = decodeSoundFile(c.bytes);
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error().code, c.code) << c.name;
    }
    // A data chunk that claims more than is there gives the samples that are there.
    wav[40] = 0xFF;
    // Offset 40 holds the low byte of the data size. Ten samples made it 20; now the chunk claims
    // 255 bytes while 20 are there.
    auto cut = decodeSoundFile(wav);
    ASSERT_TRUE(cut.ok());
    EXPECT_EQ(cut.value().samples.size(), 10u);
}

TEST_F(AudioTest, LevelsAreDecibelsBelowFullScale) {
    // No samples and pure silence both give the floor of -160, where a plain logarithm of zero
    // would be minus infinity.
    EXPECT_EQ(levelOf({}).average, -160);
    const std::vector<std::int16_t> silence(100, 0);
    EXPECT_EQ(levelOf(silence).peak, -160);
    std::vector<std::int16_t> square;
    for (int i = 0; i < 100; ++i)
        square.push_back(i % 2 ? 16384 : -16384);
    // Every sample has the same magnitude, half of full scale, so average and peak agree: 20 *
    // log10(16384 / 32768) is about -6.02.
    const AudioLevel level = levelOf(square);
    EXPECT_NEAR(level.average, -6.02, 0.01);
    EXPECT_NEAR(level.peak, -6.02, 0.01);
}

TEST_F(AudioTest, ClockPacedQueueDeliversOneBufferPerBufferLength) {
    AudioInputDevice::shared().setSource(AudioInputSource::tone(1000, 8000));
    Received received;
    auto queue = AudioInputQueue::create(received.handler());
    ASSERT_TRUE(queue.ok());
    // The size is in bytes: 3200 bytes are 1600 samples, or 0.2 s. Buffers therefore fall due at
    // 0.2 s and 0.4 s, and the checks below are made at 0.1, 0.3 and 0.5 s.
    ASSERT_TRUE(queue.value()->start(3200).ok());
    EXPECT_TRUE(queue.value()->isRunning());
    advance(0.1);
    runUntilIdle();
    EXPECT_EQ(received.count(), 0u);
    advance(0.2);  // 0.3 s: the buffer of 0-0.2 s
    // The clock only allows the buffer; its handler runs on another thread, so the test has to
    // wait for it.
    ASSERT_TRUE(runUntil([&] { return received.count() == 1; }));
    advance(0.2);
    ASSERT_TRUE(runUntil([&] { return received.count() == 2; }));
    queue.value()->stop();
    EXPECT_FALSE(queue.value()->isRunning());
    // Time for five more buffers passes, and none may arrive after the stop.
    advance(1);
    runUntilIdle();
    EXPECT_EQ(received.count(), 2u);
    EXPECT_EQ(received.starts, (std::vector<std::int64_t>{0, 1600}));
    EXPECT_EQ(received.sizes, (std::vector<std::size_t>{1600, 1600}));
    // The tone continues across buffers: sample 1601 is where a 1 kHz sine is at 45 degrees.
    EXPECT_NEAR(received.samples[1601], 8000 * std::sin(2 * 3.14159265358979 * 1000 * 1601 / 8000), 1);
}

// A buffer the clock has allowed is owed until its handler has run, or its queue stopped.
TEST_F(AudioTest, GrantedBuffersAreOwedUntilHandledOrTheQueueStops) {
    AudioInputDevice::shared().setSource(AudioInputSource::tone(1000, 8000));
    // Other work may already be counted, so the checks below compare with this number instead of
    // zero.
    const std::size_t before = fnd::backgroundWorkUnderWay();
    zmtest::ThreadSignal handling, release;
    auto queue = AudioInputQueue::create([&](const AudioInputBuffer&) {
        handling.set();
        release.wait();
    });
    ASSERT_TRUE(queue.ok());
    ASSERT_TRUE(queue.value()->start(3200).ok());
    advance(0.2);
    // Makes sure the first buffer is inside its handler, where release holds it, before the
    // counting starts.
    handling.wait();
    EXPECT_EQ(fnd::backgroundWorkUnderWay(), before + 1) << "in its handler";
    // Two more buffers fall due while the handler is held: one running and two waiting make three.
    advance(0.4);
    EXPECT_EQ(fnd::backgroundWorkUnderWay(), before + 3);
    // Must come before the stop. The count is expected to be back at its start as soon as stop()
    // returns, which needs the held handler to have ended by then.
    release.set();
    queue.value()->stop();
    EXPECT_EQ(fnd::backgroundWorkUnderWay(), before) << "the rest dropped with the stop";
    advance(0.4);
    EXPECT_EQ(fnd::backgroundWorkUnderWay(), before) << "a stopped queue is granted nothing";
}

TEST_F(AudioTest, FastQueueEmptiesAFileSourceWithAPartialLastBuffer) {
    const std::string wav = writeBytes("in.wav", encodeWav(ramp(1000)));
    auto source = AudioInputSource::wavFile(wav);
    ASSERT_TRUE(source.ok());
    AudioInputDevice::shared().setSource(source.value());
    // Buffers follow each other without the clock, so this test never calls advance.
    AudioInputDevice::shared().setPacing(AudioPacing::AsFastAsPossible);
    Received received;
    auto queue = AudioInputQueue::create(received.handler());
    ASSERT_TRUE(queue.ok());
    queue.value()->setLevelMetering(true);
    // 800 bytes are 400 samples, so 1000 samples come as 400, 400 and a last buffer of 200.
    ASSERT_TRUE(queue.value()->start(800).ok());
    ASSERT_TRUE(runUntil([&] { return queue.value()->deliveredSamples() == 1000; }));
    queue.value()->stop();
    EXPECT_EQ(received.sizes, (std::vector<std::size_t>{400, 400, 200}));
    EXPECT_EQ(received.samples, ramp(1000).samples);
    auto levels = queue.value()->currentLevels();
    ASSERT_TRUE(levels.ok());
    ASSERT_EQ(levels.value().size(), 1u);
    // The last buffer holds samples 800 to 999, with values from 3000 to 4990. The whole file
    // would peak at 5000, from sample 0, and the tolerance is tight enough to tell the two apart.
    EXPECT_NEAR(levels.value()[0].peak, 20 * std::log10(4990.0 / 32768), 0.01);  // the last buffer's

    const std::string raw = fnd::Paths::join(temporaryFolder(), "in.raw");
    ASSERT_TRUE(fnd::writeFileAtomically(raw, std::string("\x01\x02\x03", 3)).ok());
    auto rawSource = AudioInputSource::rawPcmFile(raw);
    ASSERT_TRUE(rawSource.ok());
    std::int16_t out[4] = {};
    // Three bytes hold one whole sample; the odd byte is not counted. The low byte comes first, so
    // 01 02 reads as 0x0201.
    EXPECT_EQ(rawSource.value()->read(out), 1u);
    EXPECT_EQ(out[0], 0x0201);
    EXPECT_FALSE(AudioInputSource::wavFile(raw).ok());
}

TEST_F(AudioTest, StopFromTheHandlerAndNoBufferAfterStop) {
    AudioInputDevice::shared().setPacing(AudioPacing::AsFastAsPossible);
    std::atomic<int> calls{0};
    // Declared ahead of the handler that refers to it, and filled before start(), so the handler
    // finds a valid queue on its first call.
    std::unique_ptr<AudioInputQueue> queue;
    auto made = AudioInputQueue::create([&](const AudioInputBuffer&) {
        if (++calls >= 3)
            queue->stop();
    });
    ASSERT_TRUE(made.ok());
    queue = std::move(made.value());
    ASSERT_TRUE(queue->start(320).ok());
    ASSERT_TRUE(runUntil([&] { return !queue->isRunning(); }));
    // Stops a queue that has already stopped itself. The count must stay at 3 afterwards.
    queue->stop();
    EXPECT_EQ(calls.load(), 3);
    // It starts again after a stop from its handler, from sample 0.
    ASSERT_TRUE(queue->start(320).ok());
    ASSERT_TRUE(runUntil([&] { return !queue->isRunning(); }));
    queue->stop();
    // The counter was not set back, so the first call of the second run makes it 4 and stops the
    // queue at once.
    EXPECT_EQ(calls.load(), 4);
}

TEST_F(AudioTest, DeviceAndSessionFailWhenTold) {
    auto& device = AudioInputDevice::shared();
    device.setFailure(AudioInputFailure::CreateQueue, true);
    EXPECT_FALSE(AudioInputQueue::create([](const AudioInputBuffer&) {}).ok());
    device.setFailure(AudioInputFailure::CreateQueue, false);
    device.setFailure(AudioInputFailure::ReadFormat, true);
    // Both switches are on before the queue is made, yet creating it succeeds: each failure
    // affects its own step and lasts until it is turned off or the device is reset.
    device.setFailure(AudioInputFailure::StartQueue, true);
    auto queue = AudioInputQueue::create([](const AudioInputBuffer&) {});
    ASSERT_TRUE(queue.ok());
    EXPECT_FALSE(queue.value()->format().ok());
    EXPECT_FALSE(queue.value()->start(320).ok());
    EXPECT_FALSE(queue.value()->isRunning());
    EXPECT_FALSE(queue.value()->currentLevels().ok());  // metering off

    auto& session = AudioSession::shared();
    std::vector<AudioInterruption> heard;
    // The fixture's address serves as the key for removing the listener. The callback writes to a
    // local vector, so it has to be removed before the test ends.
    ASSERT_TRUE(session.initialize(this, [&](AudioInterruption what) { heard.push_back(what); }).ok());
    session.beginInterruption();
    session.endInterruption();
    EXPECT_EQ(heard, (std::vector<AudioInterruption>{AudioInterruption::Began, AudioInterruption::Ended}));
    session.removeListener(this);
    session.beginInterruption();
    EXPECT_EQ(heard.size(), 2u);

    // Set while it still works, so the check after the refused change can show that the old
    // category is kept.
    ASSERT_TRUE(session.setCategory(kAudioCategoryPlayback).ok());
    session.setFailure(AudioSessionFailure::SetCategory, true);
    session.setFailure(AudioSessionFailure::SetActive, true);
    EXPECT_FALSE(session.setCategory(kAudioCategoryRecord).ok());
    EXPECT_FALSE(session.setActive(true).ok());
    EXPECT_EQ(session.category(), kAudioCategoryPlayback);
    EXPECT_FALSE(session.isActive());
    EXPECT_EQ(session.currentRoute(), "Speaker");
}

// Notes the loop's time at each finish, so a test can check how often it came as well as when.
class FinishCounter : public SoundPlayerDelegate {
public:
    void soundPlayerDidFinishPlaying(SoundPlayer&, bool successfully) override {
        finishedAt.push_back(fnd::now());
        EXPECT_TRUE(successfully);
    }
    std::vector<fnd::TimeInterval> finishedAt;
};

TEST_F(AudioTest, PlayerRecordsItsOutputAndEndsAfterItsDuration) {
    AudioOutput::shared().setRecordFolder(temporaryFolder());
    auto player = SoundPlayer::create(encodeWav(ramp(8000)));  // one second
    ASSERT_TRUE(player.ok());
    auto delegate = std::make_shared<FinishCounter>();
    player.value()->setDelegate(delegate);
    // Set before play() because the recorded file contains the samples after the volume is
    // applied.
    player.value()->setVolume(0.5f);
    EXPECT_DOUBLE_EQ(player.value()->duration(), 1.0);
    const fnd::TimeInterval start = fnd::now();
    ASSERT_TRUE(player.value()->play());
    advance(0.4);
    player.value()->pause();
    EXPECT_NEAR(player.value()->currentTime(), 0.4, 1e-6);
    advance(5);
    EXPECT_TRUE(delegate->finishedAt.empty());
    ASSERT_TRUE(player.value()->play());
    EXPECT_TRUE(player.value()->isPlaying());
    advance(0.6);
    ASSERT_EQ(delegate->finishedAt.size(), 1u);
    // 0.4 s played, 5 s paused and 0.6 s played make 6 s; the pause delays the finish by its full
    // length.
    EXPECT_NEAR(delegate->finishedAt[0], start + 6, 1e-6);
    EXPECT_FALSE(player.value()->isPlaying());

    const auto events = AudioOutput::shared().events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, AudioOutputEvent::Kind::Start);
    EXPECT_EQ(events[1].kind, AudioOutputEvent::Kind::Pause);
    EXPECT_EQ(events[2].kind, AudioOutputEvent::Kind::Start);
    EXPECT_TRUE(events[2].file.empty());  // a resumed play writes nothing new
    EXPECT_EQ(events[3].kind, AudioOutputEvent::Kind::Finish);
    EXPECT_FLOAT_EQ(events[0].volume, 0.5f);
    const PcmAudio out = readSound(events[0].file);
    ASSERT_EQ(out.samples.size(), 8000u);
    EXPECT_EQ(out.samples[0], -2500);
    // Sample 7999 is the last of a ramp round, 4990, which half volume turns into 2495.
    EXPECT_EQ(out.samples[7999], std::lround((999 * 10 - 5000) * 0.5));
}

TEST_F(AudioTest, PlayerLoopsStopsAndMeters) {
    auto player = SoundPlayer::create(encodeWav(ramp(4000)));  // half a second
    ASSERT_TRUE(player.ok());
    auto delegate = std::make_shared<FinishCounter>();
    player.value()->setDelegate(delegate);
    // Two loops are two repeats after the first round: three rounds of 0.5 s, ending at 1.5 s.
    player.value()->setNumberOfLoops(2);
    player.value()->setMeteringEnabled(true);
    ASSERT_TRUE(player.value()->play());
    EXPECT_LT(player.value()->averagePowerForChannel(0), 0);
    EXPECT_GT(player.value()->averagePowerForChannel(0), -160);
    // The sound has one channel, so asking for a second gives the floor value.
    EXPECT_EQ(player.value()->averagePowerForChannel(1), -160);
    advance(1.4);
    EXPECT_TRUE(delegate->finishedAt.empty());
    // The position is counted within the current round: 1.4 s less two full rounds of 0.5 s.
    EXPECT_NEAR(player.value()->currentTime(), 0.4, 1e-6);
    advance(0.2);
    EXPECT_EQ(delegate->finishedAt.size(), 1u);

    ASSERT_TRUE(player.value()->play());
    advance(0.2);
    // A stop goes back to the beginning and reports no finish, so the count stays at 1 even after
    // 5 s more.
    player.value()->stop();
    EXPECT_EQ(player.value()->currentTime(), 0);
    advance(5);
    EXPECT_EQ(delegate->finishedAt.size(), 1u);
    EXPECT_EQ(AudioOutput::shared().events().back().kind, AudioOutputEvent::Kind::Stop);
    EXPECT_FALSE(SoundPlayer::create(Bytes{1, 2, 3}).ok());
}

TEST_F(AudioTest, SystemSoundsAndVibrationAreRecordedWithTheirTimes) {
    auto& sounds = SystemSounds::shared();
    const std::string wav = writeBytes("ding.wav", encodeWav(ramp(100)));
    const std::string junk = writeBytes("junk.wav", Bytes{'j', 'u', 'n', 'k'});
    EXPECT_FALSE(sounds.create(junk).ok());
    EXPECT_FALSE(sounds.create(fnd::Paths::join(temporaryFolder(), "missing.wav")).ok());
    auto id = sounds.create(wav);
    ASSERT_TRUE(id.ok());
    const fnd::TimeInterval start = fnd::now();
    sounds.play(id.value());
    advance(2);
    sounds.play(kSystemSoundVibrate);
    sounds.dispose(id.value());
    // The id is disposed by now, so this play leaves no entry. The entry of the first play keeps
    // its own copy of the path.
    sounds.play(id.value());
    const auto played = sounds.played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].path, wav);
    EXPECT_EQ(played[0].time, start);
    EXPECT_EQ(played[1].id, kSystemSoundVibrate);
    EXPECT_EQ(played[1].time, start + 2);
}

TEST_F(AudioTest, FileRecorderWritesTheInputUpToItsLimit) {
    AudioInputDevice::shared().setSource(AudioInputSource::tone(500, 4000));
    AudioInputDevice::shared().setPacing(AudioPacing::AsFastAsPossible);
    const std::string path = fnd::Paths::join(temporaryFolder(), "take.wav");
    FileRecorder recorder(path);
    ASSERT_TRUE(recorder.prepareToRecord());
    ASSERT_TRUE(recorder.record(0.25));
    ASSERT_TRUE(runUntil([&] { return !recorder.isRecording(); }));
    // The limit of 0.25 s is 2000 samples at 8000 a second, the number found in the file below.
    EXPECT_DOUBLE_EQ(recorder.currentTime(), 0.25);
    // The file is closed off here before it is read back.
    recorder.stop();
    EXPECT_EQ(readSound(path).samples.size(), 2000u);

    AudioInputDevice::shared().setFailure(AudioInputFailure::StartQueue, true);
    EXPECT_FALSE(recorder.record());
    EXPECT_FALSE(recorder.isRecording());
}

}  // namespace
}  // namespace media
