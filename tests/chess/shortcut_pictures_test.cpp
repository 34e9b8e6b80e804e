// Whole pictures with the shortcuts on and off: every byte must agree. Small pictures, so that
// the sanitizer build can afford the algorithms as written; the comparison of the two builds at
// larger sizes is the test ShortcutsWriteTheBytesOfTheLiteralBuild.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chess/chess_board.h"
#include "chess/chess_game.h"
#include "chess/piece_models.h"
#include "chess/scene_content.h"
#include "chess_request.h"
#include "engine/camera.h"
#include "engine/light.h"
#include "engine/material.h"
#include "engine/scene.h"
#include "engine/shortcuts.h"
#include "engine/stereo_camera.h"

namespace {

using Picture = std::vector<unsigned char>;

// Turns the shortcuts back on however the test ends.
class ShortcutsRestored {
  public:
    ~ShortcutsRestored() { setShortcutsEnabled(true); }
};

// The first differing byte, as "pixel (x, y) byte k: a vs b", or "" when the two agree.
std::string firstDifference(const Picture& a, const Picture& b, int width) {
    if (a.size() != b.size()) return "sizes differ";
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            const std::size_t pixel = i / 3;
            return "pixel (" + std::to_string(pixel % width) + ", " +
                   std::to_string(pixel / width) + ") byte " + std::to_string(i % 3) + ": " +
                   std::to_string(a[i]) + " with shortcuts, " + std::to_string(b[i]) + " without";
        }
    }
    return "";
}

// The anaglyph of the camera, once with and once without the shortcuts.
template <typename Render>
void expectSameBothWays(const char* what, int width, Render render) {
    ShortcutsRestored restore;
    setShortcutsEnabled(true);
    const Picture quick = render();
    setShortcutsEnabled(false);
    const Picture literal = render();
    EXPECT_EQ(firstDifference(quick, literal, width), "") << what;
}

class ShortcutPictures : public ::testing::Test {
  protected:
    ChessRequest request;
};

TEST_F(ShortcutPictures, StillFromTheDialogsDefaultsAndFromAboveAndBelow) {
    ChessGame game;
    for (int k = 0; k < 60; ++k) game.step();
    struct View {
        const char* name;
        Vec eye;
        Vec lookAt;
    };
    // The defaults; straight down onto e4 (the up direction along the line of sight); from
    // under the board; from inside the white king's bounding cylinder, above its cross.
    const View views[] = {{"default eye", Vec(-45, -45, 10), Vec(0, 0, 0)},
                          {"from above", Vec(-2, -2, 60), Vec(-2, -2, 0)},
                          {"from below", Vec(30, 20, -15), Vec(0, 0, 2)},
                          {"above the king", Vec(-14, -2, 12), Vec(10, 5, 0)}};
    for (const View& v : views) {
        const int width = 48, height = 24;
        expectSameBothWays(v.name, width, [&] {
            StereoCamera camera = requestCamera(v.eye, 2.0f, v.lookAt);
            Picture picture(static_cast<std::size_t>(width) * height * 3);
            camera.renderAnaglyph(picture.data(), width, height);
            return picture;
        });
    }
}

TEST_F(ShortcutPictures, VideoFramesAcrossTheGame) {
    ChessGame game;
    StereoCamera camera = requestCamera(Vec(0, 0, 0), 2.0f, Vec(0, 0, 0));
    int stepped = 0;
    // Start, moves under way, the queen's raid and the rising pawn at the end.
    for (int frame : {0, 29, 58, 117, 146, 205, 263, 322, 351, 380, 390}) {
        while (stepped <= frame) {
            game.step();
            ++stepped;
        }
        orbitCamera(camera, frame);
        const int width = 40, height = 20;
        expectSameBothWays(("frame " + std::to_string(frame)).c_str(), width, [&] {
            Picture picture(static_cast<std::size_t>(width) * height * 3);
            camera.renderAnaglyph(picture.data(), width, height);
            return picture;
        });
    }
}

// A board whose woods did not load takes the colour an earlier object left in the scene's
// record, and a piece whose material is such a wood takes it from its earlier parts: the
// passes-over must leave those records as the algorithms as written do.
TEST(ShortcutPicturesWithoutWoods, ColoursCarriedThroughTheRecordsAgree) {
    TextureMaterial missingA("no such wood a.bmp", 0.8f, 0.8f, 0.1f);
    TextureMaterial missingB("no such wood b.bmp", 0.8f, 0.8f, 0.1f);
    ASSERT_FALSE(missingA.loaded);
    ChessBoard board(Vec(0, 0, 0), axisX, axisY, axisZ, 2.0f, 2.0f, 0.2f, &missingA, &missingB);
    BishopModel bishop(Vec(-6, 2, 0.1f), axisX, axisY, axisZ, &whitePieceMaterial);
    QueenModel queen(Vec(2, -6, 0.1f), axisX, axisY, axisZ, &missingB);
    PawnModel pawn(Vec(6, 6, 0.1f), axisX, axisY, axisZ, &darkPieceMaterial);
    Scene scene(Color(0, 0, 0), Light(0.3f, 0.3f, 0.3f));
    scene.addObject(&bishop);
    scene.addObject(&queen);
    scene.addObject(&pawn);
    scene.addObject(&board);
    Light first(Vec(-10, 20, 30), 0.8f, 0.8f, 0.8f);
    Light second(Vec(10, -20, 20), 0.8f, 0.8f, 0.8f);
    scene.addLight(&first);
    scene.addLight(&second);
    const int width = 48, height = 32;
    expectSameBothWays("board and queen without woods", width, [&] {
        Camera camera(&scene, Vec(-30, -25, 14), Vec(0, 0, 2), Vec(0, 0, 1), 0.5236f, 2.0f);
        Picture picture(static_cast<std::size_t>(width) * height * 3);
        camera.render(picture.data(), width, height);
        return picture;
    });
}

}  // namespace
