// Prints a checksum of each picture that a request of the given size produces: the still
// (renderChess itself, the file it writes) and the frames of the video, replayed step by step
// as the render driver plays them. Built twice, once on the engine and chess scene without
// shortcuts, so that the two can be compared picture by picture.
//
//   chess_frames WIDTH HEIGHT still               the still's "chess_image.bmp"
//   chess_frames WIDTH HEIGHT FIRST LAST [EVERY]  frames FIRST to LAST (from 0), every EVERY-th
//   chess_frames WIDTH HEIGHT list K1 K2 ...      the frames named
//
// Each line reads "still <checksum>" or "frame <k> <checksum>" (FNV-1a, 64 bits, of the
// bytes in output order). Run it from the run folder, where the woods are.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chess/chess_game.h"
#include "chess/render_driver.h"
#include "chess/scene_content.h"
#include "engine/stereo_camera.h"
#include "tests/chess/chess_request.h"

namespace {

std::uint64_t checksum(const unsigned char* bytes, std::size_t n) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= bytes[i];
        h *= 1099511628211ull;
    }
    return h;
}

int still(int width, int height) {
    renderChess(-45, -45, 10, 0, 0, 0, 2, 1, 1, 1, width, height, false);
    std::FILE* f = std::fopen("chess_image.bmp", "rb");
    if (f == nullptr) return 1;
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    std::printf("still %016llx\n",
                static_cast<unsigned long long>(checksum(bytes.data(), bytes.size())));
    return 0;
}

// Frames in increasing order; the game is stepped up to each one as the video plays it.
int frames(int width, int height, const std::vector<int>& wanted) {
    ChessRequest request;
    StereoCamera camera = requestCamera(Vec(0, 0, 0), 2.0f, Vec(0, 0, 0));
    ChessGame game;
    std::vector<unsigned char> picture(static_cast<std::size_t>(width) * height * 3);
    int stepped = 0;
    for (int k : wanted) {
        while (stepped <= k) {
            game.step();
            ++stepped;
        }
        orbitCamera(camera, k);
        camera.renderAnaglyph(picture.data(), width, height);
        std::printf("frame %d %016llx\n", k,
                    static_cast<unsigned long long>(checksum(picture.data(), picture.size())));
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT still | FIRST LAST [EVERY] | list K...\n",
                     argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    if (width < 1 || height < 1 || width > 4096 || height > 4096) return 2;
    if (std::strcmp(argv[3], "still") == 0) return still(width, height);

    std::vector<int> wanted;
    if (std::strcmp(argv[3], "list") == 0) {
        for (int i = 4; i < argc; ++i) wanted.push_back(std::atoi(argv[i]));
    } else if (argc >= 5) {
        const int first = std::atoi(argv[3]);
        const int last = std::atoi(argv[4]);
        const int every = argc >= 6 ? std::atoi(argv[5]) : 1;
        if (every < 1) return 2;
        for (int k = first; k <= last; k += every) wanted.push_back(k);
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        // The video has 391 frames, and the game only runs forward.
        if (wanted[i] < 0 || wanted[i] > 390 || (i > 0 && wanted[i] <= wanted[i - 1])) return 2;
    }
    return frames(width, height, wanted);
}
