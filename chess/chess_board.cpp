#include "chess/chess_board.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/shortcuts.h"

ChessBoard::ChessBoard(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
                       float halfX, float halfY, float halfThickness, ColorMaterial* textureA,
                       ColorMaterial* textureB)
    : Group(position, axisX, axisY, axisZ), worldAxes(hasWorldAxes()) {
    boundingBox =
        new (std::nothrow) Box(position, axisX, axisY, axisZ, static_cast<float>(8.0 * halfX),
                               static_cast<float>(8.0 * halfY), halfThickness, textureA);

    // Column i along x outside, row j along y inside: child 8 i + j. The parity of i + j alone
    // picks the wood.
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            Vec centre;
            centre.set3(static_cast<float>(position.x + (i - 3.5) * halfX * 2.0),
                        static_cast<float>(position.y + (j - 3.5) * halfY * 2.0), position.z);
            ColorMaterial* material = (i + j) % 2 == 1 ? textureA : textureB;
            Box* square = new (std::nothrow)
                Box(centre, axisX, axisY, axisZ, halfX, halfY, halfThickness, material);
            append(square);
            if (square != nullptr) {
                try {
                    squares.push_back(square);
                } catch (const std::bad_alloc&) {
                    squares.clear();  // the quick path is off; the squares stay children
                }
            }
        }
    }
    // The squares fill the bounding box's extent about the position.
    if (worldAxes) {
        setCullBox(static_cast<float>(-8.0 * halfX), static_cast<float>(-8.0 * halfY),
                   -halfThickness, static_cast<float>(8.0 * halfX), static_cast<float>(8.0 * halfY),
                   halfThickness);
    }
}

ChessBoard::~ChessBoard() {
    delete boundingBox;
}

bool ChessBoard::squaresIntact() const {
    if (!worldAxes || boundingBox == nullptr || squares.size() != children.size()) return false;
    for (std::size_t i = 0; i < squares.size(); ++i) {
        if (children[i] != squares[i]) return false;
    }
    return true;
}

bool ChessBoard::intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                           Color* color, float* ambient, float* diffuse, float* specular) {
    const bool quick = shortcutsEnabled() && squaresIntact();

    // A ray that starts clearly above the bounding box and does not go down, or clearly below
    // it and does not go up, misses the box: none of its faces can accept it.
    if (quick) {
        const double above = static_cast<double>(origin.z) - boundingBox->position.z;
        const double margin = 1e-3 * (1.0 + std::fabs(above));
        if ((above > boundingBox->halfZ + margin && dir.z >= 0.0f) ||
            (above < -boundingBox->halfZ - margin && dir.z <= 0.0f)) {
            return false;
        }
    }

    // The box encloses every square, so a ray that misses it misses them all. Its hit goes
    // into the caller's record, which the squares then overwrite.
    if (boundingBox != nullptr && !boundingBox->intersect(origin, dir, hitPoint, normal, t, color,
                                                          ambient, diffuse, specular)) {
        return false;
    }
    if (!quick) {
        return Group::intersect(origin, dir, hitPoint, normal, t, color, ambient, diffuse,
                                specular);
    }

    // Only squares under the stretch of the ray that lies within the squares' slab can be
    // met; the others miss and are skipped. Margins far beyond the rounding of the box test
    // keep every square it could accept.
    const Box* first = squares.front();
    const double zLow = static_cast<double>(first->position.z) - first->halfZ;
    const double zHigh = static_cast<double>(first->position.z) + first->halfZ;
    const double scale = 1.0 + std::fabs(origin.x) + std::fabs(origin.y) + std::fabs(origin.z);
    double t0 = 0.0;
    double t1 = 0.0;
    bool bounded = true;
    if (dir.z != 0.0f) {
        const double a = (zLow - 1e-3 * scale - origin.z) / dir.z;
        const double b = (zHigh + 1e-3 * scale - origin.z) / dir.z;
        t0 = std::max(0.0, std::min(a, b));
        t1 = std::max(a, b);
        if (t1 < 0.0) return false;
    } else {
        bounded = false;  // level: the whole ray may lie in the slab
    }
    double xLow = 0.0, xHigh = 0.0, yLow = 0.0, yHigh = 0.0;
    if (bounded) {
        const double x0 = origin.x + t0 * dir.x, x1 = origin.x + t1 * dir.x;
        const double y0 = origin.y + t0 * dir.y, y1 = origin.y + t1 * dir.y;
        const double margin = 1e-3 * (scale + t1);
        xLow = std::min(x0, x1) - margin;
        xHigh = std::max(x0, x1) + margin;
        yLow = std::min(y0, y1) - margin;
        yHigh = std::max(y0, y1) + margin;
    }
    const std::vector<Box*>& boxes = squares;
    return intersectChildren(
        origin, dir, hitPoint, normal, t, color, ambient, diffuse, specular, [&](std::size_t i) {
            const Box* s = boxes[i];
            if (!bounded || s->position.z != first->position.z || s->halfZ != first->halfZ) {
                return true;
            }
            return s->position.x - s->halfX <= xHigh && s->position.x + s->halfX >= xLow &&
                   s->position.y - s->halfY <= yHigh && s->position.y + s->halfY >= yLow;
        });
}
