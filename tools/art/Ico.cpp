// The icon file: palettised images with their masks, as the desktop's older icon readers take them.
#include "ArtFiles.h"

#include <QByteArray>
#include <QFile>

namespace art {

// Builds the whole icon file in memory and writes it to path, returning false when the file cannot
// be opened or fully written. Each image becomes a body: a 40-byte bitmap header, a 16-entry
// palette stored blue, green, red, zero, then 4-bit pixel rows and a 1-bit mask, both bottom row
// first. All bodies are built first, so that their sizes are known when the 6-byte header and the
// 16-byte directory entries giving each body's size and offset are written ahead of them.
bool writeIco(const QString& path, const QList<QImage>& images) {
    QByteArray out;
    auto put16 = [&out](int v) {
        out.append(static_cast<char>(v & 0xff));
        out.append(static_cast<char>((v >> 8) & 0xff));
    };
    auto put32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.append(static_cast<char>((v >> (8 * i)) & 0xff));
        }
    };
    std::vector<QByteArray> bodies;
    for (const QImage& img : images) {
        QByteArray body;
        const int w = img.width(), h = img.height();
        // Rows are padded to whole 4-byte words, so a 16-pixel row takes 8 bytes of pixels and 4
        // bytes of mask.
        const int xorStride = ((w * 4 + 31) / 32) * 4;
        const int andStride = ((w + 31) / 32) * 4;
        QByteArray header(40, '\0');
        auto le32 = [&header](int at, uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                header[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
            }
        };
        le32(0, 40);
        le32(4, static_cast<uint32_t>(w));
        le32(8, static_cast<uint32_t>(2 * h));  // image plus mask
        header[12] = 1;                         // planes
        header[14] = 4;                         // bits per pixel
        // Byte count of pixels plus mask: for 32 x 32 this is (16 + 4) x 32 = 640.
        le32(20, static_cast<uint32_t>((xorStride + andStride) * h));
        le32(32, 16);
        body.append(header);
        for (int i = 0; i < 16; ++i) {
            // The transparent entry must be black: Windows XORs it onto the screen.
            const QRgb c = qAlpha(img.color(i)) == 0 ? qRgb(0, 0, 0) : img.color(i);
            body.append(static_cast<char>(qBlue(c)));
            body.append(static_cast<char>(qGreen(c)));
            body.append(static_cast<char>(qRed(c)));
            body.append('\0');
        }
        for (int y = h - 1; y >= 0; --y) {
            QByteArray row(xorStride, '\0');
            for (int x = 0; x < w; ++x) {
                // Even x fills the high nibble and odd x the low one.
                row[x / 2] = static_cast<char>(row[x / 2] | (img.pixelIndex(x, y) << (x % 2 ? 0 : 4)));
            }
            body.append(row);
        }
        for (int y = h - 1; y >= 0; --y) {
            QByteArray row(andStride, '\0');
            for (int x = 0; x < w; ++x) {
                // A set mask bit marks a pixel whose palette entry is fully transparent, with the
                // leftmost pixel in the high bit.
                if (qAlpha(img.color(img.pixelIndex(x, y))) == 0) {
                    row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
                }
            }
            body.append(row);
        }
        bodies.push_back(body);
    }
    put16(0);
    put16(1);  // icon
    put16(static_cast<int>(images.size()));
    // Bodies start after the 6-byte header and one 16-byte entry per image, so at 38 for two
    // images.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < bodies.size(); ++i) {
        const QImage& img = images[static_cast<qsizetype>(i)];
        // A size of 256 wraps to 0, which the format reads as 256.
        out.append(static_cast<char>(img.width() & 0xff));
        out.append(static_cast<char>(img.height() & 0xff));
        out.append(static_cast<char>(16));  // colours
        out.append('\0');
        put16(1);  // planes
        put16(4);  // bits per pixel
        put32(static_cast<uint32_t>(bodies[i].size()));
        put32(offset);
        offset += static_cast<uint32_t>(bodies[i].size());
    }
    for (const QByteArray& b : bodies) {
        out.append(b);
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(out) == out.size();
}
}  // namespace art
