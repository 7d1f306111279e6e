/*
 * Runs recording steps one after another on a queue's own thread and reports their progress on the
 * main loop. addOperationWithType makes a step and queues it; the worker in run() takes it off and
 * calls its main(), which drives the recorder and hands each outcome to postReport, from where the
 * relays reach the delegate. The steps hold the manager weakly, so one that outlives it does
 * nothing. The process-wide processing flag is raised by a start and lowered by a failed start, a
 * cancel or an end, under the record-state lock.
 */
#include "messaging/services/AudioRecordManager.h"

#include "messaging/services/GlobalSoundPlayer.h"
#include "messaging/services/ZMAudioRecorder.h"
#include "platform/foundation/BackgroundWorker.h"
#include "platform/foundation/MainLoop.h"

namespace zm::msg {

namespace {

// Reached only through setRecordProcessing and isRecordProcessing, which hold
// shareLockForRecordState; the reference itself carries no protection.
bool& recordProcessingFlag() {
    static bool processing = false;
    return processing;
}

}  // namespace

// --- the queue ---

RecordOperationQueue::RecordOperationQueue() : m_thread([this] { run(); }) {}

// m_ending is set under the mutex so that the worker cannot miss it between testing its wait
// condition and going to sleep. The mutex is released before the join, because the worker needs it
// to see the flag and to finish a step still running; joining with it held would deadlock.
RecordOperationQueue::~RecordOperationQueue() {
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
        // Each waiting step was counted once when added, so their number is given back here; a
        // running step has already left m_waiting and is given back by run().
        fnd::backgroundWorkEnds(m_waiting.size());
        m_waiting.clear();
    }
    m_changed.notify_all();
    m_thread.join();
}

void RecordOperationQueue::addOperation(std::shared_ptr<RecordOperation> operation) {
    {
        std::lock_guard lock(m_mutex);
        m_waiting.push_back(std::move(operation));
        fnd::backgroundWorkBegins();
    }
    m_changed.notify_all();
}

void RecordOperationQueue::cancelAllOperations() {
    {
        std::lock_guard lock(m_mutex);
        fnd::backgroundWorkEnds(m_waiting.size());
        m_waiting.clear();
    }
    m_changed.notify_all();
}

std::size_t RecordOperationQueue::operationCount() const {
    std::lock_guard lock(m_mutex);
    return m_waiting.size() + (m_busy ? 1 : 0);
}

void RecordOperationQueue::run() {
    for (;;) {
        std::shared_ptr<RecordOperation> operation;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_ending || !m_waiting.empty(); });
            if (m_ending)
                return;
            operation = std::move(m_waiting.front());
            m_waiting.pop_front();
            // Set under the same lock as the pop, so operationCount cannot miss the step in
            // between: with two waiting it reads 2 before and 1 + 1 after.
            m_busy = true;
        }
        // Runs without the mutex, so other threads can add, drop or count steps meanwhile;
        // cancelAllOperations cannot reach this one, since it has left m_waiting.
        operation->main();
        operation.reset();
        {
            std::lock_guard lock(m_mutex);
            m_busy = false;
            fnd::backgroundWorkEnds();
        }
        m_changed.notify_all();
    }
}

// --- the manager ---

std::shared_ptr<AudioRecordManager> AudioRecordManager::shareAudioRecordManager() {
    static const std::shared_ptr<AudioRecordManager> manager = create(std::make_shared<ZMAudioRecorder>());
    return manager;
}

ZMAudioRecorder& AudioRecordManager::shareZMAudioRecorder() {
    return shareAudioRecordManager()->recorder();
}

RecordOperationQueue& AudioRecordManager::shareRecordOperationQueue() {
    return shareAudioRecordManager()->queue();
}

std::mutex& AudioRecordManager::shareLockForRecordState() {
    static std::mutex lock;
    return lock;
}

void AudioRecordManager::cancelAllOperations() {
    shareRecordOperationQueue().cancelAllOperations();
}

void AudioRecordManager::setRecordProcessing(bool processing) {
    std::lock_guard lock(shareLockForRecordState());
    recordProcessingFlag() = processing;
}

bool AudioRecordManager::isRecordProcessing() {
    std::lock_guard lock(shareLockForRecordState());
    return recordProcessingFlag();
}

std::shared_ptr<AudioRecordManager> AudioRecordManager::create(std::shared_ptr<ZMAudioRecorder> recorder) {
    return std::shared_ptr<AudioRecordManager>(new AudioRecordManager(std::move(recorder)));
}

AudioRecordManager::AudioRecordManager(std::shared_ptr<ZMAudioRecorder> recorder)
    : m_recorder(std::move(recorder)), m_queue(std::make_unique<RecordOperationQueue>()) {}

AudioRecordManager::~AudioRecordManager() {
    m_queue.reset();  // joined while the recorder is still there
}

// Steps get a weak pointer, so waiting ones do not keep the manager alive. weak_from_this needs a
// manager owned by a shared_ptr, which create() ensures.
void AudioRecordManager::addOperationWithType(int type) {
    std::shared_ptr<RecordOperation> operation;
    switch (type) {
    case RecordOperationStart:
        operation = std::make_shared<StartRecordOperation>(weak_from_this());
        break;
    case RecordOperationCancel:
        operation = std::make_shared<CancelRecordOperation>(weak_from_this());
        break;
    case RecordOperationEnd:
        operation = std::make_shared<EndRecordOperation>(weak_from_this());
        break;
    default:
        return;
    }
    m_queue->addOperation(std::move(operation));
}

// The closure captures a weak pointer rather than this, so a report whose turn comes after the
// manager is gone is dropped.
void AudioRecordManager::postReport(Report report, int type) {
    std::weak_ptr<AudioRecordManager> weak = weak_from_this();
    fnd::MainLoop::main().post([weak, report, type] {
        auto manager = weak.lock();
        if (!manager)
            return;
        switch (report) {
        case Report::WillExecute:
            return manager->operationWillExcute(type);
        case Report::Finished:
            return manager->operationFinished(type);
        case Report::Failed:
            return manager->operationFailed(type);
        }
    });
}

void AudioRecordManager::operationWillExcute(int type) {
    notifyDelegateOperationWillExcute(type);
}

void AudioRecordManager::operationFinished(int type) {
    notifyDelegateOperationFinished(type);
}

void AudioRecordManager::operationFailed(int type) {
    notifyDelegateOperationFailed(type);
}

void AudioRecordManager::notifyDelegateOperationWillExcute(int type) {
    if (auto delegate = m_delegate.lock())
        delegate->recorderOperationWillExecute(*m_recorder, type);
}

void AudioRecordManager::notifyDelegateOperationFinished(int type) {
    if (auto delegate = m_delegate.lock())
        delegate->recorderOperationDidFinished(*m_recorder, type);
}

void AudioRecordManager::notifyDelegateOperationFailed(int type) {
    if (auto delegate = m_delegate.lock())
        delegate->recorderOperationFailed(*m_recorder, type);
}

// --- the steps ---

void StartRecordOperation::main() {
    auto manager = m_manager.lock();
    if (!manager)
        return;
    // Raised before the recorder starts, so that readers of the flag already see a recording
    // during the start; after a successful start it stays up until a cancel or end step lowers it.
    AudioRecordManager::setRecordProcessing(true);
    manager->postReport(AudioRecordManager::Report::WillExecute, RecordOperationStart);
    // The voice player lives on the main loop: it stops there, before the start is reported.
    fnd::MainLoop::main().post([] {
        if (GlobalSoundPlayer::sharedSoundPlayer().isPlaying())
            GlobalSoundPlayer::sharedSoundPlayer().stopPlaySound();
    });
    if (manager->recorder().startRecord(kRecordTempFileName)) {
        manager->postReport(AudioRecordManager::Report::Finished, RecordOperationStart);
    } else {
        manager->postReport(AudioRecordManager::Report::Failed, RecordOperationStart);
        AudioRecordManager::setRecordProcessing(false);
    }
}

void CancelRecordOperation::main() {
    auto manager = m_manager.lock();
    if (!manager)
        return;
    manager->postReport(AudioRecordManager::Report::WillExecute, RecordOperationCancel);
    manager->recorder().stopRecord();
    manager->postReport(AudioRecordManager::Report::Finished, RecordOperationCancel);
    AudioRecordManager::setRecordProcessing(false);
}

void EndRecordOperation::main() {
    auto manager = m_manager.lock();
    if (!manager)
        return;
    ZMAudioRecorder& recorder = manager->recorder();
    if (recorder.isRecording()) {
        // The type is settled while the recording still runs, and both reports carry it. The
        // comparison is strict: 0.4 s is reported as type 3, exactly 0.5 s as type 2. The recorder
        // is stopped the same way for both.
        const int type = recorder.recordingTime() < kShortestRecordingSeconds ? RecordOperationTooShort : RecordOperationEnd;
        manager->postReport(AudioRecordManager::Report::WillExecute, type);
        recorder.stopRecord();
        manager->postReport(AudioRecordManager::Report::Finished, type);
    } else {
        // Nothing is being recorded, for instance because the start failed or a cancel ran first:
        // Failed is the only report, with no WillExecute before it.
        manager->postReport(AudioRecordManager::Report::Failed, RecordOperationEnd);
    }
    AudioRecordManager::setRecordProcessing(false);
}

}  // namespace zm::msg
