// Draws Quenlith's application icon and logo and synthesises its gong sound.
// Usage: quenlith-make-art OUTPUT_DIR   (run with QT_QPA_PLATFORM=offscreen)
// Everything is deterministic, so running it again reproduces the committed files.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

#include "ArtFiles.h"

namespace {

// Supersampling factor: shapes are drawn this much larger, then box-filtered down.
constexpr int kSuper = 8;

// The shared 16-colour palette. Entry 0 is the logo's background; in the icons it is transparent.
// The rest are greys for the dice and text, and reds and pinks for the disc, the script and
// their antialiased edges.
const QList<QRgb> kPalette = {
    qRgb(0xf0, 0xf0, 0xf0),  //  0 dialog grey background
    qRgb(0xff, 0xff, 0xff),  //  1 white
    qRgb(0xe0, 0xe0, 0xe0),  //  2 die top face
    qRgb(0xc0, 0xc0, 0xc0),  //  3 die front face
    qRgb(0xa0, 0xa0, 0xa0),  //  4 die side face
    qRgb(0x80, 0x80, 0x80),  //  5
    qRgb(0x60, 0x60, 0x60),  //  6
    qRgb(0x40, 0x40, 0x40),  //  7
    qRgb(0x00, 0x00, 0x00),  //  8 black: pips, "Stat Roller"
    qRgb(0xf0, 0xc8, 0xc8),  //  9 pale pink edge
    qRgb(0xe0, 0x90, 0x90),  // 10 pink edge
    qRgb(0xe8, 0x38, 0x30),  // 11 disc highlight
    qRgb(0xc8, 0x00, 0x00),  // 12 red: disc and "Harrowin's"
    qRgb(0x98, 0x00, 0x00),  // 13 dark red rim
    qRgb(0x60, 0x00, 0x00),  // 14 outline over red
    qRgb(0x28, 0x28, 0x28),  // 15 die outline
};

const QColor kBackground(0xf0, 0xf0, 0xf0);
const QColor kRed(0xc8, 0x00, 0x00);

// ---------------------------------------------------------------------------------------------
// Rendering helpers

// Averages each scale x scale block of a premultiplied image.
QImage boxDown(const QImage& big, int scale) {
    const QImage src = big.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(src.width() / scale, src.height() / scale, QImage::Format_ARGB32_Premultiplied);
    const int n = scale * scale;
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            int a = 0, r = 0, g = 0, b = 0;
            for (int j = 0; j < scale; ++j) {
                const QRgb* row = reinterpret_cast<const QRgb*>(src.constScanLine(y * scale + j));
                for (int i = 0; i < scale; ++i) {
                    const QRgb c = row[x * scale + i];
                    a += qAlpha(c);
                    r += qRed(c);
                    g += qGreen(c);
                    b += qBlue(c);
                }
            }
            out.setPixel(x, y, qRgba((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n, (a + n / 2) / n));
        }
    }
    return out;
}

// Weighted RGB distance, closer to what the eye sees than plain Euclidean.
int colourDistance(QRgb a, QRgb b) {
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// Maps every pixel to the nearest palette entry without dithering, so edges stay clean.
// With transparentZero, pixels less than half covered become entry 0, which is made transparent.
QImage quantise(const QImage& img, bool transparentZero) {
    const QImage src = img.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_Indexed8);
    QList<QRgb> pal = kPalette;
    if (transparentZero) {
        pal[0] = qRgba(0, 0, 0, 0);
    }
    out.setColorTable(pal);
    const int first = transparentZero ? 1 : 0;
    for (int y = 0; y < src.height(); ++y) {
        for (int x = 0; x < src.width(); ++x) {
            const QRgb c = src.pixel(x, y);
            if (transparentZero && qAlpha(c) < 128) {
                out.setPixel(x, y, 0);
                continue;
            }
            int best = first;
            for (int i = first; i < pal.size(); ++i) {
                if (colourDistance(c, pal[i]) < colourDistance(c, pal[best])) {
                    best = i;
                }
            }
            out.setPixel(x, y, static_cast<uint>(best));
        }
    }
    return out;
}

// Draws at kSuper times the size with antialiasing, then filters down to `size`.
QImage renderSmooth(QSize size, const QColor& fill, const std::function<void(QPainter&)>& draw) {
    QImage big(size * kSuper, QImage::Format_ARGB32_Premultiplied);
    big.fill(fill);
    {
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(kSuper, kSuper);
        draw(p);
    }
    return boxDown(big, kSuper);
}

// ---------------------------------------------------------------------------------------------
// The motif: a pair of grey dice on a red disc.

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

// ---------------------------------------------------------------------------------------------
// Icons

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

// ---------------------------------------------------------------------------------------------
// Logo

QString loadFont(const QString& file, const QString& package) {
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        std::fprintf(stderr, "cannot load %s (install the Debian package %s)\n", qPrintable(file),
                     qPrintable(package));
        return {};
    }
    return families.first();
}

// The outline of `text`, with its baseline at `baseline`, its ink centred on `centreX` and its
// capitals `capPx` tall. A whole-pixel baseline keeps the foot of each line crisp at 1x.
QPainterPath textPath(const QString& family, int weight, const QString& text, double capPx, double centreX,
                      double baseline) {
    QFont font(family);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setPixelSize(200);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const double scale = capPx / QFontMetricsF(font).capHeight();
    const QRectF ink = path.boundingRect();
    QTransform t;
    t.translate(centreX - ink.center().x() * scale, baseline);
    t.scale(scale, scale);
    return t.map(path);
}

QImage logo(const QString& script, const QString& serif) {
    const double column = 101.5;  // centre of the text, right of the disc
    const QPainterPath title = textPath(script, QFont::Normal, "Harrowin's", 11.5, column, 30);
    const QPainterPath subtitle = textPath(serif, QFont::Bold, "Stat Roller", 10, column, 48);
    return quantise(renderSmooth(QSize(144, 66), kBackground,
                                 [&](QPainter& p) {
                                     drawMotif(p, QRectF(3, 6, 54, 54), 1.0);
                                     // A hairline round the script thickens its thin strokes
                                     // enough to survive the reduction to 16 colours.
                                     p.setPen(QPen(kRed, 0.3));
                                     p.setBrush(kRed);
                                     p.drawPath(title);
                                     p.setPen(Qt::NoPen);
                                     p.setBrush(Qt::black);
                                     p.drawPath(subtitle);
                                 }),
                    false);
}

bool save(const QImage& img, const QString& path) {
    if (!img.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("wrote %s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(".")) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const QString script =
        loadFont("/usr/share/fonts/opentype/urw-base35/Z003-MediumItalic.otf", "fonts-urw-base35");
    const QString serif =
        loadFont("/usr/share/fonts/truetype/liberation/LiberationSerif-Bold.ttf", "fonts-liberation");
    if (script.isEmpty() || serif.isEmpty()) {
        return 1;
    }

    bool ok = true;
    const QImage i16 = icon16();
    const QImage i32 = icon32();
    ok &= save(i32, dir.filePath("icon128_32.png"));
    ok &= save(i16, dir.filePath("icon128_16.png"));
    ok &= save(i32, dir.filePath("quenlith.png"));
    ok &= save(iconSmooth(64).convertToFormat(QImage::Format_ARGB32), dir.filePath("quenlith-64.png"));
    if (art::writeIco(dir.filePath("quenlith.ico"), {i32, i16})) {
        std::printf("wrote %s\n", qPrintable(dir.filePath("quenlith.ico")));
    } else {
        ok = false;
    }

    const QImage l = logo(script, serif);
    ok &= save(l, dir.filePath("logo129.png"));
    ok &= save(l, dir.filePath("logo129.bmp"));

    const int rate = 22050;
    if (art::writeWav(dir.filePath("gong.wav"), art::gong(rate, 2.6), rate)) {
        std::printf("wrote %s\n", qPrintable(dir.filePath("gong.wav")));
    } else {
        ok = false;
    }
    return ok ? 0 : 1;
}
