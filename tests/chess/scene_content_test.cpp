#include "chess/scene_content.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chess_set_support.h"
#include "engine/revolution_surface.h"
#include "picture_fixtures.h"
#include "printers.h"

namespace {

using picture_fixtures::runCommand;
using picture_fixtures::shellQuote;
using picture_fixtures::TempDir;

struct Officer {
    const char* square;
    PieceModel* model;
    float x, y;
    ColorMaterial* material;
    // A fresh model of the officer's class at the given place, as the content builds it.
    std::function<PieceModel*(const Vec&)> rebuild;
};

template <class T>
Officer officer(const char* square, T* model, float x, float y, ColorMaterial* material) {
    return {square, model, x, y, material, [material](const Vec& p) {
                return new T(p, Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1), material);
            }};
}

// The officer table in building order.
std::vector<Officer> officerTable() {
    ColorMaterial* w = &whitePieceMaterial;
    ColorMaterial* d = &darkPieceMaterial;
    return {
        officer("b1", knightB1, -14, 10, w), officer("g1", knightG1, -14, -10, w),
        officer("c1", bishopC1, -14, 6, w),  officer("f1", bishopF1, -14, -6, w),
        officer("a1", rookA1, -14, 14, w),   officer("h1", rookH1, -14, -14, w),
        officer("d1", queenD1, -14, 2, w),   officer("e1", kingE1, -14, -2, w),
        officer("b8", knightB8, 14, 10, d),  officer("g8", knightG8, 14, -10, d),
        officer("c8", bishopC8, 14, 6, d),   officer("f8", bishopF8, 14, -6, d),
        officer("a8", rookA8, 14, 14, d),    officer("h8", rookH8, 14, -14, d),
        officer("d8", queenD8, 14, 2, d),    officer("e8", kingE8, 14, -2, d),
    };
}

// The model itself and every descendant, parents before their children.
void collect(SceneObject* object, std::vector<SceneObject*>* out) {
    out->push_back(object);
    if (auto* group = dynamic_cast<Group*>(object)) {
        for (SceneObject* part : group->children) collect(part, out);
    }
}

bool sameVec(const Vec& a, const Vec& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w && a.len == b.len;
}

bool sameMatrix(const Matrix4& a, const Matrix4& b) {
    for (int k = 0; k < 16; ++k) {
        if (a.m[k] != b.m[k]) return false;
    }
    return true;
}

// Whether object and every descendant stand exactly where those of reference stand, with
// the same frames (a surface of revolution's four matrices included).
std::string differences(SceneObject* object, SceneObject* reference) {
    std::vector<SceneObject*> got, want;
    collect(object, &got);
    collect(reference, &want);
    if (got.size() != want.size()) return "part counts differ";
    std::string out;
    for (size_t k = 0; k < got.size(); ++k) {
        if (!sameVec(got[k]->position, want[k]->position) ||
            !sameMatrix(got[k]->axisMatrix, want[k]->axisMatrix)) {
            out += " part " + std::to_string(k) + " moved;";
        }
        auto* a = dynamic_cast<RevolutionSurface*>(got[k]);
        auto* b = dynamic_cast<RevolutionSurface*>(want[k]);
        if (a != nullptr && b != nullptr &&
            !(sameMatrix(a->toLocalTranslation, b->toLocalTranslation) &&
              sameMatrix(a->fromLocalTranslation, b->fromLocalTranslation) &&
              sameMatrix(a->toLocalRotation, b->toLocalRotation) &&
              sameMatrix(a->fromLocalRotation, b->fromLocalRotation))) {
            out += " part " + std::to_string(k) + " has stale matrices;";
        }
    }
    return out;
}

TEST(StaticContent, MaterialsAxesAndSettings) {
    EXPECT_EQ(whitePieceMaterial.baseColor, Color(240, 230, 230));
    EXPECT_EQ(whitePieceMaterial.ambient, 1.0f);
    EXPECT_EQ(whitePieceMaterial.diffuse, 0.8f);
    EXPECT_EQ(whitePieceMaterial.specular, 0.2f);
    EXPECT_EQ(darkPieceMaterial.baseColor, Color(80, 60, 60));
    EXPECT_EQ(darkPieceMaterial.ambient, 1.0f);
    EXPECT_EQ(darkPieceMaterial.diffuse, 0.8f);
    EXPECT_EQ(darkPieceMaterial.specular, 0.3f);
    for (const TextureMaterial* wood : {&woodTexture1, &woodTexture2}) {
        EXPECT_EQ(wood->ambient, 0.8f);
        EXPECT_EQ(wood->diffuse, 0.8f);
        EXPECT_EQ(wood->specular, 0.1f);
    }
    EXPECT_TRUE(sameVec(axisX, Vec(1, 0, 0)));
    EXPECT_TRUE(sameVec(axisY, Vec(0, 1, 0)));
    EXPECT_TRUE(sameVec(axisZ, Vec(0, 0, 1)));
    EXPECT_TRUE(pawnModels.empty());
    EXPECT_TRUE(moveList.empty());
    EXPECT_EQ(backgroundColor, Color(0, 0, 0));
    EXPECT_EQ(ambientLight.blue, 0.3f);
    EXPECT_EQ(ambientLight.green, 0.3f);
    EXPECT_EQ(ambientLight.red, 0.3f);
}

TEST(StaticContent, SceneCopiedBackgroundAndAmbientLight) {
    // Built last: a scene built before them would hold zeros.
    EXPECT_EQ(chessScene.background, Color(0, 0, 0));
    EXPECT_EQ(chessScene.ambient.blue, 0.3f);
    EXPECT_EQ(chessScene.ambient.green, 0.3f);
    EXPECT_EQ(chessScene.ambient.red, 0.3f);
    EXPECT_TRUE(chessScene.objects.empty());
    EXPECT_TRUE(chessScene.lights.empty());
}

TEST(StaticContent, BoardUsesBothWoods) {
    ASSERT_EQ(chessBoard.children.size(), 64u);
    ASSERT_NE(chessBoard.boundingBox, nullptr);
    EXPECT_EQ(chessBoard.boundingBox->material, &woodTexture1);
    auto* h1 = dynamic_cast<Box*>(chessBoard.children[0]);
    auto* a1 = dynamic_cast<Box*>(chessBoard.children[7]);
    ASSERT_TRUE(h1 != nullptr && a1 != nullptr);
    EXPECT_EQ(a1->material, &woodTexture1);
    EXPECT_EQ(h1->material, &woodTexture2);
    EXPECT_EQ(a1->position.y, 14.0f);
    EXPECT_EQ(a1->halfZ, 0.2f);
}

TEST(StaticContent, OfficersStandOnTheirStartSquaresAsBuilt) {
    // Each officer equals a model built afresh at its start square: the axes and materials
    // were ready when the officers were built.
    for (const Officer& o : officerTable()) {
        SCOPED_TRACE(o.square);
        ASSERT_NE(o.model, nullptr);
        Vec start;
        start.set3(o.x, o.y, 0.1f);
        EXPECT_TRUE(sameVec(o.model->position, start));
        EXPECT_EQ(o.model->material, o.material);
        std::unique_ptr<PieceModel> fresh(o.rebuild(start));
        EXPECT_EQ(differences(o.model, fresh.get()), "");
        EXPECT_TRUE(sameVec(o.model->children[0]->axisY, Vec(0, 1, 0)));
    }
}

TEST(StaticContent, ResetPutsEveryPartOfEveryOfficerBackExactly) {
    // As the game moves them: many small slides, a knight's jump, a capture lifting a piece,
    // and a piece set down elsewhere.
    for (int k = 0; k < 97; ++k) bishopF1->translate(0.0824742f, 0.0824742f, 0.0f);
    for (int k = 0; k < 60; ++k) queenD1->translate(0.2962963f, -0.1481481f, 0.0f);
    for (int k = 0; k < 41; ++k) {
        knightG8->translate(-0.0975610f, 0.0487805f, 0.3f - 0.015f * k);
    }
    for (int k = 0; k < 391; ++k) bishopF8->translate(0.0f, 0.0f, 0.1041667f);
    rookA1->setPosition(Vec(3.3f, -7.7f, 9.1f));
    kingE8->translate(0.1f, 0.2f, 0.3f);

    resetOfficers();

    for (const Officer& o : officerTable()) {
        SCOPED_TRACE(o.square);
        Vec start;
        start.set3(o.x, o.y, 0.1f);
        std::unique_ptr<PieceModel> fresh(o.rebuild(start));
        EXPECT_EQ(differences(o.model, fresh.get()), "");
    }
    // And a ray sees the bishop from f1 whole on its square again.
    Hit hit;
    ASSERT_TRUE(shoot(*bishopF1, Vec(-34.0f, -6.0f, 0.35f), unit(1, 0, 0), &hit));
    EXPECT_NEAR(hit.t, 18.2f, 1e-5);
}

TEST(StartUp, WoodTexturesLoadFromTheWorkingDirectory) {
    EXPECT_TRUE(woodTexture1.loaded) << "wood01.bmp in the run folder";
    EXPECT_TRUE(woodTexture2.loaded) << "wood02.bmp in the run folder";
    EXPECT_GT(woodTexture1.width, 0);
    EXPECT_GT(woodTexture2.height, 0);
}

TEST(StartUp, WithoutWoodTexturesTheContentIsBuiltAndRenders) {
    // A second program of the test suite links the same content and starts in an empty
    // folder; it reports the two materials, the board's colour and the picture's checksum.
    TempDir dir;
    std::string out;
    const int status = runCommand(
        "cd " + shellQuote(dir.path()) + " && " + shellQuote(CHESS_SET_PROBE) + " 2>&1", &out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("wood01.bmp loaded 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("wood02.bmp loaded 0\n"), std::string::npos) << out;
    // A square of a wood that did not load shows the group's white.
    EXPECT_NE(out.find("board colour 255 255 255\n"), std::string::npos) << out;
    EXPECT_NE(out.find("officers 16\n"), std::string::npos) << out;
}

}  // namespace
