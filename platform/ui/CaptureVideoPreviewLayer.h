#pragma once
// The camera's picture under a screen: a layer that shows the newest frame of a media::CaptureSession,
// stretched to its bounds, from the frame after it is given the session (nothing before the first).

#include "platform/media/CaptureSession.h"
#include "platform/ui/Layer.h"

#include <memory>

namespace ui {

class CaptureVideoPreviewLayer : public Layer {
public:
    friend struct ui::Access;
    static Ref<CaptureVideoPreviewLayer> create(std::shared_ptr<media::CaptureSession> session = nullptr);
    ~CaptureVideoPreviewLayer() override;
    std::string className() const override { return "CaptureVideoPreviewLayer"; }

    const std::shared_ptr<media::CaptureSession>& session() const { return m_session; }
    // Shows this session's frames from now on; none shows nothing new (the last picture stays).
    void setSession(std::shared_ptr<media::CaptureSession> session);

protected:
    CaptureVideoPreviewLayer() = default;

private:
    std::shared_ptr<media::CaptureSession> m_session;
    int m_observer = 0;
};

}  // namespace ui
