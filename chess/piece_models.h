// The six chess-piece shapes, groups of the engine's solids and profile surfaces behind a
// bounding cylinder, and the lower body that five of them share.
//
// Part positions are offsets from the model's position along its own three axes; every part
// gets the model's axes and material, except the knight's head box, which is tilted. Parts are
// children in a fixed order, which decides ties between parts met at the same distance. A
// part that cannot be allocated is left out.
#ifndef QUARNEL_CHESS_PIECE_MODELS_H
#define QUARNEL_CHESS_PIECE_MODELS_H

#include "engine/group.h"
#include "engine/material.h"

// Foot (disc, cylinder, disc), body (sine profile), a disc and the neck (root profile). No
// bounding test of its own: its intersect is Group::intersect.
class CompositePart : public Group {
  public:
    ColorMaterial* material;  // not owned; every part uses it

    // r: radius of the foot; foot, body, neck: heights of the three sections, stacked along
    // axisZ from position.
    CompositePart(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
                  float r, float foot, float body, float neck, ColorMaterial* material);
};

struct PartStretch;

// What the six models share: a material and an upright bounding cylinder about the local z
// axis, from local z = 0 up to boundingHeight, that a ray must meet before any part is tested.
class PieceModel : public Group {
  public:
    ColorMaterial* material;  // not owned; every part uses it
    float boundingRadius;
    float boundingHeight;
    bool worldAxes;  // the local frame is a plain shift: the quick test applies

    // Tests the bounding cylinder in the model's local frame; only a ray that meets it is
    // handed to Group::intersect with the caller's arguments. Writes nothing on a turned-away
    // ray. A ray with no horizontal component in the local frame never hits.
    bool intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                   Color* color, float* ambient, float* diffuse, float* specular) override;

  protected:
    PieceModel(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
               ColorMaterial* material, float boundingRadius, float boundingHeight);
    // Called by each model's constructor once its parts are appended.
    void partsComplete();

  private:
    // Whether the part's own test can accept anything within the stretch of heights the ray
    // reaches (see piece_models.cpp); true wherever that cannot be told.
    bool partMayHit(const SceneObject& part, const PartStretch& stretch) const;

    // What partMayHit needs of each part, in the order the parts are tested (the lower
    // body's own parts in its place), worked out again whenever anything has moved.
    struct PartPlace {
        SceneObject* part;
        int kind;  // 0: always tested; 1: a solid within the cylinder; 2: a surface on its axis
        double low;
        double high;
        double reach;  // how far from the piece's axis the part's test can accept a point
    };
    static constexpr int kMaxPlaces = 24;
    PartPlace places[kMaxPlaces];
    int placeCount = 0;
    std::size_t placedChildren = 0;  // the count of direct children when places were worked out
    int solidsFirst[kMaxPlaces];     // the places' indices, the solids' before the others'
    // The places describe the parts as they stand: worked out again if anything has moved.
    bool partsPlaced();
    unsigned long long placesAt = ~0ull;  // sceneMoves when places were worked out

    void placeParts();
    // partMayHit of the part tested index-th, from places where they still describe it.
    bool placedMayHit(const SceneObject& part, int index, const PartStretch& stretch);
    // Whether any part whose heights the stretch reaches reports a hit: what intersect
    // returns.
    bool anyPartHits(const Vec& origin, const Vec& dir, const PartStretch& stretch);
};

// Lower body of radius 1.6 and a head sphere; bounding cylinder 1.8 by 6.0.
class PawnModel : public PieceModel {
  public:
    PawnModel(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
              ColorMaterial* material);
};

// Foot and body without the neck, a neck box, two eye spheres and a head box tilted by pi/6
// about axisX. Bounding cylinder 2.5 by 6.5; the head's outer corners reach about 2.6 from the
// axis and are cut off by it.
class KnightModel : public PieceModel {
  public:
    KnightModel(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
                ColorMaterial* material);
};

// Lower body, collar, head and tip; bounding cylinder 1.8 by 7.0.
class BishopModel : public PieceModel {
  public:
    BishopModel(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
                ColorMaterial* material);
};

// Lower body, a closed tower and four battlements; bounding cylinder 1.8 by 6.5.
class RookModel : public PieceModel {
  public:
    RookModel(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
              ColorMaterial* material);
};

// Lower body, collar, a widening cone, the crown and a ball; bounding cylinder 1.8 by 8.0.
class QueenModel : public PieceModel {
  public:
    QueenModel(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
               ColorMaterial* material);
};

// Lower body, collar, a widening cone, the crown and a cross of two boxes; bounding
// cylinder 1.8 by 8.5.
class KingModel : public PieceModel {
  public:
    KingModel(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
              ColorMaterial* material);
};

#endif
