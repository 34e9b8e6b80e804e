// The chess set's shortcuts against the algorithms as written, ray by ray: the profile surfaces
// as the pieces build them, the six piece models on their start squares, the board, and the
// chess scene of the video's frame 19 traced at every depth, with the shortcuts off and on. And
// the mirror ray off the white bishop's head that the literal search sees hit the head far
// outside its outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "chess/chess_board.h"
#include "chess/chess_game.h"
#include "chess/piece_models.h"
#include "chess/profiles.h"
#include "chess/scene_content.h"
#include "chess_request.h"
#include "engine/revolution_surface.h"
#include "engine/scene.h"
#include "shortcut_tables.h"

namespace {

std::string format(const char* pattern, double a, double b = 0, double c = 0, double d = 0) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b, c, d);
    return text;
}

// One model of each kind on a white start square.
struct PieceCase {
    const char* name;
    std::unique_ptr<PieceModel> model;
};

std::vector<PieceCase> whitePieces() {
    const Vec x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    ColorMaterial* m = &whitePieceMaterial;
    std::vector<PieceCase> pieces;
    pieces.push_back({"pawn on e2", std::make_unique<PawnModel>(Vec(-10, -2, 0.1f), x, y, z, m)});
    pieces.push_back(
        {"knight on g1", std::make_unique<KnightModel>(Vec(-14, -10, 0.1f), x, y, z, m)});
    pieces.push_back(
        {"bishop on f1", std::make_unique<BishopModel>(Vec(-14, -6, 0.1f), x, y, z, m)});
    pieces.push_back({"rook on h1", std::make_unique<RookModel>(Vec(-14, -14, 0.1f), x, y, z, m)});
    pieces.push_back({"queen on d1", std::make_unique<QueenModel>(Vec(-14, 2, 0.1f), x, y, z, m)});
    pieces.push_back({"king on e1", std::make_unique<KingModel>(Vec(-14, -2, 0.1f), x, y, z, m)});
    return pieces;
}

// The lowest and highest world z of a solid's box.
void heightRange(const Footprint& fp, double* low, double* high) {
    *low = 1e300;
    *high = -1e300;
    for (int corner = 0; corner < 8; ++corner) {
        double z = fp.origin[2];
        for (int a = 0; a < 3; ++a) {
            z += ((corner >> a) & 1 ? fp.high[a] : fp.low[a]) * fp.axes[a][2];
        }
        *low = std::min(*low, z);
        *high = std::max(*high, z);
    }
}

// The model's bounding cylinder as a footprint, with the middle height of every part.
Footprint pieceFootprint(const PieceModel& piece) {
    Footprint fp;
    setFrame(&fp, piece.position, piece.axisX, piece.axisY, piece.axisZ);
    const double r = piece.boundingRadius;
    fp.low[0] = fp.low[1] = -r;
    fp.high[0] = fp.high[1] = r;
    fp.low[2] = 0.0;
    fp.high[2] = piece.boundingHeight;
    fp.radius = r;
    std::vector<SceneObject*> solids;
    collectSolids(piece, &solids);
    for (SceneObject* solid : solids) {
        Footprint part;
        if (!footprintOfSolid(*solid, &part)) continue;
        double low, high;
        heightRange(part, &low, &high);
        fp.heights.push_back(0.5 * (low + high) - piece.position.z);
    }
    return fp;
}

// Every family of rays around a piece: its bounding cylinder's box grazed, crossed along the
// axes and left from inside, and rays running away from the axis at each part's height, every
// pieceStride-th of them; randomCount random rays; and every partStride-th ray along each part.
std::vector<ProbeRay> raysAroundPiece(const PieceModel& piece, unsigned seed, int randomCount,
                                      std::size_t pieceStride, std::size_t partStride) {
    const Footprint fp = pieceFootprint(piece);
    std::vector<ProbeRay> whole;
    addGrazingRays(fp, Density::full, &whole);
    addAxisParallelRays(fp, &whole);
    addInsideRays(fp, &whole);
    addAwayRays(fp, &whole);
    std::vector<ProbeRay> rays;
    appendEveryNth(whole, pieceStride, &rays);
    addRandomRays(fp, seed, randomCount, &rays);
    std::vector<SceneObject*> solids;
    collectSolids(piece, &solids);
    for (SceneObject* solid : solids) addRaysAlongSolid(*solid, partStride, &rays);
    return rays;
}

// The object's own intersect for every ray, and a framed scene of it alone traced at depth -1
// for every fourth ray and at depths 0 and 1 for every sixteenth. Returns the count of the object
// alone and its literal records in *literal when it is given.
TableCount compareObjectAndScene(const std::string& name, SceneObject& object,
                                 const std::vector<ProbeRay>& rays,
                                 std::vector<Written>* literal = nullptr) {
    const TableCount alone = compareIntersect(name + ", alone", object, rays, literal);
    compareFramedScene(name, object, rays, 4, 16);
    return alone;
}

// A surface of revolution described by its class and dimensions.
std::string describeProfile(const RevolutionSurface& s) {
    std::string kind;
    if (const auto* p = dynamic_cast<const SineRevolution*>(&s)) {
        kind = format("SineRevolution rMin %.4g rMax %.4g", p->midRadius - p->amplitude,
                      p->boundingRadius);
    } else if (const auto* p = dynamic_cast<const RootRevolution*>(&s)) {
        kind = format("RootRevolution rBottom %.4g rTop %.4g", p->bottomRadius,
                      p->bottomRadius - 2.0 * p->halfSpan);
    } else if (const auto* p = dynamic_cast<const ParabolaRevolution*>(&s)) {
        kind = format("ParabolaRevolution rMid %.4g rEnds %.4g", p->boundingRadius, p->endRadius);
    } else if (const auto* p = dynamic_cast<const ConeRevolution*>(&s)) {
        kind = format("ConeRevolution r0 %.4g r1 %.4g", p->bottomRadius,
                      p->bottomRadius - p->taper * p->zMax);
    }
    return kind + format(" height %.4g", s.zMax);
}

TEST(ShortcutExactness, EveryProfileSurfaceAsThePiecesBuildIt) {
    std::vector<PieceCase> pieces = whitePieces();
    std::vector<std::string> seen;
    unsigned seed = 2101u;
    int surfaces = 0;
    for (PieceCase& piece : pieces) {
        std::vector<SceneObject*> solids;
        collectSolids(*piece.model, &solids);
        for (SceneObject* solid : solids) {
            const auto* surface = dynamic_cast<const RevolutionSurface*>(solid);
            if (surface == nullptr) continue;
            // Each profile and size once, on the first piece that has it.
            const std::string kind = describeProfile(*surface);
            if (std::find(seen.begin(), seen.end(), kind) != seen.end()) continue;
            seen.push_back(kind);
            ++surfaces;
            const std::string name = kind + " of the " + piece.name +
                                     format(" at (%.9g, %.9g, %.9g)", surface->position.x,
                                            surface->position.y, surface->position.z);
            SCOPED_TRACE(name + ", random rays seeded with " + std::to_string(seed));

            Footprint fp;
            ASSERT_TRUE(footprintOfSolid(*surface, &fp));
            // The piece's own part, as its group tests it.
            compareTableAndItsHits(name, raysAround(fp, seed++, 120), 40,
                                   [&](const std::string& table, const std::vector<ProbeRay>& rays,
                                       std::vector<Written>* literal) {
                                       return compareIntersect(table, *solid, rays, literal);
                                   });
        }
    }
    // Two sine bodies, four necks, six parabolas and three cones.
    EXPECT_EQ(surfaces, 15);
}

// Every ninth ray of the whole piece's families and every fifth along each part: a piece ray
// may test a dozen parts, and the profile table above takes each turned part in full.
TEST(ShortcutExactness, EveryPieceModelOnItsStartSquare) {
    std::vector<PieceCase> pieces = whitePieces();
    unsigned seed = 2201u;
    for (PieceCase& piece : pieces) {
        SCOPED_TRACE(std::string(piece.name) + ", random rays seeded with " + std::to_string(seed));
        compareTableAndItsHits(piece.name, raysAroundPiece(*piece.model, seed++, 120, 9, 5), 40,
                               [&](const std::string& table, const std::vector<ProbeRay>& rays,
                                   std::vector<Written>* literal) {
                                   return compareObjectAndScene(table, *piece.model, rays, literal);
                               });
    }
}

TEST(ShortcutExactness, TheBoard) {
    ChessBoard& board = chessBoard;
    Footprint fp;
    const double half = 8.0 * 2.0;
    fp.low[0] = fp.low[1] = -half;
    fp.high[0] = fp.high[1] = half;
    fp.low[2] = -0.2;
    fp.high[2] = 0.2;
    fp.radius = half;
    fp.heights = {-0.2, -0.1, 0.0, 0.1, 0.2};
    const unsigned seed = 2301u;
    SCOPED_TRACE("random rays seeded with " + std::to_string(seed));
    // Every board ray may test all 64 squares: the families are thinned where they repeat
    // themselves most. The seams between squares: edges and corners of a corner square, an edge
    // square and a middle square, grazed.
    std::vector<ProbeRay> rays;
    std::vector<ProbeRay> family;
    addGrazingRays(fp, Density::full, &family);
    appendEveryNth(family, 7, &rays);
    family.clear();
    addAxisParallelRays(fp, &family);
    addInsideRays(fp, &family);
    appendEveryNth(family, 3, &rays);
    addLevelRays(fp, &rays);
    addRandomRays(fp, seed, 150, &rays);
    for (std::size_t k : {0u, 27u, 60u}) addRaysAlongSolid(*board.children[k], 6, &rays);
    // Rays down onto the seams, steep and shallow, at and beside each seam line.
    for (int seam = -4; seam <= 4; ++seam) {
        for (double beside : {0.0, -1e-5, 1e-5}) {
            for (double slant : {0.0, 0.05, 3.0}) {
                const double at = 4.0 * seam + beside;
                const double y = 1.3 * seam - 0.7;
                addRay(&rays, "down onto a seam", worldPoint(fp, at - 2.0 * slant, y, 2.0),
                       worldDir(fp, slant, 0.0, -1.0));
                addRay(&rays, "down onto a seam", worldPoint(fp, y, at - 2.0 * slant, 2.0),
                       worldDir(fp, 0.0, slant, -1.0));
            }
        }
    }

    compareTableAndItsHits("the board", rays, 30,
                           [&](const std::string& table, const std::vector<ProbeRay>& family,
                               std::vector<Written>* literal) {
                               return compareObjectAndScene(table, board, family, literal);
                           });
}

// A board whose one wood loaded and the other did not, met from above near the seams in every
// direction across them: a square of the missing wood reports the colour an earlier square's
// hit left in the record, so which squares a ray meets still shows.
TEST(ShortcutExactness, TheBoardWithOneWoodMissing) {
    ASSERT_TRUE(woodTexture1.loaded) << "the run folder's wood01.bmp";
    TextureMaterial missing("no such wood.bmp", 0.8f, 0.8f, 0.1f);
    ASSERT_FALSE(missing.loaded);
    for (int variant = 0; variant < 2; ++variant) {
        ChessBoard board(chessBoard.position, chessBoard.axisX, chessBoard.axisY, chessBoard.axisZ,
                         2.0f, 2.0f, 0.2f, variant == 0 ? &woodTexture1 : &missing,
                         variant == 0 ? &missing : &woodTexture1);
        const Footprint fp = [&] {
            Footprint f;
            setFrame(&f, board.position, Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1));
            return f;
        }();
        std::vector<ProbeRay> rays;
        for (int seam = -4; seam <= 4; ++seam) {
            for (double inside : {-0.3, -1e-2, -1e-3, -1e-5, 0.0, 1e-5, 1e-3, 1e-2, 0.3}) {
                for (double slant : {0.0, 0.5, 3.0, 10.0, 40.0, 1e3}) {
                    for (double sign : {1.0, -1.0}) {
                        // Meets the top (z 0.2) at `inside` before the seam, going across it.
                        const double at = 4.0 * seam - sign * inside;
                        const double y = 1.3 * seam - 0.7;
                        const double rise = 5.0;
                        addRay(&rays, "down across a seam",
                               worldPoint(fp, at - sign * slant * (rise - 0.2), y, rise),
                               worldDir(fp, sign * slant, 0.1 * slant, -1.0));
                        addRay(&rays, "down across a seam",
                               worldPoint(fp, y, at - sign * slant * (rise - 0.2), rise),
                               worldDir(fp, 0.1 * slant, sign * slant, -1.0));
                    }
                }
            }
        }
        SCOPED_TRACE(variant == 0 ? "odd squares of the loaded wood"
                                  : "even squares of the loaded wood");
        const TableCount count = compareObjectAndScene("the board", board, rays);
        EXPECT_GT(count.literalHits, count.rows / 2);
    }
}

// The chess scene as the video shows it in frame 19 (counted from 0): a request's pawns, the
// officers on their squares, the game stepped 20 times (which puts every piece and the board
// into the scene), and the scene framed as a camera frames its pixel loop.
class FrameNineteen : public ::testing::Test {
  protected:
    ChessRequest request;
    std::unique_ptr<ChessGame> game;

    void SetUp() override {
        game = std::make_unique<ChessGame>();
        for (int step = 0; step < 20; ++step) game->step();
        ASSERT_EQ(chessScene.objects.size(), 33u);
    }
    void TearDown() override {
        game.reset();
        resetOfficers();  // the steps moved some; later tests expect them home
        moveList.clear();
    }
};

// The mirror ray off the white bishop's head in frame 19, as the tracer hands it on.
ProbeRay bishopHeadMirrorRay() {
    Vec dir(0.999850512f, -0.017289402f, -6.17951227e-05f);
    dir.normalize();
    return ProbeRay{"mirror ray off the f1 bishop's head", 0,
                    Vec(-12.8222084f, -5.78189611f, 5.77203798f), dir};
}

TEST_F(FrameNineteen, SceneTracedAtEveryDepth) {
    // Rays around every piece of the scene where it stands now (running away from its axis
    // and random ones) with rays from one of their hits, random rays about the board, and
    // primary rays from the video camera's eye of this frame.
    const unsigned seed = 2401u;
    SCOPED_TRACE("random rays seeded with " + std::to_string(seed));
    std::vector<ProbeRay> rays;
    for (SceneObject* object : chessScene.objects) {
        const auto* piece = dynamic_cast<const PieceModel*>(object);
        if (piece == nullptr) continue;
        const Footprint fp = pieceFootprint(*piece);
        std::vector<ProbeRay> around;
        std::vector<ProbeRay> away;
        addAwayRays(fp, &away);
        appendEveryNth(away, 29, &around);
        addRandomRays(fp, seed + static_cast<unsigned>(rays.size()), 10, &around);
        std::vector<Written> literal;
        for (const ProbeRay& r : around) {
            const ShortcutsSetting literalRun(false);
            literal.push_back(intersectRecord(*object, r.origin, r.dir));
        }
        appendEveryNth(around, 1, &rays);
        appendEveryNth(raysFromHits(around, literal, 1), 1, &rays);
    }
    Footprint board;
    board.low[0] = board.low[1] = -16.0;
    board.high[0] = board.high[1] = 16.0;
    board.low[2] = -0.2;
    board.high[2] = 0.2;
    addRandomRays(board, seed, 40, &rays);
    const float angle = static_cast<float>(19 * 6.2832 / 300.0);
    const Vec eye(static_cast<float>(45.0 * std::cos(static_cast<double>(angle))),
                  static_cast<float>(45.0 * std::sin(static_cast<double>(angle))), 10.0f);
    const double low[3] = {-16, -16, 0};
    const double high[3] = {16, 16, 8.5};
    addPrimaryRays(eye, low, high, seed, 150, "primary ray from the eye of frame 19", &rays);
    const ProbeRay mirror = bishopHeadMirrorRay();
    addRay(&rays, mirror.kind, mirror.origin, mirror.dir);

    const SceneFrame frame(chessScene);
    const TraceCounts counts = compareTraces("chess scene of frame 19", chessScene, rays, 1, 3);
    for (const TableCount& count : counts.depth) {
        EXPECT_GT(count.literalHits, count.rows / 10);
        EXPECT_LT(count.literalHits, count.rows);
    }
}

// The literal search reports a hit on the head about 2.4 from its axis: the ray is nearly level
// and the float quadratic of its distance from the axis changes sign where the surface is not.
TEST(ShortcutExactness, BishopHeadMirrorRayAsTheLiteralSearchSeesIt) {
    ParabolaRevolution head(Vec(-14, -6, 5.1f), Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1), 1.1f,
                            0.75f, 1.3f, &whitePieceMaterial);
    const ProbeRay ray = bishopHeadMirrorRay();

    Written literal;
    {
        const ShortcutsSetting literalRun(false);
        literal = intersectRecord(head, ray.origin, ray.dir);
        // The height the search settles on, seen in the surface's own frame.
        const Vec o = head.toLocalRotation.transform(head.toLocalTranslation.transform(ray.origin));
        const Vec d = head.toLocalRotation.transform(ray.dir);
        Written local = Written::blank();
        ASSERT_TRUE(head.intersectLocal(o, d, &local.point, &local.normal, &local.t, &local.color,
                                        &local.ambient, &local.diffuse, &local.specular));
        EXPECT_NEAR(local.point.z, 0.67196244, 1e-6);
    }
    ASSERT_TRUE(literal.result);
    EXPECT_NEAR(literal.t, 1.22401726, 1e-6);
    EXPECT_NEAR(literal.point.x, -11.5983744, 1e-6);
    EXPECT_NEAR(literal.point.y, -5.80305862, 1e-6);
    EXPECT_NEAR(literal.point.z, 5.77196217, 1e-6);
    EXPECT_NEAR(literal.normal.x, 0.995995462, 1e-6);
    EXPECT_NEAR(literal.normal.y, 0.0816749632, 1e-6);
    EXPECT_NEAR(literal.normal.z, 0.0363634042, 1e-6);

    compareIntersect("the bishop's head alone", head, {ray});
    BishopModel bishop(Vec(-14, -6, 0.1f), Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1),
                       &whitePieceMaterial);
    compareIntersect("the f1 bishop", bishop, {ray});
}

TEST_F(FrameNineteen, BishopHeadMirrorRayTracedAtEveryDepth) {
    // The white bishop of f1 has not moved yet; the ray starts on its head.
    ASSERT_NE(bishopF1, nullptr);
    EXPECT_EQ(bishopF1->position.x, -14.0f);
    EXPECT_EQ(bishopF1->position.y, -6.0f);
    EXPECT_EQ(bishopF1->position.z, 0.1f);
    const SceneFrame frame(chessScene);
    compareTraces("chess scene of frame 19", chessScene, {bishopHeadMirrorRay()}, 1, 1);
}

// Video frame 55: the mirror ray off the dark rook of a8, nearly level, runs towards the dark
// pawn of a7. Its origin lies within the heights of the pawn's neck, which therefore searches
// from the origin on; the float quadratic gives a hit there long before the ray reaches the
// pawn's cylinder, nearer than the rook's own.
TEST(ShortcutExactness, MirrorRayTowardsAPieceWhoseNeckSearchesFromItsOrigin) {
    ChessRequest request;
    ChessGame game;
    for (int step = 0; step < 56; ++step) game.step();
    Vec dir(-0.979103267f, -0.203363776f, 0.000233620405f);
    dir.normalize();
    const ProbeRay ray{"mirror ray off the a8 rook", 0, Vec(13.3172131f, 14.5441446f, 3.14462304f),
                       dir};
    Written pawn;
    {
        const ShortcutsSetting literalRun(false);
        pawn = intersectRecord(*pawnModels[14], ray.origin, ray.dir);
    }
    ASSERT_TRUE(pawn.result);
    EXPECT_NEAR(pawn.t, 0.955223858, 1e-6);  // well before the pawn's cylinder, 1.8 about (10, 14)
    const SceneFrame frame(chessScene);
    compareTraces("chess scene of frame 55", chessScene, {ray}, 1, 1);

    // The same kind of ray between every piece and its neighbours: nearly level, from beside
    // one piece at heights of the parts towards the other's axis, so that the other's surfaces
    // search from the origin on. Seeded: distances, heights, aims and rises vary.
    const unsigned seed = 5501u;
    SCOPED_TRACE("rays between neighbours seeded with " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<ProbeRay> between;
    std::vector<const SceneObject*> pieces;
    for (const SceneObject* object : chessScene.objects) {
        if (dynamic_cast<const PieceModel*>(object) != nullptr) pieces.push_back(object);
    }
    for (const SceneObject* a : pieces) {
        for (const SceneObject* b : pieces) {
            const double dx = b->position.x - a->position.x, dy = b->position.y - a->position.y;
            const double gap = std::sqrt(dx * dx + dy * dy);
            if (a == b || gap > 6.0) continue;
            for (int k = 0; k < 4; ++k) {
                // From 1.9 to 3.8 before b's axis, towards a point up to 1.2 beside it.
                const double from = gap - (1.9 + 1.9 * unit(random));
                const double aside = 2.4 * unit(random) - 1.2;
                const double ux = dx / gap, uy = dy / gap;
                const double tx = b->position.x - uy * aside, ty = b->position.y + ux * aside;
                const Vec o(static_cast<float>(a->position.x + ux * from),
                            static_cast<float>(a->position.y + uy * from),
                            static_cast<float>(a->position.z + 0.6 + 6.4 * unit(random)));
                const double rise =
                    std::pow(10.0, -5.0 + 2.0 * unit(random)) * (unit(random) < 0.5 ? -1.0 : 1.0);
                Vec d(static_cast<float>(tx - o.x), static_cast<float>(ty - o.y),
                      static_cast<float>(rise * std::hypot(tx - o.x, ty - o.y)));
                d.normalize();
                addRay(&between, "nearly level ray towards a neighbour", o, d);
            }
        }
    }
    compareTraces("chess scene of frame 55, between neighbours", chessScene, between, 1, 2);
    resetOfficers();
    moveList.clear();
}

}  // namespace
