#pragma once

#include <QString>

// A self-signed certificate for localhost and 127.0.0.1 and its key, made by openssl; false when
// openssl failed.
bool MakeSelfSignedCertificate(const QString& certificate, const QString& key);
