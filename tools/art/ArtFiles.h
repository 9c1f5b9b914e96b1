// The file formats and the sound the artwork generator writes besides its PNG pictures.
#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

namespace art {

// Writes a classic icon file: one 4-bit palettised image per size, each with its AND mask.
bool writeIco(const QString& path, const QList<QImage>& images);
// Writes a 16-bit mono PCM WAV file.
bool writeWav(const QString& path, const std::vector<int16_t>& samples, int rate);
// A struck gong `seconds` long at `rate` samples a second, peaking at -3 dBFS.
std::vector<int16_t> gong(int rate, double seconds);

}  // namespace art
