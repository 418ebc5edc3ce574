#pragma once

#include <QByteArray>
#include <QString>

// Authenticity of a downloaded package: an Ed25519 signature (the raw 64
// bytes, as `openssl pkeyutl -sign -rawin` writes them) over the whole file,
// checked with the public key built into the application.

// The raw 32-byte public key of the updates: the build's VASPIRA_UPDATE_PUBKEY
// (base64); empty when the build has none, and then nothing is installed.
QByteArray chaveDeAtualizacao();

// For tests: the key chaveDeAtualizacao() returns instead of the build's;
// a null QByteArray restores the build's.
void definirChaveDeAtualizacao(const QByteArray &chaveBruta);

// Why `assinatura` does not prove that `arquivo` comes from the holder of
// `chaveBruta`; empty when it does.
QString motivoContraAssinatura(const QString &arquivo, const QByteArray &assinatura, const QByteArray &chaveBruta);
