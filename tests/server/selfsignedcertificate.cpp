/*
 * Runs openssl to write a one-day EC prime256v1 certificate and an unencrypted key for localhost,
 * and reports success only when openssl exits with code zero within 30 seconds.
 */
#include "selfsignedcertificate.h"

#include <QProcess>

using namespace Qt::StringLiterals;

bool MakeSelfSignedCertificate(const QString& certificate, const QString& key) {
    QProcess openssl;
    openssl.start(u"openssl"_s,
                  {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
                   u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s, u"-days"_s, u"1"_s, u"-subj"_s,
                   u"/CN=localhost"_s, u"-addext"_s, u"subjectAltName=DNS:localhost,IP:127.0.0.1"_s,
                   u"-keyout"_s, key, u"-out"_s, certificate});
    // If openssl cannot start or runs past 30 s, waitForFinished returns false, so that counts as
    // failure too.
    return openssl.waitForFinished(30000) && openssl.exitCode() == 0;
}
