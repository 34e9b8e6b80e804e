/*
 * Builds a camera frame from the eye, look-at point and up vector, then traces a width x height
 * picture of the scene into a buffer of three bytes per pixel. render derives the image plane from
 * the frame, fov and focalDistance, and passes its corner and per-pixel steps to the scene through
 * beginView, inside beginFrame and endFrame. It then asks tracePixel for each pixel's colour.
 */
#include "engine/camera.h"

#include <cmath>
#include <cstddef>

namespace {

bool usableLength(float length) {
    return length > 0.0f && std::isfinite(length);
}

}  // namespace

// Fails only when the eye and look-at point coincide or are too far apart for a finite distance. w
// points from the look-at point back to the eye, so the view runs along -w.
bool cameraBasis(const Vec& eye, const Vec& lookAt, const Vec& up, Vec* u, Vec* v, Vec* w) {
    const Vec d = lookAt.sub(eye);
    const float distance = d.length();
    if (!usableLength(distance)) return false;
    Vec back;
    back.set3(-d.x / distance, -d.y / distance, -d.z / distance);

    // With up along the line of sight there is no right-hand direction; a world axis stands
    // in for up, so that a view straight down still renders.
    Vec right = cross(up, back);
    // Example: eye (0,0,10), look-at point at the origin, up (0,0,1). cross(up, back) is zero, so
    // (0,1,0) stands in for up and right comes out as (1,0,0).
    if (!usableLength(right.length())) {
        right = cross(Vec(0.0f, 1.0f, 0.0f), back);
        if (!usableLength(right.length())) right = cross(Vec(1.0f, 0.0f, 0.0f), back);
    }
    right.normalize();

    *w = back;
    *u = right;
    *v = cross(back, right);
    return true;
}

Camera::Camera(Scene* scene, Vec eye, Vec lookAt, Vec up, float fov, float focalDistance)
    : scene(scene), eye(eye), lookAt(lookAt), up(up), fov(fov), focalDistance(focalDistance) {}

void Camera::render(unsigned char* buffer, int width, int height) {
    if (buffer == nullptr || scene == nullptr) return;
    if (width < 1 || height < 1) return;
    const std::size_t rowLength = static_cast<std::size_t>(width);

    // Camera basis and image plane.
    Vec u;
    Vec v;
    Vec w;
    const bool basis = cameraBasis(eye, lookAt, up, &u, &v, &w);
    const float fw = static_cast<float>(width);
    const float fh = static_cast<float>(height);
    // fov is the full vertical angle in radians, and halfWidth keeps pixels square. Example: fov
    // pi/2, focalDistance 1 and a 4 x 2 picture give halfHeight 1 and halfWidth 2.
    const float halfHeight =
        static_cast<float>(std::tan(static_cast<double>(fov) / 2.0) * focalDistance);
    const float halfWidth = static_cast<float>(static_cast<double>(fw) * halfHeight / fh);
    // A degenerate frame or an overflowing plane paints the background and returns before
    // beginFrame is called.
    if (!basis || !std::isfinite(halfHeight) || !std::isfinite(halfWidth)) {
        // No view to trace: show the background rather than rays that are not numbers.
        const Color background = scene->background;
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y) {
                // Pixel (x, y) starts at byte 3(x + y width), blue first, so the buffer must hold
                // 3 width height bytes.
                unsigned char* pixel = buffer + 3 * (static_cast<std::size_t>(x) +
                                                     static_cast<std::size_t>(y) * rowLength);
                pixel[0] = background.blue;
                pixel[1] = background.green;
                pixel[2] = background.red;
            }
        }
        return;
    }

    // From the eye to the lower left corner of the plane, and one pixel's step each way.
    const double f = focalDistance;
    const float cornerX = static_cast<float>(-(static_cast<double>(u.x) * halfWidth +
                                               (static_cast<double>(v.x) * halfHeight + w.x * f)));
    const float cornerY = static_cast<float>(-(static_cast<double>(u.y) * halfWidth +
                                               (static_cast<double>(v.y) * halfHeight + w.y * f)));
    const float cornerZ = static_cast<float>(-(static_cast<double>(u.z) * halfWidth +
                                               (static_cast<double>(v.z) * halfHeight + w.z * f)));
    // In the 4 x 2 example a step is one unit along u and along v. Columns start at -2, -1, 0 and
    // 1, so the last ray lies one step short of the right edge.
    const double uScale = 2.0 * halfWidth / fw;
    const double vScale = 2.0 * halfHeight / fh;
    const float stepUX = static_cast<float>(u.x * uScale);
    const float stepUY = static_cast<float>(u.y * uScale);
    const float stepUZ = static_cast<float>(u.z * uScale);
    const float stepVX = static_cast<float>(v.x * vScale);
    const float stepVY = static_cast<float>(v.y * vScale);
    const float stepVZ = static_cast<float>(v.z * vScale);

    // Nothing moves while the picture is traced.
    scene->beginFrame();
    // The scene receives the same corner and steps that build the directions below.
    scene->beginView(eye, Vec(cornerX, cornerY, cornerZ), Vec(stepUX, stepUY, stepUZ),
                     Vec(stepVX, stepVY, stepVZ), width, height);
    // Columns outside, rows inside; no half-pixel offset, and row 0 is the bottom edge.
    for (int x = 0; x < width; ++x) {
        const double fx = static_cast<float>(x);
        for (int y = 0; y < height; ++y) {
            const double fy = static_cast<float>(y);
            Vec direction;
            direction.set3(static_cast<float>(cornerX + stepUX * fx + stepVX * fy),
                           static_cast<float>(cornerY + stepUY * fx + stepVY * fy),
                           static_cast<float>(cornerZ + stepUZ * fx + stepVZ * fy));
            Color colour;
            bool hit;
            scene->tracePixel(&colour, eye, direction, &hit, x, y);
            unsigned char* pixel = buffer + 3 * (static_cast<std::size_t>(x) +
                                                 static_cast<std::size_t>(y) * rowLength);
            pixel[0] = colour.blue;
            pixel[1] = colour.green;
            pixel[2] = colour.red;
        }
    }
    scene->endFrame();
}
