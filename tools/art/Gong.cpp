// The gong: a sum of decaying partials, some beating against a detuned twin.
#include "ArtFiles.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace art {
namespace {

struct Partial {
    double freq;    // Hz
    double amp;     // relative level
    double decay;   // time constant, seconds
    double bloom;   // time constant of a slow swell after the strike, 0 for none
    double detune;  // Hz offset of a twin partial that beats against this one
};

}  // namespace

bool writeWav(const QString& path, const std::vector<int16_t>& samples, int rate) {
    QByteArray out;
    auto put16 = [&out](uint32_t v) {
        out.append(static_cast<char>(v & 0xff));
        out.append(static_cast<char>((v >> 8) & 0xff));
    };
    auto put32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.append(static_cast<char>((v >> (8 * i)) & 0xff));
        }
    };
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.append("RIFF");
    put32(36 + dataBytes);
    out.append("WAVE");
    out.append("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate * 2));
    put16(2);   // block align
    put16(16);  // bits per sample
    out.append("data");
    put32(dataBytes);
    for (int16_t s : samples) {
        put16(static_cast<uint16_t>(s));
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(out) == out.size();
}

std::vector<int16_t> gong(int rate, double seconds) {
    // Inharmonic partials of a struck metal plate; lower ones ring longest.
    const std::array<Partial, 10> partials = {{
        {110.0, 1.00, 1.60, 0.0, 0.55},
        {163.9, 0.70, 1.25, 0.0, 0.80},
        {231.7, 0.55, 0.95, 0.12, 1.10},
        {297.4, 0.42, 0.80, 0.18, 0.0},
        {372.1, 0.30, 0.62, 0.25, 1.60},
        {445.6, 0.22, 0.48, 0.0, 0.0},
        {528.3, 0.16, 0.36, 0.30, 2.30},
        {611.9, 0.10, 0.28, 0.0, 0.0},
        {787.3, 0.08, 0.17, 0.0, 0.0},  // brief metallic clang of the strike
        {1043.6, 0.05, 0.11, 0.0, 0.0},
    }};
    const auto n = static_cast<size_t>(seconds * rate);
    std::vector<double> wave(n);
    const double attack = 0.012;  // soft mallet
    const double fade = 0.45;     // raised-cosine fade into silence at the end
    constexpr double twoPi = 2 * std::numbers::pi;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0;
        for (size_t k = 0; k < partials.size(); ++k) {
            const Partial& pt = partials[k];
            double env = pt.amp * std::exp(-t / pt.decay);
            if (pt.bloom > 0) {
                env *= 0.55 + 0.45 * (1 - std::exp(-t / pt.bloom));
            }
            const double phase = 0.7 * static_cast<double>(k);  // fixed, so peaks do not stack
            double s = std::sin(twoPi * pt.freq * t + phase);
            if (pt.detune > 0) {
                s = 0.6 * s + 0.4 * std::sin(twoPi * (pt.freq + pt.detune) * t + phase);
            }
            v += env * s;
        }
        if (t < attack) {
            v *= 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack);
        }
        if (t > seconds - fade) {
            v *= 0.5 + 0.5 * std::cos(std::numbers::pi * (t - (seconds - fade)) / fade);
        }
        wave[i] = v;
    }
    double peak = 0;
    for (double v : wave) {
        peak = std::max(peak, std::abs(v));
    }
    const double target = 32767.0 * std::pow(10.0, -3.0 / 20.0);
    std::vector<int16_t> samples(n);
    for (size_t i = 0; i < n; ++i) {
        samples[i] = static_cast<int16_t>(std::lround(wave[i] / peak * target));
    }
    samples.back() = 0;
    return samples;
}

}  // namespace art
