// Rays per second through each solid alone and through a mixed scene, and whole anaglyphs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/box.h"
#include "engine/camera.h"
#include "engine/cylinder.h"
#include "engine/disc.h"
#include "engine/sphere.h"
#include "engine/stereo_camera.h"
#include "tests/engine/mixed_scene.h"
#include "tests/support/alloc_counter.h"

namespace {

using mixed_scene::unitX;
using mixed_scene::unitY;
using mixed_scene::unitZ;

// One test ray as intersect takes it: a start point and a direction of unit length.
struct Ray {
    Vec origin;
    Vec dir;
};

// A 64 x 64 fan of unit rays from (-6, -5, 3) over a square of side 4 about the origin, so
// that about half of them meet a solid of size 1 there.
std::vector<Ray> fanOfRays() {
    std::vector<Ray> rays;
    const Vec origin(-6, -5, 3);
    for (int i = 0; i < 64; ++i) {
        for (int j = 0; j < 64; ++j) {
            // tx steps from -2 to 2 and tz from -1.5 to 2.5 in 64 even steps; i = 0 gives -2, i =
            // 63 gives 2.
            const double tx = -2.0 + 4.0 * i / 63.0;
            const double tz = -1.5 + 4.0 * j / 63.0;
            const double dx = tx - origin.x;
            // The y aim leans with tx + tz, so the fan is skewed rather than a flat grid; at i = j
            // = 0 the raw direction is (4, 3.95, -4.5).
            const double dy = 0.0 - origin.y + 0.3 * (tx + tz);
            const double dz = tz - origin.z;
            const double l = std::sqrt(dx * dx + dy * dy + dz * dz);
            Vec dir(static_cast<float>(dx / l), static_cast<float>(dy / l),
                    static_cast<float>(dz / l));
            // len is set by hand to 1, matching the components just divided by l.
            dir.len = 1.0f;
            rays.push_back({origin, dir});
        }
    }
    return rays;
}

// Fires all 4096 fan rays at the solid in each timed iteration; the output records are scratch
// that every call may overwrite.
void raysThrough(benchmark::State& state, SceneObject& solid) {
    const std::vector<Ray> rays = fanOfRays();
    Vec point;
    Vec normal;
    float t;
    Color color;
    float ambient;
    float diffuse;
    float specular;
    // Summed over every iteration, so hit_fraction below divides by iterations times rays.
    long hits = 0;
    for (auto _ : state) {
        for (const Ray& r : rays) {
            hits += solid.intersect(r.origin, r.dir, &point, &normal, &t, &color, &ambient,
                                    &diffuse, &specular);
        }
        // Keeps the compiler from dropping the intersect calls, whose results are otherwise never
        // read.
        benchmark::DoNotOptimize(hits);
    }
    // One item is one ray, so the reported rate is rays per second.
    state.SetItemsProcessed(state.iterations() * static_cast<long>(rays.size()));
    state.counters["hit_fraction"] =
        static_cast<double>(hits) / (static_cast<double>(state.iterations()) * rays.size());
}

// Passed by address to every single-solid benchmark; it lives for the whole program, past each
// solid built from it.
ColorMaterial benchMaterial(120, 130, 140, 0.8f, 0.8f, 0.3f);

void BM_SphereRays(benchmark::State& state) {
    // Placed inside the fan's target square; the hit_fraction counter reports how many rays it
    // actually meets.
    Sphere sphere(Vec(0, 0, 0.5f), unitX(), unitY(), unitZ(), 1, &benchMaterial);
    raysThrough(state, sphere);
}
BENCHMARK(BM_SphereRays);

void BM_DiscRays(benchmark::State& state) {
    Disc disc(Vec(0, 0, 0.5f), unitX(), unitY(), unitZ(), 1, &benchMaterial);
    raysThrough(state, disc);
}
BENCHMARK(BM_DiscRays);

void BM_CylinderRays(benchmark::State& state) {
    Cylinder tube(Vec(0, 0, -0.5f), unitX(), unitY(), unitZ(), 1, 2, &benchMaterial);
    raysThrough(state, tube);
}
BENCHMARK(BM_CylinderRays);

void BM_BoxRays(benchmark::State& state) {
    Box box(Vec(0, 0, 0.5f), unitX(), unitY(), unitZ(), 1, 0.8f, 0.6f, &benchMaterial);
    raysThrough(state, box);
}
BENCHMARK(BM_BoxRays);

void BM_ConeRays(benchmark::State& state) {
    mixed_scene::Cone cone(Vec(0, 0, -0.5f), 1, 0, 2, &benchMaterial);
    raysThrough(state, cone);
}
BENCHMARK(BM_ConeRays);

void BM_BulgeRays(benchmark::State& state) {
    mixed_scene::Bulge bulge(Vec(0, 0, -0.5f), 1, 0.3f, 2, &benchMaterial);
    raysThrough(state, bulge);
}
BENCHMARK(BM_BulgeRays);

// Primary rays through the mixed scene (every solid kind, two lights, shadows and mirror
// rays) with one pinhole camera.
void BM_MixedSceneCamera(benchmark::State& state) {
    mixed_scene::MixedScene s;
    std::unique_ptr<StereoCamera> stereo(mixed_scene::makeStereoCamera(&s.scene));
    const int width = 160;
    const int height = 80;
    std::vector<unsigned char> buffer(3 * width * height);
    // A first render outside the timed loop is counted for allocations; the loop then repeats the
    // same render.
    allocCountBegin();
    stereo->leftEye->render(buffer.data(), width, height);
    const long allocations = allocCountEnd();
    for (auto _ : state) {
        stereo->leftEye->render(buffer.data(), width, height);
        benchmark::DoNotOptimize(buffer.data());
    }
    // One item per pixel of the single eye, that is one primary ray each.
    state.SetItemsProcessed(state.iterations() * width * height);
    state.counters["objects"] = static_cast<double>(s.scene.objects.size());
    state.counters["allocs_per_render"] = static_cast<double>(allocations);
}
BENCHMARK(BM_MixedSceneCamera)->Unit(benchmark::kMillisecond);

// One 480 x 240 anaglyph of the mixed scene per iteration; items are anaglyphs.
void BM_MixedSceneAnaglyph480x240(benchmark::State& state) {
    mixed_scene::MixedScene s;
    std::unique_ptr<StereoCamera> stereo(mixed_scene::makeStereoCamera(&s.scene));
    const int width = 480;
    const int height = 240;
    std::vector<unsigned char> buffer(3 * width * height);
    allocCountBegin();
    stereo->renderAnaglyph(buffer.data(), width, height);
    const long allocations = allocCountEnd();
    for (auto _ : state) {
        stereo->renderAnaglyph(buffer.data(), width, height);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations());
    // Each anaglyph renders both eyes, so 2 x 480 x 240 = 230400 primary rays per iteration;
    // kIsRate divides the total by elapsed time.
    state.counters["primary_rays_per_second"] =
        benchmark::Counter(2.0 * width * height * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["allocs_per_anaglyph"] = static_cast<double>(allocations);
}
BENCHMARK(BM_MixedSceneAnaglyph480x240)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
