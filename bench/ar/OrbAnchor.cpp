#include "bench/ar/OrbAnchor.h"

#include "ar/engine/ARImage.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/features2d.hpp>

#include <vector>

namespace zm::ar {

namespace {

// A view of a one-byte grey image, no copy.
cv::Mat grayView(const ARImage& image) {
    return cv::Mat(image.height, image.width, CV_8UC1, const_cast<uint8_t*>(image.data.data()),
                   static_cast<size_t>(image.rowStride));
}

// Lowe's ratio between the best and second match, and the inliers a found pattern needs (the planar
// detector asks for more than 10 agreeing pairs).
constexpr float kRatio = 0.75f;
constexpr int kMinimumInliers = 11;

} // namespace

struct OrbAnchor::State {
    cv::Ptr<cv::ORB> orb = cv::ORB::create(500);
    cv::BFMatcher matcher{cv::NORM_HAMMING};
    std::vector<cv::KeyPoint> patternPoints;
    cv::Mat patternDescriptors;
};

OrbAnchor::OrbAnchor(const ARImage& pattern) : m_state(std::make_unique<State>()) {
    // One thread, like the planar detector, so the benchmark's CPU time covers all of the anchor's work.
    cv::setNumThreads(1);
    m_state->orb->detectAndCompute(grayView(pattern), cv::noArray(), m_state->patternPoints,
                                   m_state->patternDescriptors);
}

OrbAnchor::~OrbAnchor() = default;

bool OrbAnchor::detect(const ARImage& frame) {
    std::vector<cv::KeyPoint> points;
    cv::Mat descriptors;
    m_state->orb->detectAndCompute(grayView(frame), cv::noArray(), points, descriptors);
    if (descriptors.empty() || m_state->patternDescriptors.empty())
        return false;
    std::vector<std::vector<cv::DMatch>> candidates;
    m_state->matcher.knnMatch(m_state->patternDescriptors, descriptors, candidates, 2);
    std::vector<cv::Point2f> from;
    std::vector<cv::Point2f> to;
    for (const auto& pair : candidates) {
        if (pair.size() == 2 && pair[0].distance < kRatio * pair[1].distance) {
            from.push_back(m_state->patternPoints[static_cast<size_t>(pair[0].queryIdx)].pt);
            to.push_back(points[static_cast<size_t>(pair[0].trainIdx)].pt);
        }
    }
    if (static_cast<int>(from.size()) < kMinimumInliers)
        return false;
    std::vector<unsigned char> inliers;
    const cv::Mat h = cv::findHomography(from, to, cv::RANSAC, 3.0, inliers);
    return !h.empty() && cv::countNonZero(inliers) >= kMinimumInliers;
}

} // namespace zm::ar
