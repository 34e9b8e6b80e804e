// Timings of the chess render at the dialogs' default picture size, 480 x 240: one still
// request, one video frame from the orbit, primary rays through the still's scene, and (only
// with QUARNEL_BENCH_FULL_VIDEO=1) the whole video request. Run from the run folder: the
// requests read the woods from it and write their files into it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chess/chess_game.h"
#include "chess/piece_models.h"
#include "chess/render_driver.h"
#include "chess/scene_content.h"
#include "chess/squares.h"
#include "engine/light.h"
#include "engine/stereo_camera.h"
#include "platform/imaging/im_chooser.h"
#include "tests/chess/chess_request.h"

namespace {

const int width = 480;
const int height = 240;

// The dialogs' defaults: eye (-45, -45, 10), look-at point (0, 0, 0), eye distance 2.
void BM_StillRequest(benchmark::State& state) {
    for (auto _ : state) {
        renderChess(-45, -45, 10, 0, 0, 0, 2, 1, 1, 1, width, height, false);
    }
}
BENCHMARK(BM_StillRequest)->Unit(benchmark::kMillisecond);

// One frame of the video: both eyes from the orbit's k-th point, with the game after step
// k + 1 (k = 0, the first frame, and k = 200, mid-game with the bishops out).
void BM_VideoFrame(benchmark::State& state) {
    const int frame = static_cast<int>(state.range(0));
    ChessRequest request;
    StereoCamera camera = requestCamera(Vec(0, 0, 0), 2.0f, Vec(0, 0, 0));
    ChessGame game;
    for (int k = 0; k <= frame; ++k) game.step();
    std::vector<unsigned char> picture(static_cast<std::size_t>(width) * height * 3);
    for (auto _ : state) {
        orbitCamera(camera, frame);
        camera.renderAnaglyph(picture.data(), width, height);
        benchmark::DoNotOptimize(picture.data());
    }
}
BENCHMARK(BM_VideoFrame)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

// Primary rays (with their shadow and mirror rays) through the still's scene, one eye.
void BM_PrimaryRays(benchmark::State& state) {
    ChessRequest request;
    ChessGame game;
    for (int k = 0; k < 60; ++k) game.step();
    Camera camera(&chessScene, Vec(-45, -45, 10), Vec(0, 0, 0), Vec(0, 0, 1), 0.5236f, 2.0f);
    std::vector<unsigned char> picture(static_cast<std::size_t>(width) * height * 3);
    for (auto _ : state) {
        camera.render(picture.data(), width, height);
        benchmark::DoNotOptimize(picture.data());
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_PrimaryRays)->Unit(benchmark::kMillisecond);

// The whole video request, 391 frames, uncompressed (no chooser installed).
void BM_FullVideo(benchmark::State& state) {
    imSetCompressionChooser(nullptr);
    for (auto _ : state) {
        renderChess(-45, -45, 10, 0, 0, 0, 2, 1, 1, 1, width, height, true);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* full = std::getenv("QUARNEL_BENCH_FULL_VIDEO");
    if (full && std::strcmp(full, "1") == 0) {
        benchmark::RegisterBenchmark("BM_FullVideo", BM_FullVideo)
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
