// What a picture shows: the objects rays can hit, the point lights, a background colour and
// an ambient light; and the recursive ray tracer.
#ifndef QUARNEL_ENGINE_SCENE_H
#define QUARNEL_ENGINE_SCENE_H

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
    // with them), so the objects' boxes can be placed once and rays tested against them
    // first. Outside them every object is tested.
    void beginFrame();
    void endFrame();

  private:
    static constexpr int kMaxFramed = 64;

    // The objects' cull shapes placed in the world once per picture, as columns that one pass
    // over all of them can read several at a time.
    struct Frame {
        bool active = false;
        int count = 0;
        unsigned char always[kMaxFramed];    // no shape: test the object whatever the ray
        unsigned char cylinder[kMaxFramed];  // an upright cylinder, else a box
        float low[3][kMaxFramed];            // box: world corners; cylinder: the axis foot in low
        float high[3][kMaxFramed];
        float radius[kMaxFramed];  // cylinder only
        float height[kMaxFramed];
    };
    Frame frame;

    bool occluded(Vec origin, Vec dir);
    // Sets take[i] for every object the ray may hit (all of them outside a frame) and returns
    // how many entries it set; objects from that index on are always tested.
    int markCandidates(const Vec& origin, const Vec& dir, unsigned char* take) const;
};

#endif
