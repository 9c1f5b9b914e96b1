#include "ui/TrustStore.h"

#include <QSettings>
#include <QString>
#include <QUrl>

namespace ui {
namespace {
QString Key(const std::string& host, unsigned port) {
    // The host is the player's text: encoded, it is one key, with no group separator in it.
    const std::string game = host + ":" + std::to_string(port);
    return QStringLiteral("trustedCertificates/") +
           QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(game)));
}
}  // namespace

std::string TrustedFingerprint(const std::string& host, unsigned port) {
    return QSettings().value(Key(host, port)).toString().toStdString();
}

void TrustCertificate(const std::string& host, unsigned port, const std::string& fingerprint) {
    QSettings settings;
    settings.setValue(Key(host, port), QString::fromStdString(fingerprint));
    settings.sync();
}

}  // namespace ui
