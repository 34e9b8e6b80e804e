// A pinhole camera: one primary ray per pixel through an image plane in front of the eye,
// each traced through a scene.
#ifndef QUARNEL_ENGINE_CAMERA_H
#define QUARNEL_ENGINE_CAMERA_H

#include "engine/scene.h"
#include "engine/vec.h"

// The camera frame for looking from eye at lookAt with up pointing up: w points from lookAt
// back to the eye, u to the right, v up; all of unit length. When up is parallel to the line
// of sight, the world y axis stands in for it (the world x axis when the line of sight runs
// along y). False, with nothing written, when there is no line of sight: the eye on lookAt,
// or a distance that is not a finite number.
bool cameraBasis(const Vec& eye, const Vec& lookAt, const Vec& up, Vec* u, Vec* v, Vec* w);

class Camera {
  public:
    Scene* scene;  // not owned
    Vec eye;       // origin of every primary ray
    Vec lookAt;
    Vec up;               // need be neither unit nor at right angles to the line of sight
    float fov;            // full vertical field of view, radians
    float focalDistance;  // eye to image plane; changes the directions' length, not the rays

    Camera(Scene* scene, Vec eye, Vec lookAt, Vec up, float fov, float focalDistance);

    void setEye(Vec eye) { this->eye = eye; }
    void setLookAt(Vec lookAt) { this->lookAt = lookAt; }

    // Fills width x height pixels of buffer (pixel (x, y) at byte 3 (x + y width), row 0 the
    // bottom row) in colour order blue, green, red, one ray of depth 1 per pixel through the
    // lower left corner of its cell. Nothing is written for a null buffer, a null scene or a
    // size below 1. Without a line of sight (see cameraBasis) or with an image plane that is
    // not finite, every pixel gets the scene's background. Allocates nothing.
    void render(unsigned char* buffer, int width, int height);
};

#endif
