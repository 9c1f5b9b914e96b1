// The motif, a pair of grey dice on a red disc, and the icons made of it.
#include <QPainterPath>
#include <QPoint>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>
#include <array>
#include <vector>

#include "Pictures.h"

namespace art {
namespace {

const QColor kTopFace(0xe0, 0xe0, 0xe0);
const QColor kFrontFace(0xc0, 0xc0, 0xc0);
const QColor kSideFace(0xa0, 0xa0, 0xa0);
const QColor kOutline(0x28, 0x28, 0x28);

// Pip cells for a face value on a 3 x 3 grid (column, row). Two and three run corner to corner
// from top right to bottom left.
std::vector<QPoint> pipCells(int value) {
    switch (value) {
        case 1:
            return {{1, 1}};
        case 2:
            return {{2, 0}, {0, 2}};
        case 3:
            return {{2, 0}, {1, 1}, {0, 2}};
        case 4:
            return {{0, 0}, {2, 0}, {0, 2}, {2, 2}};
        case 5:
            return {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}};
        default:
            return {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}};
    }
}

struct Die {
    QPointF frontTopLeft;  // corner of the front face
    double size;           // edge of the front face
    QPointF depth;         // offset from the front face to the back face
    int value;             // shown on the front face
};

// Draws one die as an oblique cube: front face, top face and right-hand side. Only the front
// face has pips: on the narrow top and side they would only blur.
void drawDie(QPainter& p, const Die& d, double outline) {
    const QPointF a = d.frontTopLeft;
    const QPointF x(d.size, 0), y(0, d.size);
    const QTransform frontMap(x.x(), x.y(), y.x(), y.y(), a.x(), a.y());
    const QPointF back = a + d.depth;
    const QTransform topMap(x.x(), x.y(), -d.depth.x(), -d.depth.y(), back.x(), back.y());
    const QTransform sideMap(d.depth.x(), d.depth.y(), y.x(), y.y(), a.x() + d.size, a.y());

    const QPolygonF unit(QRectF(0, 0, 1, 1));
    p.setPen(Qt::NoPen);
    p.setBrush(kTopFace);
    p.drawPolygon(topMap.map(unit));
    p.setBrush(kSideFace);
    p.drawPolygon(sideMap.map(unit));
    p.setBrush(kFrontFace);
    p.drawPolygon(frontMap.map(unit));
    p.setBrush(Qt::black);
    for (const QPoint& cell : pipCells(d.value)) {
        QPainterPath pip;
        pip.addEllipse(QPointF(0.22 + 0.28 * cell.x(), 0.22 + 0.28 * cell.y()), 0.11, 0.11);
        p.drawPath(frontMap.map(pip));
    }
    // One outline round the silhouette and along the two inner edges.
    QPen pen(kOutline, outline);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPolygonF hull;
    hull << a << back << back + x << back + x + y << a + x + y << a + y << a;
    p.drawPolygon(hull);
    p.drawPolyline(QPolygonF() << a << a + x << back + x);
    p.drawLine(a + x, a + x + y);
}

// The layout of the pair, on a 32 x 32 grid: the left die sits higher and further back, the right
// die overlaps its lower corner. The larger pictures scale this same layout.
const Die kBackDie{QPointF(3, 6), 14, QPointF(3, -3), 3};
const Die kFrontDie{QPointF(13, 15), 14, QPointF(3, -3), 6};

void drawDisc(QPainter& p, const QRectF& box) {
    QRadialGradient shade(box.topLeft() + QPointF(0.38, 0.34) * box.width(), 0.62 * box.width());
    shade.setColorAt(0.0, QColor(0xe8, 0x38, 0x30));
    shade.setColorAt(0.45, kRed);
    shade.setColorAt(1.0, QColor(0x98, 0x00, 0x00));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(box);
}

// Palette indices used when drawing pixel by pixel.
constexpr uint kTopIndex = 2, kFrontIndex = 3, kSideIndex = 4, kPipIndex = 8, kOutlineIndex = 15;

// Draws one die straight into a palettised image, one pixel at a time, so that pips and edges
// land on whole pixels. `pipAt` holds the offsets of the three pip columns and rows.
void pixelDie(QImage& img, QPoint at, int size, int depth, int value, std::array<int, 3> pipAt, int pip) {
    auto put = [&img](int x, int y, uint index) {
        if (img.rect().contains(x, y)) {
            img.setPixel(x, y, index);
        }
    };
    const int right = at.x() + size - 1, bottom = at.y() + size - 1;
    for (int y = at.y(); y <= bottom; ++y) {
        for (int x = at.x(); x <= right; ++x) {
            const bool edge = x == at.x() || x == right || y == at.y() || y == bottom;
            put(x, y, edge ? kOutlineIndex : kFrontIndex);
        }
    }
    for (int k = 1; k <= depth; ++k) {
        // Top face row k above the front, shifted k to the right.
        for (int x = at.x() + k; x <= right + k; ++x) {
            const bool edge = k == depth || x == at.x() + k || x == right + k;
            put(x, at.y() - k, edge ? kOutlineIndex : kTopIndex);
        }
        // Side face column k right of the front, shifted k up.
        for (int y = at.y() - k; y <= bottom - k; ++y) {
            const bool edge = k == depth || y == at.y() - k || y == bottom - k;
            put(right + k, y, edge ? kOutlineIndex : kSideIndex);
        }
    }
    for (const QPoint& cell : pipCells(value)) {
        for (int j = 0; j < pip; ++j) {
            for (int i = 0; i < pip; ++i) {
                put(at.x() + pipAt[static_cast<size_t>(cell.x())] + i,
                    at.y() + pipAt[static_cast<size_t>(cell.y())] + j, kPipIndex);
            }
        }
    }
}

// The disc, antialiased then reduced to the palette with a hard edge.
QImage pixelDisc(int size) {
    return quantise(renderSmooth(QSize(size, size), Qt::transparent,
                                 [size](QPainter& p) { drawDisc(p, QRectF(0, 0, size, size)); }),
                    true);
}

}  // namespace

// Draws the disc and both dice into the square `box`, for sizes where antialiasing does the work.
// There the dice are drawn a little smaller, so more of the disc shows round them.
void drawMotif(QPainter& p, const QRectF& box, double outlinePx) {
    drawDisc(p, box);
    p.save();
    p.translate(box.center());
    const double scale = 0.9 * box.width() / 32.0;
    p.scale(scale, scale);
    p.translate(-16, -16);
    drawDie(p, kBackDie, outlinePx / scale);
    drawDie(p, kFrontDie, outlinePx / scale);
    p.restore();
}

QImage icon32() {
    QImage img = pixelDisc(32);
    const auto at = [](const Die& d) { return d.frontTopLeft.toPoint(); };
    pixelDie(img, at(kBackDie), 14, 3, kBackDie.value, {2, 6, 10}, 2);
    pixelDie(img, at(kFrontDie), 14, 3, kFrontDie.value, {2, 6, 10}, 2);
    return img;
}

// At 16 pixels the faces are 8 wide, room for two pip columns only, so the dice show 2 and 4.
QImage icon16() {
    QImage img = pixelDisc(16);
    pixelDie(img, QPoint(0, 3), 8, 2, 2, {2, 3, 5}, 1);
    pixelDie(img, QPoint(6, 7), 8, 2, 4, {2, 3, 5}, 1);
    return img;
}

QImage iconSmooth(int size) {
    return renderSmooth(QSize(size, size), Qt::transparent,
                        [size](QPainter& p) { drawMotif(p, QRectF(0, 0, size, size), size / 32.0); });
}

}  // namespace art
