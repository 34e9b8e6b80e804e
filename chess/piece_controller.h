// The controllers that drive the 32 chess pieces, and the time base of the animation.
//
// A controller holds no geometry: it points to its piece's model and keeps the name of the
// square the piece stands on. Once per game step it reads the current blackboard and writes
// the next one. The piece on the posted "FROM" square takes the move: it clears "FROM" and
// "TO", waits half a second, slides to "TO" at 20 units per second (a knight jumps on a
// parabola) and posts "NEXTMOVE" = "Yes" on arrival. The piece on the "TO" square is
// captured and rises straight up for the rest of the game.
#ifndef QUARNEL_CHESS_PIECE_CONTROLLER_H
#define QUARNEL_CHESS_PIECE_CONTROLLER_H

#include <string>

#include "chess/blackboard.h"
#include "engine/scene_object.h"

// One game step is one frame of video: speeds and delays are per frame at this rate, and
// the video is written at it.
extern const float framesPerSecond;

class PieceController {
  public:
    Blackboard* current = nullptr;  // read by update; not owned, set by the game
    Blackboard* next = nullptr;     // written by update; not owned, set by the game
    SceneObject* model = nullptr;   // not owned; only ever moved with translate
    std::string square;             // "a1" ... "h8"; "sky" once captured
    std::string target;             // the square on which the current move ends
    bool firstFrame = true;         // the next update is the piece's first
    bool moving = false;            // a move is under way (waiting or travelling)
    bool jumper = false;            // travels on the jump parabola (knights)
    bool captured = false;
    float speed = 20.0f;  // board units per second of video
    int frames = 0;       // travel frames of the current move
    int counter = 0;      // travel frames done in the current move
    int startDelay = 0;   // updates still to wait before the first travel frame
    float dx = 0.0f;      // displacement per travel frame
    float dy = 0.0f;
    float dz = 0.0f;

    PieceController() = default;
    // Not virtual: the game holds its controllers by value and never deletes one through
    // this type.
    ~PieceController() = default;

    // One animation step of the piece. The first call adds the model to the scene and does
    // nothing else; a controller without a model does nothing at all.
    virtual void update();
};

// One class per start square. Each sets its model, its square and (knights) the jump, and
// forwards update to PieceController::update.
#define QUARNEL_DECLARE_PIECE_CONTROLLER(Name) \
    class Name : public PieceController {      \
      public:                                  \
        Name();                                \
        void update() override;                \
    };

QUARNEL_DECLARE_PIECE_CONTROLLER(PawnH2Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(PawnG2Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(PawnF2Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(PawnE2Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(PawnD2Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(PawnC2Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(PawnB2Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(PawnA2Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(PawnH7Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(PawnG7Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(PawnF7Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(PawnE7Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(PawnD7Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(PawnC7Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(PawnB7Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(PawnA7Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(KnightB1Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(KnightG1Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(KnightB8Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(KnightG8Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(BishopC1Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(BishopF1Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(BishopC8Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(BishopF8Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(RookA1Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(RookH1Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(RookA8Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(RookH8Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(QueenD1Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(QueenD8Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(KingE1Controller)
QUARNEL_DECLARE_PIECE_CONTROLLER(KingE8Controller)

#undef QUARNEL_DECLARE_PIECE_CONTROLLER

#endif
