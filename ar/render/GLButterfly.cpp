/*
 * Keeps one textured square, its placement and its animation, and produces the matrix and vertices
 * to draw it with. An update first lets the path, if there is one, move position and heading, then
 * rebuilds the matrix from them and steps the animation.
 */
#include "ar/render/GLButterfly.h"

#include "platform/foundation/Log.h"

#include <cmath>
#include <numbers>

namespace zm::ar {
namespace {

constexpr fnd::Logger kGLButterflyLog{"ar.render"};

constexpr Vertex vertex(float x, float y, float u, float v) {
    return Vertex{x, y, 0, 0, 0, 1, u, v, 0};
}

}  // namespace

// Four triangles over the square from -1 to 1, two on each side of x = 0. Here v is 0 at the
// bottom; the constructor flips it.
const std::array<Vertex, 12> GLButterfly::kMesh{
    vertex(1, -1, 1, 0),    vertex(1, 1, 1, 1),     vertex(0, 1, 0.5f, 1),
    vertex(0, 1, 0.5f, 1),  vertex(1, -1, 1, 0),    vertex(0, -1, 0.5f, 0),
    vertex(0, 1, 0.5f, 1),  vertex(0, -1, 0.5f, 0), vertex(-1, -1, 0, 0),
    vertex(0, 1, 0.5f, 1),  vertex(-1, -1, 0, 0),   vertex(-1, 1, 0, 1),
};

GLButterfly::GLButterfly(unsigned objectId) : m_objectId(objectId) {
    // Picture rows are stored top first, so the texture's v runs downwards.
    m_vertices.assign(kMesh.begin(), kMesh.end());
    // The flip must precede initializeAnimation, which is given these vertices.
    for (Vertex& v : m_vertices)
        v.v = 1 - v.v;
    m_animation = std::make_unique<GLButterflyAnimation>();
    m_animation->setEnabled(true);
    m_animation->initializeAnimation(m_vertices.data(), m_vertices.size());
    m_modelMatrix = modelMatrixFor(m_position, m_heading);
    kGLButterflyLog.debug("init gl butterfly with id : %d", objectId);
}

GLButterfly::~GLButterfly() {
    kGLButterflyLog.debug("DEALLOC - gl butterfly with id : %d", m_objectId);
}

// The matrix keeps the old position until the next update.
void GLButterfly::setPlacement(Vector3 position, Vector3 extra) {
    m_position = position;
    m_placementExtra = extra;
}

void GLButterfly::update(double dt) {
    if (m_path)
        m_path->advance(m_position, m_heading, dt);
    m_modelMatrix = modelMatrixFor(m_position, m_heading);
    m_animation->animate(dt);
}

const std::vector<Vertex>& GLButterfly::drawnVertices() const {
    if (m_active && m_animation && m_animation->enabled())
        return m_animation->animatedVertices();
    return m_vertices;
}

Matrix4 GLButterfly::modelMatrixFor(Vector3 position, Vector3 heading) {
    const Vector3 n = normalized(heading.x, 0, heading.z);
    float c = -n.z;
    // Keeps c away from zero so that opposite sideways headings stay distinct. Heading (-1, 0, 0)
    // gives atan(-1e-6), then adds pi, for a yaw near 3pi/2; (1, 0, 0) gives a yaw near pi/2. With
    // c = 0 both angles would be 0.
    if (std::fabs(c) < 1e-6f)
        c = 1e-6f;
    // The angle of (nx, c) from the x axis, in -pi/2 .. 3pi/2.
    float a = 0;
    // atan covers only half a turn, so pi is added when n.x is negative. The other branches avoid
    // dividing by an n.x near zero.
    if (std::fabs(n.x) > 1e-7f) {
        a = std::atan(c / n.x);
        if (a > 1e-7f && c < -1e-7f)
            a = static_cast<float>(a + std::numbers::pi);
        if (a < -1e-7f && c > 1e-7f)
            a = static_cast<float>(a + std::numbers::pi);
    } else if (c > 1e-7f) {
        a = static_cast<float>(std::numbers::pi / 2);
    } else if (c < -1e-7f) {
        a = static_cast<float>(3 * std::numbers::pi / 2);
    }
    const float yaw = static_cast<float>(a + std::numbers::pi / 2);
    Matrix4 m = multiply(translation(position.x, position.y, position.z), rotation(yaw, {0, 1, 0}));
    return multiply(m, rotation(kTilt, {1, 0, 0}));
}

}  // namespace zm::ar
