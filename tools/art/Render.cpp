// The rendering the pictures share: supersampled drawing and the reduction to the 16-colour palette.
#include <QList>

#include "Pictures.h"

namespace art {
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

}  // namespace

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

}  // namespace art
