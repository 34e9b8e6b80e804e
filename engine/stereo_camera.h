// A stereo pair of pinhole cameras and the red/cyan anaglyph composed from them.
#ifndef QUARNEL_ENGINE_STEREO_CAMERA_H
#define QUARNEL_ENGINE_STEREO_CAMERA_H

#include "engine/camera.h"
#include "engine/scene.h"
#include "engine/vec.h"

// Both eye cameras stand half the separation to either side of the eye and keep the shared
// look-at point, so their lines of sight converge on it. After the constructor, setEye and
// setLookAt the eye cameras match the current fields (null where one could not be made).
class StereoCamera {
  public:
    Scene* scene;  // not owned
    Vec eye;       // midway between the eye cameras
    float eyeSeparation;
    Vec lookAt;
    Vec up;
    float fov;  // full vertical field of view, radians
    float focalDistance;
    float redFactor = 1.0f;  // scale the composed channels; need not lie in [0, 1]
    float greenFactor = 1.0f;
    float blueFactor = 1.0f;
    Camera* leftEye = nullptr;  // owned; null when it could not be made
    Camera* rightEye = nullptr;

    StereoCamera(Scene* scene, Vec eye, float eyeSeparation, Vec lookAt, Vec up, float fov,
                 float focalDistance);
    ~StereoCamera();
    StereoCamera(const StereoCamera&) = delete;
    StereoCamera& operator=(const StereoCamera&) = delete;

    // Replace the field and rebuild both eye cameras.
    void setEye(Vec eye);
    void setLookAt(Vec lookAt);
    // Sets the three factors only; the eye cameras stay.
    void setColorFactors(float red, float green, float blue);

    // Renders both eyes and composes width x height pixels into buffer in output order: byte 0
    // the left eye's red, byte 1 the right eye's green, byte 2 the right eye's blue, each times
    // its factor, truncated toward zero and stored as its low eight bits (200 x 1.5 stores 44;
    // a negative product keeps its two's-complement low byte; a product that is not a number
    // stores 0). Nothing is written for a null buffer, scene or eye camera, a size below 1,
    // or when the temporary block for the right eye cannot be allocated. The block is
    // allocated and freed on every call.
    void renderAnaglyph(unsigned char* buffer, int width, int height);

    // Deletes each eye camera that is there and clears both pointers.
    void deleteEyes();
    // Makes new eye cameras from the current fields, the old ones deleted first.
    void rebuildEyes();
};

#endif
