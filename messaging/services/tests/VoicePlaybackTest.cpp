/*
 * Drives voice recording and playback through simulated audio devices, a local HTTP server and a
 * sandbox server. Recording tests queue operations on a manager and compare the reports its
 * delegate heard; playback tests put sounds in the URL cache or behind a URL and look at the
 * output events. Devices, cache, player and the recording flag are shared by the whole process, so
 * the common fixture resets them around each test. Simulated time moves with advance(), while
 * runUntil() waits for work that finishes on its own schedule.
 */
#include "messaging/services/AmrFile.h"
#include "messaging/services/AudioRecordManager.h"
#include "messaging/services/AudioRecorder.h"
#include "messaging/services/GlobalSoundPlayer.h"
#include "messaging/services/SoundEffect.h"
#include "messaging/services/ZMAudioRecorder.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/media/AudioSession.h"
#include "platform/media/SystemSound.h"
#include "platform/testing/AppTest.h"
#include "platform/testing/TestHttpServer.h"
#include "platform/ui/URLCache.h"
#include "sandbox/MessagingWebEndpoint.h"
#include "sandbox/SandboxServer.h"

#include <gtest/gtest.h>

namespace zm::msg {
namespace {

using Bytes = std::vector<std::uint8_t>;

class VoiceFixture : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        resetAudio();
        ui::URLCache::resetShared();
    }
    void TearDown() override {
        // Playback is stopped first, then running downloads are waited for, and only then does the
        // server go. Dropping the server earlier would cut off downloads that still use it, and a
        // late one could fill the cache of the next test.
        GlobalSoundPlayer::sharedSoundPlayer().stopPlaySound();
        runUntil([] { return GlobalSoundPlayer::sharedSoundPlayer().downloadCount() == 0; });
        m_server.reset();
        resetAudio();
        ui::URLCache::resetShared();
        AppTest::TearDown();
    }
    // Static, and used both before and after a test. The recording flag is cleared with the
    // devices because a flag left set would mute the message sounds of a later test.
    static void resetAudio() {
        media::AudioInputDevice::shared().reset();
        media::AudioSession::shared().reset();
        media::AudioOutput::shared().reset();
        media::SystemSounds::shared().reset();
        AudioRecordManager::setRecordProcessing(false);
    }
    // The server starts on first use, so tests that play only from the cache run without one.
    zmtest::TestHttpServer& server() {
        if (!m_server)
            m_server = std::make_unique<zmtest::TestHttpServer>();
        return *m_server;
    }
    std::string path(const std::string& name) const { return fnd::Paths::join(temporaryFolder(), name); }
    // A sawtooth that climbs by 20 and repeats every 400 samples, from -4000 up to 399 * 20 - 4000
    // = 3980. Each sample's value follows from its index, so a test can work out what it should
    // hear.
    static media::PcmAudio ramp(std::size_t count) {
        media::PcmAudio audio;
        for (std::size_t i = 0; i < count; ++i)
            audio.samples.push_back(static_cast<std::int16_t>(i % 400 * 20 - 4000));
        return audio;
    }
    // An AMR message of `frames` frames made by the project's encoder.
    std::string amrMessage(std::size_t frames) {
        // The length is a whole number of frames, so the encoder consumes the entire buffer and
        // its return value can be compared exactly.
        const media::PcmAudio audio = ramp(frames * kAmrSamplesPerFrame);
        const std::string amr = path("message.amr");
        EXPECT_EQ(amrStartEncoding(amr.c_str()), 0);
        EXPECT_EQ(amrEncodeBuffer(reinterpret_cast<const std::uint8_t*>(audio.samples.data()),
                                  static_cast<long>(audio.samples.size() * 2)),
                  static_cast<long>(frames * kAmrPcmFrameBytes));
        EXPECT_EQ(amrStopEncoding(), 0);
        // Read only after the encoder has closed the file.
        return fnd::readFile(amr).value();
    }
    // Keeps just the start events, so that stops and other kinds don't disturb a count of sounds
    // played.
    static std::vector<media::AudioOutputEvent> startsOf(const std::vector<media::AudioOutputEvent>& events) {
        std::vector<media::AudioOutputEvent> starts;
        for (const auto& event : events)
            if (event.kind == media::AudioOutputEvent::Kind::Start)
                starts.push_back(event);
        return starts;
    }

private:
    std::unique_ptr<zmtest::TestHttpServer> m_server;
};

// What the delegate heard, in order.
class ReportLog : public AudioRecordManagerDelegate {
public:
    // The number is the operation type: 0 start, 1 cancel, 2 end, and 3 for an end that came too
    // soon.
    void recorderOperationWillExecute(ZMAudioRecorder&, int type) override { heard.push_back("will " + std::to_string(type)); }
    void recorderOperationDidFinished(ZMAudioRecorder&, int type) override { heard.push_back("finished " + std::to_string(type)); }
    void recorderOperationFailed(ZMAudioRecorder&, int type) override { heard.push_back("failed " + std::to_string(type)); }
    std::vector<std::string> heard;
};

// Each test gets a manager and recorder of its own instead of the shared ones, with a log as
// delegate. Tests queue operations, call settle() to wait for the reports, and compare the log.
class RecordManagerTest : public VoiceFixture {
protected:
    void SetUp() override {
        VoiceFixture::SetUp();
        manager = AudioRecordManager::create(std::make_shared<ZMAudioRecorder>());
        manager->setDelegate(log);
    }
    void TearDown() override {
        // The manager and its recorder go before the base fixture resets the audio devices.
        manager.reset();
        VoiceFixture::TearDown();
    }
    // Lets the queue run and the reports arrive.
    void settle(std::size_t reports) {
        // An empty queue alone is not enough, since reports may arrive after the operation has
        // left it. The idle run that follows lets surplus reports in, so an exact comparison of
        // the log would notice them.
        ASSERT_TRUE(runUntil([&] { return manager->queue().operationCount() == 0 && log->heard.size() >= reports; }));
        runUntilIdle();
    }
    // Holds the talk button for whole 0.2 s buffers, then a little more.
    void hold(int buffers, double extra) {
        for (int i = 1; i <= buffers; ++i) {
            // At 8000 samples a second a 0.2 s buffer holds 1600 samples. Waiting for each buffer
            // before moving the clock keeps them apart: four give 1600, 3200, 4800 and 6400. The
            // count starts from zero, so this needs a fresh recording.
            advance(0.2);
            ASSERT_TRUE(runUntil([&] { return manager->recorder().recordPacket() == 1600 * i; }));
        }
        // Should be less than a buffer, so that time passes without another one arriving.
        advance(extra);
    }

    std::shared_ptr<AudioRecordManager> manager;
    std::shared_ptr<ReportLog> log = std::make_shared<ReportLog>();
};

TEST_F(RecordManagerTest, AShortPressIsTooShortAndALongerOneEnds) {
    manager->addOperationWithType(RecordOperationStart);
    // A start that works reports twice, once before it runs and once after.
    settle(2);
    EXPECT_TRUE(AudioRecordManager::isRecordProcessing());
    hold(1, 0.1);  // 0.3 s
    // Only one whole buffer has arrived, so this request for an end is carried out and reported as
    // type 3.
    manager->addOperationWithType(RecordOperationEnd);
    settle(4);
    EXPECT_EQ(log->heard, (std::vector<std::string>{"will 0", "finished 0", "will 3", "finished 3"}));
    EXPECT_FALSE(AudioRecordManager::isRecordProcessing());

    // settle() counts all entries in the log. Without clearing it, the four old reports would
    // satisfy the next wait at once.
    log->heard.clear();
    manager->addOperationWithType(RecordOperationStart);
    settle(2);
    hold(4, 0);  // 0.8 s: the latest buffer began at 0.6 s
    manager->addOperationWithType(RecordOperationEnd);
    settle(4);
    EXPECT_EQ(log->heard, (std::vector<std::string>{"will 0", "finished 0", "will 2", "finished 2"}));
    EXPECT_FLOAT_EQ(manager->recorder().recordingTime(), 0.6f);
    // 0.8 s is 6400 samples, or 40 frames of 160; each takes 18 bytes after the 6-byte magic, 726
    // bytes in all.
    EXPECT_EQ(manager->recorder().getRecordingData().size(), 6u + 40u * 18u);

    // An end queued twice fails the second time.
    manager->addOperationWithType(RecordOperationEnd);
    // Just one report is added: an end with nothing to end fails without a "will" before it.
    settle(5);
    EXPECT_EQ(log->heard.back(), "failed 2");
}

TEST_F(RecordManagerTest, CancelUnknownTypesAndAFailedStart) {
    manager->addOperationWithType(RecordOperationStart);
    // Queued without waiting for the start, so the order of the log shows that operations run one
    // after another.
    manager->addOperationWithType(RecordOperationCancel);
    settle(4);
    EXPECT_EQ(log->heard, (std::vector<std::string>{"will 0", "finished 0", "will 1", "finished 1"}));
    EXPECT_FALSE(manager->recorder().isRecording());
    EXPECT_FALSE(AudioRecordManager::isRecordProcessing());

    // These are refused when added, so the queue is still empty right away. Type 3 appears in
    // reports but can't be asked for.
    for (int type : {-1, 3, 4})
        manager->addOperationWithType(type);
    EXPECT_EQ(manager->queue().operationCount(), 0u);

    log->heard.clear();
    // The device now refuses to start. The start is announced and then fails, while the end queued
    // behind it fails unannounced, which makes three reports.
    media::AudioInputDevice::shared().setFailure(media::AudioInputFailure::StartQueue, true);
    manager->addOperationWithType(RecordOperationStart);
    manager->addOperationWithType(RecordOperationEnd);
    settle(3);
    EXPECT_EQ(log->heard, (std::vector<std::string>{"will 0", "failed 0", "failed 2"}));
    // A failed start must also clear the flag, or message sounds would stay muted.
    EXPECT_FALSE(AudioRecordManager::isRecordProcessing());
}

TEST_F(RecordManagerTest, PressingWhileAMessagePlaysStopsThePlayback) {
    // One second of sound, and the clock isn't moved, so the message can't end by itself before
    // the start is handled.
    const media::Bytes wav = media::encodeWav(ramp(8000));
    ui::URLCache::shared()->storeData(wav, "sent-1");
    GlobalSoundPlayer::sharedSoundPlayer().playerSoundWithKey("sent-1", {});
    ASSERT_TRUE(GlobalSoundPlayer::sharedSoundPlayer().isPlaying());
    manager->addOperationWithType(RecordOperationStart);
    settle(2);
    EXPECT_FALSE(GlobalSoundPlayer::sharedSoundPlayer().isPlaying());
    EXPECT_EQ(log->heard, (std::vector<std::string>{"will 0", "finished 0"}));
}

TEST_F(RecordManagerTest, SharedSingletonsAreMadeOnce) {
    EXPECT_EQ(AudioRecordManager::shareAudioRecordManager(), AudioRecordManager::shareAudioRecordManager());
    // Addresses are compared: the shared recorder and queue belong to the shared manager and are
    // not separate objects.
    EXPECT_EQ(&AudioRecordManager::shareZMAudioRecorder(), &AudioRecordManager::shareAudioRecordManager()->recorder());
    EXPECT_EQ(&AudioRecordManager::shareRecordOperationQueue(), &AudioRecordManager::shareAudioRecordManager()->queue());
    AudioRecordManager::cancelAllOperations();
    EXPECT_EQ(AudioRecordManager::shareRecordOperationQueue().operationCount(), 0u);
}

class VoicePlaybackTest : public VoiceFixture {};

class FinishLog : public media::SoundPlayerDelegate {
public:
    // Counts every finish, whether or not it was successful.
    void soundPlayerDidFinishPlaying(media::SoundPlayer&, bool) override { ++finished; }
    int finished = 0;
};

TEST_F(VoicePlaybackTest, ASentMessagePlaysFromTheCacheAtHalfVolume) {
    // Set before playing, so that the output is written to a file whose samples can be checked
    // below.
    media::AudioOutput::shared().setRecordFolder(temporaryFolder());
    auto& player = GlobalSoundPlayer::sharedSoundPlayer();
    EXPECT_FALSE(player.isPlaying());
    // A recording's uncompressed bytes, stored under the key the send used.
    media::CafWriter caf;
    ASSERT_TRUE(caf.create(path("sent.caf")).ok());
    const media::PcmAudio audio = ramp(4000);
    caf.writePackets(0, audio.samples);
    // The file is closed before its bytes are read back, so that they are complete.
    ASSERT_TRUE(caf.close().ok());
    const std::string bytes = fnd::readFile(path("sent.caf")).value();
    ui::URLCache::shared()->storeData(Bytes(bytes.begin(), bytes.end()), "local-message-key");

    auto delegate = std::make_shared<FinishLog>();
    player.playerSoundWithKey("local-message-key", delegate);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(media::AudioSession::shared().category(), media::kAudioCategoryPlayback);
    EXPECT_FALSE(media::AudioSession::shared().mixesWithOthers());
    const auto starts = startsOf(media::AudioOutput::shared().events());
    ASSERT_EQ(starts.size(), 1u);
    // Half volume shows twice: in the event, and in the written samples, where -4000 becomes -2000
    // and 3980 becomes 1990.
    EXPECT_FLOAT_EQ(starts[0].volume, 0.5f);
    const std::string output = fnd::readFile(starts[0].file).value();
    auto heard = media::decodeSoundFile(std::vector<std::uint8_t>(output.begin(), output.end()));
    ASSERT_TRUE(heard.ok());
    ASSERT_EQ(heard.value().samples.size(), 4000u);
    EXPECT_EQ(heard.value().samples[0], -2000);
    EXPECT_EQ(heard.value().samples[399], std::lround((399 * 20 - 4000) * 0.5));
    // 4000 samples at 8000 a second last 0.5 s, and advancing by just that much brings exactly one
    // finish report.
    EXPECT_FLOAT_EQ(player.currentPlayer()->getSoundTimeLenth(), 0.5f);
    advance(0.5);
    EXPECT_EQ(delegate->finished, 1);
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(VoicePlaybackTest, ASecondMessageStopsTheFirst) {
    auto& player = GlobalSoundPlayer::sharedSoundPlayer();
    ui::URLCache::shared()->storeData(media::encodeWav(ramp(8000)), "a");
    ui::URLCache::shared()->storeData(media::encodeWav(ramp(8000)), "b");
    player.playerSoundWithKey("a", {});
    // Keeps hold of the first player so it can still be asked after the second has replaced it.
    const auto first = player.currentPlayer();
    advance(0.3);
    player.playerSoundWithKey("b", {});
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(player.isPlaying());
    EXPECT_NE(player.currentPlayer(), first);
    // A pause keeps the current player, which can then resume; a stop drops it and leaves a null
    // pointer.
    player.currentPlayer()->pausePlay();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.currentPlayer()->startPlay());  // resumes
    player.stopPlaySound();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.currentPlayer(), nullptr);
}

TEST_F(VoicePlaybackTest, AReceivedMessageIsDownloadedOnceConvertedAndCached) {
    // 25 frames of 20 ms make the 0.5 s duration checked below.
    server().route("/files/v1.amr", {200, {}, amrMessage(25), "application/octet-stream"});
    const std::string url = server().url("/files/v1.amr");
    auto& player = GlobalSoundPlayer::sharedSoundPlayer();
    player.playerSoundWithKey(url, {});
    player.playerSoundWithKey(url, {});  // a second tap while it downloads
    // The second request for the same URL joins the running download instead of adding one.
    EXPECT_EQ(player.downloadCount(), 1u);
    ASSERT_TRUE(runUntil([&] { return player.isPlaying(); }));
    EXPECT_EQ(server().requestCount("/files/v1.amr"), 1u);
    EXPECT_DOUBLE_EQ(player.currentPlayer()->audioPlayer()->duration(), 0.5);
    EXPECT_TRUE(fnd::fileExists(fnd::Paths::join(recordingTemporaryFolder(), "play.wav")));
    auto cached = ui::URLCache::shared()->dataForURL(url);
    ASSERT_TRUE(cached);
    // The cache holds the converted sound and not the AMR bytes: a 48-byte header and 320 bytes
    // for each of the 25 frames.
    EXPECT_EQ(cached->size(), 48u + 25u * 320u);

    player.stopPlaySound();
    // Plays at once, with no wait between the call and the check, and the server sees no second
    // request.
    player.playerSoundWithKey(url, {});
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(server().requestCount("/files/v1.amr"), 1u);
}

TEST_F(VoicePlaybackTest, TheSandboxServesVoiceMessagesOfItsFixtures) {
    auto config = sandbox::configFromSettings(fnd::Settings::shared());
    ASSERT_TRUE(config.ok());
    // Port 0 asks the system for a free port, so the address is taken from baseUrl() after the
    // start.
    config->port = 0;
    auto sandbox = sandbox::SandboxServer::start(*config);
    ASSERT_TRUE(sandbox.ok()) << sandbox.error().describe();
    const std::string url = (*sandbox)->baseUrl() + sandbox::kMessagingFilesPath + "hello.amr";
    auto& player = GlobalSoundPlayer::sharedSoundPlayer();
    player.playerSoundWithKey(url, {});
    ASSERT_TRUE(runUntil([&] { return player.isPlaying(); }));
    // At 20 ms a frame, 1.5 s is 75 frames.
    EXPECT_DOUBLE_EQ(player.currentPlayer()->audioPlayer()->duration(), 1.5);
    // The encoded slash makes a name that leads out of the files folder. The download ends and
    // nothing may be playing, the earlier message included.
    player.playerSoundWithKey((*sandbox)->baseUrl() + sandbox::kMessagingFilesPath + "..%2Fwebapi.json", {});
    ASSERT_TRUE(runUntil([&] { return player.downloadCount() == 0; }));
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(VoicePlaybackTest, AStopBeforeTheDownloadArrivesKeepsItSilent) {
    // The reply to this route is held back until release() is called, which fixes the moment the
    // stop falls in.
    server().route("/files/held.amr", {200, {}, amrMessage(5), "application/octet-stream", 0, false, true});
    server().route("/files/gone.amr", {404, {}, "", "text/plain"});
    server().route("/files/junk.amr", {200, {}, "not a voice message", "application/octet-stream"});
    auto& player = GlobalSoundPlayer::sharedSoundPlayer();
    const std::string held = server().url("/files/held.amr");
    player.playerSoundWithKey(held, {});
    // The request must have reached the server before the stop, or the test would not cover a
    // download already under way.
    ASSERT_TRUE(server().waitForRequests(1));
    player.stopPlaySound();
    server().release("/files/held.amr");
    // Stopping doesn't abandon the download: it completes and fills the cache, but no sound
    // starts.
    ASSERT_TRUE(runUntil([&] { return player.downloadCount() == 0; }));
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(ui::URLCache::shared()->hasDataForURL(held));  // kept for the next tap

    // One reply is an error status and the other a success whose body is no AMR file. Neither may
    // be cached, or a later tap would find the bad data.
    for (const char* file : {"/files/gone.amr", "/files/junk.amr"}) {
        const std::string url = server().url(file);
        player.playerSoundWithKey(url, {});
        ASSERT_TRUE(runUntil([&] { return player.downloadCount() == 0; }));
        EXPECT_FALSE(player.isPlaying()) << file;
        EXPECT_FALSE(ui::URLCache::shared()->hasDataForURL(url)) << file;
    }
    // Covers the whole test, including a sound that started and ended between two checks of
    // isPlaying().
    EXPECT_TRUE(startsOf(media::AudioOutput::shared().events()).empty());
    EXPECT_FALSE(AudioPlayer::initAudioPlayerWithCacheKey("nothing-here", {})->startPlay());
}

TEST_F(VoicePlaybackTest, MessageSoundsStaySilentWhileRecording) {
    ASSERT_TRUE(fnd::writeFileAtomically(path("in.wav"), [] {
                    const auto wav = media::encodeWav(ramp(400));
                    return std::string(wav.begin(), wav.end());
                }()).ok());
    // An empty path and a missing file both give a null pointer, so callers must check before
    // playing.
    EXPECT_EQ(SoundEffect::soundEffectWithContentsOfFile(""), nullptr);
    EXPECT_EQ(SoundEffect::soundEffectWithContentsOfFile(path("missing.wav")), nullptr);
    auto sound = SoundEffect::soundEffectWithContentsOfFile(path("in.wav"));
    ASSERT_NE(sound, nullptr);
    AudioRecordManager::setRecordProcessing(true);
    sound->play();
    EXPECT_TRUE(media::SystemSounds::shared().played().empty());
    AudioRecordManager::setRecordProcessing(false);
    sound->play();
    sound->vibration();
    const auto played = media::SystemSounds::shared().played();
    // Just the second play and the vibration are listed; the play made while the flag was set left
    // no entry.
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].id, sound->soundId());
    EXPECT_EQ(played[1].id, media::kSystemSoundVibrate);
    EXPECT_EQ(media::AudioSession::shared().category(), media::kAudioCategoryPlayback);
    // The id is copied because the object is gone when the check runs. Destroying the effect also
    // releases its system sound.
    const auto id = sound->soundId();
    sound.reset();
    EXPECT_FALSE(media::SystemSounds::shared().exists(id));
}

TEST_F(VoicePlaybackTest, TheApplicationSoundKeepsItsLastLoadedSound) {
    const auto wav = media::encodeWav(ramp(400));
    writeBundleFile("sounds/ding.wav", std::string(wav.begin(), wav.end()));
    // create() hands out the same object again and again, and destory() ends it together with its
    // loaded sound, so the pointer must not be used after that.
    ZMSoundEffect* effect = ZMSoundEffect::create();
    EXPECT_EQ(ZMSoundEffect::create(), effect);
    effect->playSoundNamed("sounds/ding", "wav");
    const auto loaded = effect->soundId();
    AudioRecordManager::setRecordProcessing(true);  // plays all the same
    // Neither this name nor the path below can be loaded. Each call then replays the sound loaded
    // last, so entries 1 and 2 carry the id of "ding".
    effect->playSoundNamed("sounds/none", "wav");
    effect->play(path("missing.wav"));
    effect->vibration();
    const auto played = media::SystemSounds::shared().played();
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[1].id, loaded);
    EXPECT_EQ(played[2].id, loaded);
    EXPECT_EQ(played[3].id, media::kSystemSoundVibrate);
    ZMSoundEffect::destory();
    EXPECT_FALSE(media::SystemSounds::shared().exists(loaded));
}

TEST_F(VoicePlaybackTest, TheSecondRecorderRecordsWavOnlyAndEncodesIt) {
    // 4000 samples are half a second of tone, and the fast pacing delivers them without moving the
    // clock.
    media::AudioInputDevice::shared().setSource(media::AudioInputSource::tone(440, 5000, 4000));
    media::AudioInputDevice::shared().setPacing(media::AudioPacing::AsFastAsPossible);
    // Type 5 is the one used for recording below; these lower types can be constructed but refuse
    // to start.
    for (int type : {0, 1, 2, 3, 4}) {
        AudioRecorder compressed(type, "c");
        EXPECT_FALSE(compressed.startRecording()) << type;
    }
    // A type out of range falls back to 0.
    EXPECT_EQ(AudioRecorder(9, "x").getRecordingType(), 0);
    AudioRecorder recorder(5, "voice");
    EXPECT_EQ(recorder.getRecordingPath(), recordingTemporaryFolder() + "/voicerecord.wav");
    ASSERT_TRUE(recorder.startRecording());
    EXPECT_EQ(media::AudioSession::shared().category(), media::kAudioCategoryRecord);
    ASSERT_TRUE(runUntil([&] { return recorder.getCurRecordingTime() == 0.5; }));
    recorder.stopRecording();
    EXPECT_FALSE(media::AudioSession::shared().isActive());
    // The text form gives whole seconds, so 0.5 s reads "0", while the float form keeps the
    // fraction.
    EXPECT_EQ(recorder.getRecordingTime(), "0");
    EXPECT_DOUBLE_EQ(recorder.getRecordingTimeFloat(), 0.5);
    // A 44-byte header and 4000 samples of two bytes.
    EXPECT_EQ(recorder.getRecordingWavData().size(), 44u + 8000u);
    EXPECT_EQ(recorder.encodRecordData(), 0);
    // The whole file is encoded, its 44-byte header with the samples: 8044 bytes make 26 frames.
    EXPECT_EQ(recorder.getRecordingData().size(), 6u + 26u * 18u);
}

}  // namespace
}  // namespace zm::msg
