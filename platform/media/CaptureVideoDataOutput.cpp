#include "platform/media/CaptureVideoDataOutput.h"

#include <condition_variable>
#include <mutex>

namespace media {

struct CaptureVideoDataOutput::State {
    mutable std::mutex mutex;
    mutable std::condition_variable idle;
    SampleBufferHandler handler;
    std::shared_ptr<SerialQueue> queue;
    PixelFormat format = PixelFormat::BGRA32;
    bool discardsLateFrames = true;
    bool delivering = false;  // the session runs
    int waiting = 0;          // frames given to the queue, not started yet
    bool busy = false;        // a handler call runs
    int64_t dropped = 0;
};

CaptureVideoDataOutput::CaptureVideoDataOutput() : m_state(std::make_shared<State>()) {}

std::shared_ptr<CaptureVideoDataOutput> CaptureVideoDataOutput::create() {
    return std::shared_ptr<CaptureVideoDataOutput>(new CaptureVideoDataOutput());
}

// A frame given to the queue: handed to the handler at most once; a frame the queue drops unstarted
// (the queue went away) still leaves the count of waiting frames.
struct CaptureVideoDataOutput::Ticket {
    std::shared_ptr<State> state;
    SampleBuffer sample;
    bool started = false;

    ~Ticket() {
        if (started)
            return;
        std::lock_guard lock(state->mutex);
        --state->waiting;
        state->idle.notify_all();
    }
};

CaptureVideoDataOutput::~CaptureVideoDataOutput() {
    setSampleBufferHandler({}, nullptr);
}

void CaptureVideoDataOutput::setSampleBufferHandler(SampleBufferHandler handler, std::shared_ptr<SerialQueue> queue) {
    {
        std::lock_guard lock(m_state->mutex);
        std::swap(m_state->handler, handler);
        std::swap(m_state->queue, queue);
    }
    // The old queue goes here, outside the lock: its unstarted frames give their tickets back.
}

std::shared_ptr<SerialQueue> CaptureVideoDataOutput::sampleBufferQueue() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->queue;
}

void CaptureVideoDataOutput::setPixelFormat(PixelFormat format) {
    std::lock_guard lock(m_state->mutex);
    m_state->format = format;
}

PixelFormat CaptureVideoDataOutput::pixelFormat() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->format;
}

void CaptureVideoDataOutput::setAlwaysDiscardsLateVideoFrames(bool discards) {
    std::lock_guard lock(m_state->mutex);
    m_state->discardsLateFrames = discards;
}

bool CaptureVideoDataOutput::alwaysDiscardsLateVideoFrames() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->discardsLateFrames;
}

int64_t CaptureVideoDataOutput::droppedFrameCount() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->dropped;
}

void CaptureVideoDataOutput::waitUntilIdle() const {
    std::unique_lock lock(m_state->mutex);
    m_state->idle.wait(lock, [&] { return m_state->waiting == 0 && !m_state->busy; });
}

void CaptureVideoDataOutput::sessionDidStartRunning() {
    std::lock_guard lock(m_state->mutex);
    m_state->delivering = true;
}

void CaptureVideoDataOutput::sessionDidStopRunning() {
    // Frames already given to the queue see this and end without a handler call.
    std::lock_guard lock(m_state->mutex);
    m_state->delivering = false;
}

void CaptureVideoDataOutput::receiveFrame(const FrameView& frame, const SampleTiming& timing) {
    std::shared_ptr<SerialQueue> queue;
    PixelFormat format;
    {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->delivering || !m_state->handler || !m_state->queue)
            return;
        if (m_state->discardsLateFrames && (m_state->waiting > 0 || m_state->busy)) {
            ++m_state->dropped;
            return;
        }
        ++m_state->waiting;
        queue = m_state->queue;
        format = m_state->format;
    }
    // The frame's pixels are valid during this call only.
    SampleBuffer sample(PixelBuffer::copyOf(frame, format), timing);
    auto ticket = std::make_shared<Ticket>();
    ticket->state = m_state;
    ticket->sample = std::move(sample);
    queue->async([ticket] { handle(*ticket); });
}

void CaptureVideoDataOutput::handle(Ticket& ticket) {
    const std::shared_ptr<State>& state = ticket.state;
    SampleBufferHandler handler;
    {
        std::lock_guard lock(state->mutex);
        ticket.started = true;
        --state->waiting;
        if (!state->delivering || !state->handler) {
            state->idle.notify_all();
            return;
        }
        state->busy = true;
        handler = state->handler;
    }
    handler(ticket.sample);
    {
        std::lock_guard lock(state->mutex);
        state->busy = false;
    }
    state->idle.notify_all();
}

}  // namespace media
