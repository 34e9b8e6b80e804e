#include "chess/render_driver.h"

#include <cmath>
#include <new>

#include "chess/chess_game.h"
#include "chess/piece_controller.h"
#include "chess/piece_models.h"
#include "chess/scene_content.h"
#include "chess/squares.h"
#include "engine/light.h"
#include "engine/rgb_image.h"
#include "engine/stereo_camera.h"
#include "engine/vec.h"
#include "platform/imaging/im.h"

namespace {

// The camera of every request.
const float fieldOfView = 0.5236f;  // radians; the float nearest 0.5236, not pi/6
const float focalDistance = 2.0f;

// The still shows the game after this many steps.
const int stillSteps = 60;

// The video camera circles the board's vertical axis.
const double orbitRadius = 45.0;
const float orbitHeight = 10.0f;
const double orbitTurn = 6.2832;  // one turn every orbitFrames frames; 6.2832, not 2 pi
const double orbitFrames = 300.0;
const double lookAtFactor = -10000.0;  // the look-at point, far out on the opposite side

bool aviRegistered = false;

// Set while a request runs. A request can be asked for again from inside one (the
// compressor choice runs a modal loop of its own); the globals belong to the request that
// runs, so the nested one is refused.
bool requestRunning = false;

class RequestGuard {
  public:
    RequestGuard() : refused_(requestRunning) { requestRunning = true; }
    ~RequestGuard() {
        if (!refused_) requestRunning = false;
    }
    RequestGuard(const RequestGuard&) = delete;
    RequestGuard& operator=(const RequestGuard&) = delete;
    bool refused() const { return refused_; }

  private:
    bool refused_;
};

// Appends the sixteen pawns to pawnModels, file by file from h to a: the dark rank-7 pawn,
// then the white rank-2 pawn. A pawn that cannot be made is appended as null; its
// controller then does nothing.
void makePawns() {
    static const float files[] = {-14.0f, -10.0f, -6.0f, -2.0f, 2.0f, 6.0f, 10.0f, 14.0f};
    pawnModels.reserve(pawnModels.size() + 16);
    for (float y : files) {
        pawnModels.push_back(new (std::nothrow) PawnModel(Vec(10.0f, y, 0.1f), axisX, axisY, axisZ,
                                                          &darkPieceMaterial));
        pawnModels.push_back(new (std::nothrow) PawnModel(Vec(-10.0f, y, 0.1f), axisX, axisY, axisZ,
                                                          &whitePieceMaterial));
    }
}

void destroyPawns() {
    for (SceneObject* pawn : pawnModels) delete pawn;
    pawnModels.clear();
}

// True once the current board's "ENDGAME" reads "Yes". Looked up without inserting the key:
// an absent key and "" read alike, and the frame loop stays free of allocations.
bool gameOver(ChessGame& game) {
    const Blackboard& board = game.getCurrent();
    const auto entry = board.find("ENDGAME");
    return entry != board.end() && entry->second == "Yes";
}

void writeVideo(ChessGame& game, StereoCamera& camera, unsigned char* picture, int width,
                int height) {
    if (!aviRegistered) {
        imFormatRegisterAVI();
        aviRegistered = true;
    }
    int error = IM_ERR_NONE;
    imFile* file = imFileNew("chess_video.avi", "AVI", &error);
    if (!file) return;
    imFileSetInfo(file, "CUSTOM");
    imFileSetAttribute(file, "FPS", IM_FLOAT, 1, &framesPerSecond);

    for (int frame = 0;; ++frame) {
        game.step();
        // The step that ends the game gives no frame.
        if (gameOver(game)) break;
        if (imFileWriteImageInfo(file, width, height, IM_RGB | IM_PACKED, IM_BYTE) != IM_ERR_NONE) {
            break;
        }

        // Eye on the orbit, looking across the board's axis at nearly eye height.
        const float angle = static_cast<float>(frame * orbitTurn / orbitFrames);
        const Vec eye(static_cast<float>(orbitRadius * std::cos(static_cast<double>(angle))),
                      static_cast<float>(orbitRadius * std::sin(static_cast<double>(angle))),
                      orbitHeight);
        camera.setEye(eye);
        camera.setLookAt(Vec(static_cast<float>(lookAtFactor * eye.x),
                             static_cast<float>(lookAtFactor * eye.y), 0.0f));

        camera.renderAnaglyph(picture, width, height);
        // Red, green, blue per pixel, row 0 at the bottom.
        if (imFileWriteImageData(file, picture) != IM_ERR_NONE) break;
    }
    // A file that got no frame (a cancelled compressor choice, a refused frame) is not put
    // in place: an earlier video of that name stays.
    imFileClose(file);
}

}  // namespace

void renderChess(float eyeX, float eyeY, float eyeZ, float atX, float atY, float atZ,
                 float eyeDistance, float redFactor, float greenFactor, float blueFactor, int width,
                 int height, bool video) {
    if (width < 1 || height < 1) return;
    const RequestGuard guard;
    if (guard.refused()) return;

    RgbImage* picture = rgbImageCreate(width, height);
    if (!picture) return;  // nothing to render into; nothing else is built yet

    makePawns();
    resetOfficers();
    chessScene.reset();
    // 32 pieces and the board join on the first step; room for them now keeps the steps
    // free of allocations.
    chessScene.objects.reserve(ChessGame::controllerCount + 1);
    buildMoveList(&moveList);

    Light firstLight(Vec(-10.0f, 20.0f, 30.0f), 0.8f, 0.8f, 0.8f);
    Light secondLight(Vec(10.0f, -20.0f, 20.0f), 0.8f, 0.8f, 0.8f);
    chessScene.addLight(&firstLight);
    chessScene.addLight(&secondLight);

    {
        StereoCamera camera(&chessScene, Vec(eyeX, eyeY, eyeZ), eyeDistance, Vec(atX, atY, atZ),
                            Vec(0.0f, 0.0f, 1.0f), fieldOfView, focalDistance);
        camera.setColorFactors(redFactor, greenFactor, blueFactor);
        ChessGame game;

        unsigned char* pixels = rgbImageData(picture);
        if (!video) {
            for (int i = 0; i < stillSteps; ++i) game.step();
            camera.renderAnaglyph(pixels, width, height);
            saveImageBmp("chess_image.bmp", width, height, pixels);
        } else {
            writeVideo(game, camera, pixels, width, height);
        }

        // Clean-up: the scene forgets this request's pawns and lights before they go, so it
        // never lists an object that no longer exists. Then the pawns, the picture, and at
        // the end of this block the game and the camera.
        chessScene.reset();
        destroyPawns();
        rgbImageDestroy(picture);
    }
}
