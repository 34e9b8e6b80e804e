#include "engine/stereo_camera.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// The low eight bits of trunc(product), for any double: exact modular arithmetic on the
// truncated value (negative values in two's complement), 0 for a value that is not a number
// or infinite. A double of magnitude 2^63 or more is a multiple of 2^11, so its low byte is 0.
unsigned char lowByte(double product) {
    if (product >= 0.0 && product < 256.0) return static_cast<unsigned char>(product);
    if (!(std::fabs(product) < 9223372036854775808.0)) return 0;
    const std::int64_t whole = static_cast<std::int64_t>(product);
    return static_cast<unsigned char>(static_cast<std::uint64_t>(whole) & 0xFFu);
}

}  // namespace

StereoCamera::StereoCamera(Scene* scene, Vec eye, float eyeSeparation, Vec lookAt, Vec up,
                           float fov, float focalDistance)
    : scene(scene),
      eye(eye),
      eyeSeparation(eyeSeparation),
      lookAt(lookAt),
      up(up),
      fov(fov),
      focalDistance(focalDistance) {
    rebuildEyes();
}

StereoCamera::~StereoCamera() {
    deleteEyes();
}

void StereoCamera::setEye(Vec eye) {
    this->eye = eye;
    rebuildEyes();
}

void StereoCamera::setLookAt(Vec lookAt) {
    this->lookAt = lookAt;
    rebuildEyes();
}

void StereoCamera::setColorFactors(float red, float green, float blue) {
    redFactor = red;
    greenFactor = green;
    blueFactor = blue;
}

void StereoCamera::deleteEyes() {
    delete leftEye;
    delete rightEye;
    leftEye = nullptr;
    rightEye = nullptr;
}

void StereoCamera::rebuildEyes() {
    // n = up x d points to the left as seen from the eye, opposite the camera's right hand.
    const Vec d = lookAt.sub(eye);
    const Vec n = cross(up, d);
    const float nLength = n.length();
    const double half = static_cast<double>(eyeSeparation) * 0.5;
    Vec offset;
    if (nLength > 0.0f && std::isfinite(nLength)) {
        offset.set3(static_cast<float>(n.x / nLength * half),
                    static_cast<float>(n.y / nLength * half),
                    static_cast<float>(n.z / nLength * half));
    } else {
        // Up along the line of sight: step along the eye cameras' own stand-in right hand.
        // Without any line of sight both stand on the eye (and render the background).
        Vec u;
        Vec v;
        Vec w;
        if (cameraBasis(eye, lookAt, up, &u, &v, &w)) {
            offset.set3(static_cast<float>(-u.x * half), static_cast<float>(-u.y * half),
                        static_cast<float>(-u.z * half));
        }
    }

    deleteEyes();
    leftEye = new (std::nothrow) Camera(scene, eye.add(offset), lookAt, up, fov, focalDistance);
    rightEye = new (std::nothrow) Camera(scene, eye.sub(offset), lookAt, up, fov, focalDistance);
}

void StereoCamera::renderAnaglyph(unsigned char* buffer, int width, int height) {
    if (buffer == nullptr || scene == nullptr || leftEye == nullptr || rightEye == nullptr) {
        return;
    }
    if (width < 1 || height < 1) return;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels > static_cast<std::size_t>(-1) / 3) return;

    // The right eye's picture; without it nothing is rendered at all.
    unsigned char* right = static_cast<unsigned char*>(std::malloc(pixels * 3));
    if (right == nullptr) return;

    leftEye->render(buffer, width, height);
    rightEye->render(right, width, height);

    // Compose in place: the left red is read before byte p + 2 is overwritten.
    const std::size_t rowLength = static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const std::size_t p =
                3 * (static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * rowLength);
            buffer[p] = lowByte(static_cast<double>(buffer[p + 2]) * redFactor);
            buffer[p + 1] = lowByte(static_cast<double>(right[p + 1]) * greenFactor);
            buffer[p + 2] = lowByte(static_cast<double>(right[p]) * blueFactor);
        }
    }

    std::free(right);
}
