// What a picture shows: the objects rays can hit, the point lights, a background colour and
// an ambient light; and the recursive ray tracer.
#ifndef QUARNEL_ENGINE_SCENE_H
#define QUARNEL_ENGINE_SCENE_H

#include <cstdint>
#include <vector>

#include "engine/color.h"
#include "engine/light.h"
#include "engine/scene_object.h"
#include "engine/vec.h"

class Scene {
  public:
    std::vector<SceneObject*> objects;  // not owned, in the order of adding
    std::vector<Light*> lights;         // not owned, in the order of adding
    Color background;                   // colour of a ray that hits nothing
    Light ambient;                      // only its three intensities are used

    Scene(Color background, Light ambient);

    // Empties both lists; destroys nothing.
    void reset();
    void addObject(SceneObject* object);
    void addLight(Light* light);

    // Traces one ray and writes its colour to *result, which it returns. dir may have any
    // non-zero length. *hit becomes true as soon as any object reports a hit. depth -1 is a
    // shadow ray (nearest hit only, unshaded); otherwise the hit is shaded and a mirror ray is
    // cast while depth > 0. Allocates nothing; changes nothing in the scene.
    Color* trace(Color* result, Vec origin, Vec dir, bool* hit, int depth);

    // Between these two calls nothing in the scene moves (a camera brackets its pixel loop
    // with them), so the objects' cull shapes can be placed once and rays tested against them
    // first. Outside them every object is tested.
    void beginFrame();
    void endFrame();

    // Within a frame, the primary rays of one camera: every ray starts at eye and runs along
    // corner + x stepU + y stepV for the pixel (x, y) of a width x height picture. Each
    // object's shape is projected once into a rectangle of pixels outside which its own
    // test cannot pass.
    void beginView(const Vec& eye, const Vec& corner, const Vec& stepU, const Vec& stepV, int width,
                   int height);
    // trace of the primary ray of pixel (x, y) of the current view: the same colour and hit
    // flag, with depth 1.
    Color* tracePixel(Color* result, const Vec& eye, Vec dir, bool* hit, int x, int y);

  private:
    static constexpr int kMaxFramed = 64;
    static constexpr int kRememberedLights = 8;

    // The objects' cull shapes placed in the world once per picture, as columns that one pass
    // over all of them can read several at a time; and the current view's rectangles.
    struct Frame {
        bool active = false;
        int count = 0;
        std::uint64_t always = 0;    // objects tested whatever the ray
        std::uint64_t complete = 0;  // objects whose every hit writes all seven outputs
        int cylinders = 0;
        unsigned char cylinderIndex[kMaxFramed];
        float footX[kMaxFramed], footY[kMaxFramed], footZ[kMaxFramed];
        float radius[kMaxFramed], height[kMaxFramed];
        int boxes = 0;
        unsigned char boxIndex[kMaxFramed];
        float low[3][kMaxFramed], high[3][kMaxFramed];  // world corners
        // Surfaces of revolution standing upright by themselves: their axis foot, bounding
        // radius and range of heights.
        int surfaces = 0;
        std::uint64_t surfaceObjects = 0;
        unsigned char surfaceIndex[kMaxFramed];
        float surfaceX[kMaxFramed], surfaceY[kMaxFramed], surfaceZ[kMaxFramed];
        float surfaceRadius[kMaxFramed], surfaceLow[kMaxFramed], surfaceHigh[kMaxFramed];

        // Seen from each light: the rectangle of (-x/z, -y/z) of the downward directions from
        // the light that meet each object's shape, widened; the object lies wholly below it.
        int litLights = 0;  // lights seen so, the first ones of the list
        std::uint64_t litAlways[kRememberedLights];
        float litLeft[kRememberedLights][kMaxFramed], litRight[kRememberedLights][kMaxFramed];
        float litBottom[kRememberedLights][kMaxFramed], litTop[kRememberedLights][kMaxFramed];

        bool viewActive = false;
        std::uint64_t viewAlways = 0;  // objects whose rectangle could not be found
        int left[kMaxFramed], right[kMaxFramed], bottom[kMaxFramed], top[kMaxFramed];
        int column = -1;  // the column whose objects columnObjects holds
        std::uint64_t columnObjects = 0;
    };
    Frame frame;

    // The objects the ray may hit, as bits in list order; every object outside a frame.
    std::uint64_t candidatesFor(const Vec& origin, const Vec& dir) const;
    // Those of the upright surfaces alone; none without such surfaces, without a pass.
    std::uint64_t surfaceCandidates(const Vec& origin, const Vec& dir) const {
        return frame.surfaces == 0 ? 0 : surfacePass(origin, dir);
    }
    std::uint64_t surfacePass(const Vec& origin, const Vec& dir) const;
    // The same for a shadow ray that runs through the light numbered light.
    std::uint64_t shadowCandidates(const Vec& origin, const Vec& dir, std::size_t light) const;
    void seeFromLights();
    // The world box of object i's shape, widened beyond the rounding of its test for rays
    // from as far as distance; false without one.
    bool shapeBox(int i, double distance, double low[3], double high[3]) const;
    std::uint64_t pixelCandidates(const Vec& eye, const Vec& dir, int x, int y);
    bool framed() const;

    Color* traceAmong(std::uint64_t candidates, Color* result, const Vec& origin, const Vec& dir,
                      bool* hit, int depth);
    // What a shadow ray along the unit dir towards the light numbered light sets its hit flag
    // to.
    bool shadowed(const Vec& origin, const Vec& dir, std::size_t light);

    // Per light, the object that last stopped a shadow ray towards it (-1: none yet); next
    // shadow rays of that light try it first. Which object answers does not matter, only
    // whether any does.
    int lastOccluder[kRememberedLights];
};

#endif
