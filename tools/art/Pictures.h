// The pictures the artwork generator draws, and the rendering they share.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>

namespace art {

inline const QColor kRed(0xc8, 0x00, 0x00);

// Maps every pixel to the nearest entry of the shared 16-colour palette without dithering.
// With transparentZero, pixels less than half covered become entry 0, which is made transparent.
QImage quantise(const QImage& img, bool transparentZero);
// Draws supersampled with antialiasing, then filters down to `size`.
QImage renderSmooth(QSize size, const QColor& fill, const std::function<void(QPainter&)>& draw);

// The disc and both dice in the square `box`, for sizes where antialiasing does the work.
void drawMotif(QPainter& p, const QRectF& box, double outlinePx);

// The icons: 32 and 16 pixels drawn pixel by pixel, and a full-colour one of any size.
QImage icon32();
QImage icon16();
QImage iconSmooth(int size);

// The family of the font in `file`, or empty (with a message naming `package`) when it cannot be loaded.
QString loadFont(const QString& file, const QString& package);
// The logo: the motif, the title in `script` and the subtitle in `serif`.
QImage logo(const QString& script, const QString& serif);

}  // namespace art
