#include "chess/chess_board.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/shortcuts.h"

ChessBoard::ChessBoard(const Vec& position, const Vec& axisX, const Vec& axisY, const Vec& axisZ,
                       float halfX, float halfY, float halfThickness, ColorMaterial* textureA,
                       ColorMaterial* textureB)
    : Group(position, axisX, axisY, axisZ),
      squareHalfX(halfX),
      squareHalfY(halfY),
      worldAxes(hasWorldAxes()) {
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
                    builtCentres.push_back(centre);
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
                   halfThickness,
                   static_cast<float>(std::sqrt(128.0 * halfX * halfX + 128.0 * halfY * halfY)) *
                       1.000001f);
    } else {
        cull.kind = CullShape::none;  // its own test, not its children's
    }
}

ChessBoard::~ChessBoard() {
    delete boundingBox;
}

bool ChessBoard::gridIntact() {
    if (gridCheckedAt == sceneMoves) return gridOk;
    gridCheckedAt = sceneMoves;
    gridOk = worldAxes && boundingBox != nullptr && squares.size() == 64 && children.size() == 64 &&
             builtCentres.size() == 64 && squareHalfX > 0.0f && squareHalfY > 0.0f;
    for (std::size_t k = 0; gridOk && k < squares.size(); ++k) {
        const Box* s = squares[k];
        const Vec& c = builtCentres[k];
        gridOk = children[k] == s && s->position.x == c.x && s->position.y == c.y &&
                 s->position.z == c.z && s->halfX == squareHalfX && s->halfY == squareHalfY &&
                 s->halfZ == squares[0]->halfZ && s->hasWorldAxes();
    }
    return gridOk;
}

namespace {

// The columns (or rows) i of a grid of cells centred at centre0 + (i - 3.5) 2 half whose
// extents may meet low .. high: one more on either side than the arithmetic says.
void cellRange(double low, double high, double centre0, double half, int* first, int* last) {
    const double a = std::ceil((low - centre0 - half) / (2.0 * half) + 3.5) - 1.0;
    const double b = std::floor((high - centre0 + half) / (2.0 * half) + 3.5) + 1.0;
    *first = a < 0.0 ? 0 : (a > 7.0 ? 8 : static_cast<int>(a));
    *last = b < 0.0 ? -1 : (b > 7.0 ? 7 : static_cast<int>(b));
}

}  // namespace

Box* ChessBoard::squareBelow(const Vec& origin, const Vec& dir) const {
    // A ray coming down steeply from clearly above the squares meets the top plane at p.
    // Where p lies clearly within one square, that square's top face takes the ray there:
    // the bounding box's top face takes it too, so the box reports a hit, and every other
    // square meets it only farther on, its top face missing p and its sides lying below the
    // top plane where the ray crosses them. With a material that writes the whole record,
    // that square's hit is what the board reports, whatever the squares before it wrote.
    const double ox = origin.x, oy = origin.y, oz = origin.z;
    const double dx = dir.x, dy = dir.y, dz = dir.z;
    if (!(-dz > 0.05 * (std::fabs(dx) + std::fabs(dy)))) return nullptr;
    const Box* first = squares.front();
    const double halfZ = first->halfZ;
    const double top = static_cast<double>(first->position.z) + halfZ;
    const double scale = 1.0 + std::fabs(ox) + std::fabs(oy) + std::fabs(oz);
    if (!(oz - top > 1e-3 * scale) || !(halfZ > 0.0)) return nullptr;
    const double t = (top - oz) / dz;
    // The bottom faces lie clearly farther along than the top ones.
    if (!(2.0 * halfZ > 1e-4 * (1.0 + t) * -dz)) return nullptr;
    const double px = ox + t * dx, py = oy + t * dy;
    const double hx = squareHalfX, hy = squareHalfY;
    // Only a guess at the square, which is then checked against its own extent.
    const double i = std::floor((px - builtCentres[0].x + hx) * (0.5 / hx));
    const double j = std::floor((py - builtCentres[0].y + hy) * (0.5 / hy));
    if (!(i >= 0.0 && i <= 7.0 && j >= 0.0 && j <= 7.0)) return nullptr;
    Box* square = squares[8 * static_cast<int>(i) + static_cast<int>(j)];
    const double inside = 1e-4 * (scale + t);
    if (!(std::fabs(px - square->position.x) <= hx - inside &&
          std::fabs(py - square->position.y) <= hy - inside)) {
        return nullptr;
    }
    if (square->material == nullptr || !square->material->writesColor()) return nullptr;
    return square;
}

bool ChessBoard::clearlyMissesBox(const Vec& origin, const Vec& dir) const {
    // The bounding box's test accepts a face only at a point of the ray ahead of the origin
    // that lies within the box up to its rounding, which m dwarfs; that test writes nothing
    // when it accepts none. The ray is within the box's heights only over one stretch, and
    // misses where it lies beside the box all along that stretch.
    const Box& box = *boundingBox;
    const double o[3] = {static_cast<double>(origin.x) - box.position.x,
                         static_cast<double>(origin.y) - box.position.y,
                         static_cast<double>(origin.z) - box.position.z};
    const double d[3] = {dir.x, dir.y, dir.z};
    const double half[3] = {std::fabs(box.halfX), std::fabs(box.halfY), std::fabs(box.halfZ)};
    const double m = 1e-5 * (1.0 + 2.0 * (std::fabs(o[0]) + std::fabs(o[1]) + std::fabs(o[2])) +
                             2.0 * (half[0] + half[1] + half[2]));
    if (d[2] == 0.0) return std::fabs(o[2]) > half[2] + m;
    const double inverse = 1.0 / d[2];
    const double t1 = (-half[2] - m - o[2]) * inverse, t2 = (half[2] + m - o[2]) * inverse;
    const double near = std::max(0.0, std::min(t1, t2));
    const double far = std::max(t1, t2);
    if (near > far) return true;
    for (int a = 0; a < 2; ++a) {
        const double p = o[a] + near * d[a], q = o[a] + far * d[a];
        if (std::min(p, q) > half[a] + m || std::max(p, q) < -half[a] - m) return true;
    }
    return false;
}

bool ChessBoard::intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                           Color* color, float* ambient, float* diffuse, float* specular) {
    const bool quick = shortcutsEnabled() && finiteRay(origin, dir) && gridIntact();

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

    if (quick) {
        if (clearlyMissesBox(origin, dir)) return false;
        if (Box* square = squareBelow(origin, dir)) {
            NearestChild nearest;
            nearest.offer(square, [&](SceneObject* child, Vec* p, Vec* n, float* ct, Color* c,
                                      float* a, float* d, float* s) {
                return child->intersect(origin, dir, p, n, ct, c, a, d, s);
            });
            return nearest.report(hitPoint, normal, t, color, ambient, diffuse, specular);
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
    int iFirst = 0, iLast = 7, jFirst = 0, jLast = 7;
    double xLow = -1e300, xHigh = 1e300, yLow = -1e300, yHigh = 1e300;
    if (dir.z != 0.0f) {
        const double a = (zLow - 1e-3 * scale - origin.z) / dir.z;
        const double b = (zHigh + 1e-3 * scale - origin.z) / dir.z;
        const double t0 = std::max(0.0, std::min(a, b));
        const double t1 = std::max(a, b);
        if (t1 < 0.0) return false;
        const double x0 = origin.x + t0 * dir.x, x1 = origin.x + t1 * dir.x;
        const double y0 = origin.y + t0 * dir.y, y1 = origin.y + t1 * dir.y;
        const double margin = 1e-3 * (scale + t1);
        xLow = std::min(x0, x1) - margin;
        xHigh = std::max(x0, x1) + margin;
        yLow = std::min(y0, y1) - margin;
        yHigh = std::max(y0, y1) + margin;
        // The grid's middle: square 0 stands 3.5 squares before it along x and along y.
        const double middleX = builtCentres[0].x + 7.0 * squareHalfX;
        const double middleY = builtCentres[0].y + 7.0 * squareHalfY;
        cellRange(xLow, xHigh, middleX, squareHalfX, &iFirst, &iLast);
        cellRange(yLow, yHigh, middleY, squareHalfY, &jFirst, &jLast);
    }
    // Level: the whole ray may lie in the slab, and every square is tried.

    // The squares in child order, 8 i + j.
    NearestChild nearest;
    auto test = [&](SceneObject* child, Vec* p, Vec* n, float* ct, Color* c, float* a, float* d,
                    float* sp) {
        const Vec& centre = child->position;
        return centre.x - squareHalfX <= xHigh && centre.x + squareHalfX >= xLow &&
               centre.y - squareHalfY <= yHigh && centre.y + squareHalfY >= yLow &&
               child->intersect(origin, dir, p, n, ct, c, a, d, sp);
    };
    for (int i = iFirst; i <= iLast; ++i) {
        for (int j = jFirst; j <= jLast; ++j) nearest.offer(squares[8 * i + j], test);
    }
    return nearest.report(hitPoint, normal, t, color, ambient, diffuse, specular);
}
