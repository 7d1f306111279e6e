#pragma once
// Press-to-talk as recording steps that never overlap: a press queues a start, a release an end, a
// release over the cancel mark a cancel. The steps run one at a time, in the order added, on the
// recording queue's thread against the one ZMAudioRecorder; each tells the delegate on the main loop
// when it begins, has finished or has failed. An end under half a second into the recording is reported
// as too short (type 3) instead of ended.
//
// The processing flag (true while a recording is in progress) is process-wide and guarded by the
// record-state lock; message sounds read it so that nothing plays into a recording.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zm::msg {

class ZMAudioRecorder;

enum RecordOperationType {
    RecordOperationStart = 0,
    RecordOperationCancel = 1,
    RecordOperationEnd = 2,
    RecordOperationTooShort = 3,  // reported only, never queued
};

inline constexpr const char* kRecordTempFileName = "recordTemp.caf";
// An end before this much recording is too short to send.
inline constexpr float kShortestRecordingSeconds = 0.5f;

// Every callback is optional.
class AudioRecordManagerDelegate {
public:
    virtual ~AudioRecordManagerDelegate() = default;
    virtual void recorderOperationWillExecute(ZMAudioRecorder& /*recorder*/, int /*type*/) {}
    virtual void recorderOperationDidFinished(ZMAudioRecorder& /*recorder*/, int /*type*/) {}
    virtual void recorderOperationFailed(ZMAudioRecorder& /*recorder*/, int /*type*/) {}
};

// One step of a recording; runs on the recording queue's thread.
class RecordOperation {
public:
    virtual ~RecordOperation() = default;
    virtual void main() = 0;
};

// A serial queue of operations on one thread of its own, joined when the queue goes away (operations
// still waiting are dropped then). Its operations count as background work under way until they end or
// are dropped (fnd::backgroundWorkUnderWay).
class RecordOperationQueue {
public:
    RecordOperationQueue();
    ~RecordOperationQueue();
    RecordOperationQueue(const RecordOperationQueue&) = delete;
    RecordOperationQueue& operator=(const RecordOperationQueue&) = delete;

    void addOperation(std::shared_ptr<RecordOperation> operation);
    // Drops the operations still waiting (a running one completes).
    void cancelAllOperations();
    std::size_t operationCount() const;  // waiting and running

private:
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<RecordOperation>> m_waiting;
    bool m_busy = false;
    bool m_ending = false;
    std::thread m_thread;
};

class AudioRecordManager : public std::enable_shared_from_this<AudioRecordManager> {
public:
    // The process-wide manager, recorder, queue and lock, made once (thread-safely) on first use.
    static std::shared_ptr<AudioRecordManager> shareAudioRecordManager();
    static ZMAudioRecorder& shareZMAudioRecorder();
    static RecordOperationQueue& shareRecordOperationQueue();
    static std::mutex& shareLockForRecordState();
    static void cancelAllOperations();
    static void setRecordProcessing(bool processing);
    static bool isRecordProcessing();

    // A manager over its own recorder and queue (the shared one is made this way).
    static std::shared_ptr<AudioRecordManager> create(std::shared_ptr<ZMAudioRecorder> recorder);
    ~AudioRecordManager();

    ZMAudioRecorder& recorder() { return *m_recorder; }
    RecordOperationQueue& queue() { return *m_queue; }

    // Queues a start, cancel or end; any other type queues nothing.
    void addOperationWithType(int type);

    // The relays run on the main loop; each tells the delegate.
    void operationWillExcute(int type);
    void operationFinished(int type);
    void operationFailed(int type);
    void notifyDelegateOperationWillExcute(int type);
    void notifyDelegateOperationFinished(int type);
    void notifyDelegateOperationFailed(int type);

    std::shared_ptr<AudioRecordManagerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<AudioRecordManagerDelegate> delegate) { m_delegate = std::move(delegate); }

    // What operations use: reports posted to the main loop without waiting.
    enum class Report { WillExecute, Finished, Failed };
    void postReport(Report report, int type);

private:
    explicit AudioRecordManager(std::shared_ptr<ZMAudioRecorder> recorder);

    std::shared_ptr<ZMAudioRecorder> m_recorder;
    std::weak_ptr<AudioRecordManagerDelegate> m_delegate;
    std::unique_ptr<RecordOperationQueue> m_queue;  // after the recorder: joined before it goes
};

// The three steps.
class StartRecordOperation : public RecordOperation {
public:
    explicit StartRecordOperation(std::weak_ptr<AudioRecordManager> manager) : m_manager(std::move(manager)) {}
    void main() override;

private:
    std::weak_ptr<AudioRecordManager> m_manager;
};

class CancelRecordOperation : public RecordOperation {
public:
    explicit CancelRecordOperation(std::weak_ptr<AudioRecordManager> manager) : m_manager(std::move(manager)) {}
    void main() override;

private:
    std::weak_ptr<AudioRecordManager> m_manager;
};

class EndRecordOperation : public RecordOperation {
public:
    explicit EndRecordOperation(std::weak_ptr<AudioRecordManager> manager) : m_manager(std::move(manager)) {}
    void main() override;

private:
    std::weak_ptr<AudioRecordManager> m_manager;
};

}  // namespace zm::msg
