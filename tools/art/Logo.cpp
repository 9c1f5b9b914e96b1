// The logo: the motif beside the program's name.
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QStringList>
#include <QTransform>
#include <cstdio>

#include "Pictures.h"

namespace art {
namespace {

const QColor kBackground(0xf0, 0xf0, 0xf0);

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

}  // namespace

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

}  // namespace art
