// Draws Quenlith's application icon and logo and synthesises its gong sound.
// Usage: quenlith-make-art OUTPUT_DIR   (run with QT_QPA_PLATFORM=offscreen)
// Everything is deterministic, so running it again reproduces the committed files.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <cstdio>

#include "ArtFiles.h"
#include "Pictures.h"

namespace {

// Writes one image and reports the path on stdout, or the failure on stderr; QImage::save picks
// the format from the suffix, so the same logo image becomes both a PNG and a BMP below.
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
    // The application object is made before anything else, even the argument check, because
    // drawing text into a QImage needs a QGuiApplication to exist.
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
        art::loadFont("/usr/share/fonts/opentype/urw-base35/Z003-MediumItalic.otf", "fonts-urw-base35");
    const QString serif =
        art::loadFont("/usr/share/fonts/truetype/liberation/LiberationSerif-Bold.ttf", "fonts-liberation");
    if (script.isEmpty() || serif.isEmpty()) {
        return 1;
    }

    // Each result is folded in with &=, so one failed write does not stop the others from being
    // attempted, and the exit status is 1 if any of them failed.
    bool ok = true;
    const QImage i16 = art::icon16();
    const QImage i32 = art::icon32();
    ok &= save(i32, dir.filePath("icon128_32.png"));
    ok &= save(i16, dir.filePath("icon128_16.png"));
    ok &= save(i32, dir.filePath("quenlith.png"));
    ok &= save(art::iconSmooth(64).convertToFormat(QImage::Format_ARGB32), dir.filePath("quenlith-64.png"));
    // The .ico holds the 32-pixel icon followed by the 16-pixel one.
    if (art::writeIco(dir.filePath("quenlith.ico"), {i32, i16})) {
        std::printf("wrote %s\n", qPrintable(dir.filePath("quenlith.ico")));
    } else {
        ok = false;
    }

    const QImage l = art::logo(script, serif);
    ok &= save(l, dir.filePath("logo129.png"));
    ok &= save(l, dir.filePath("logo129.bmp"));

    // The same rate is given to the synthesis and to the WAV header, so the gong plays at the
    // pitch and length it was made with.
    const int rate = 22050;
    if (art::writeWav(dir.filePath("gong.wav"), art::gong(rate, 2.6), rate)) {
        std::printf("wrote %s\n", qPrintable(dir.filePath("gong.wav")));
    } else {
        ok = false;
    }
    return ok ? 0 : 1;
}
