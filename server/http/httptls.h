#pragma once

#include <QSslConfiguration>
#include <QString>

#include <optional>

namespace mvpda::server {

// The configuration of the HTTPS port from PEM files: the certificate (and the chain after it)
// and its private key, without a passphrase; TLS 1.2 at least. No value, and why in `error`, when
// a file cannot be read or the key is not the certificate's (tried with a handshake on loopback).
std::optional<QSslConfiguration> ReadTlsFiles(const QString& certificateFile,
                                              const QString& keyFile, QString& error);

} // namespace mvpda::server
