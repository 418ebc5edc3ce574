/*
 * Checks Ed25519 signatures of update files. chaveDeAtualizacao yields the raw 32-byte public key,
 * taken from the override set by definirChaveDeAtualizacao or else from the built-in Base64 key.
 * motivoContraAssinatura verifies a file against a 64-byte signature through OpenSSL, and returns
 * the reason for rejection or an empty string when the signature matches.
 */
#include "update/assinatura.h"

#include <QFile>

#include <openssl/evp.h>

#include <memory>
#include <optional>

namespace {

std::optional<QByteArray> &chaveDeTeste()
{
    // Stays unset until definirChaveDeAtualizacao gets a non-null array; a null one resets it to
    // the built-in key. A set but empty key is kept, so motivoContraAssinatura reports that there
    // is no key.
    static std::optional<QByteArray> chave;
    return chave;
}

} // namespace

QByteArray chaveDeAtualizacao()
{
    if (chaveDeTeste())
        return *chaveDeTeste();
    const auto decodificada = QByteArray::fromBase64Encoding(QByteArrayLiteral(VASPIRA_UPDATE_PUBKEY_PADRAO),
                                                             QByteArray::AbortOnBase64DecodingErrors);
    // A malformed key is no key: better no update than one never checked.
    if (!decodificada || decodificada.decoded.size() != 32)
        return {};
    return decodificada.decoded;
}

void definirChaveDeAtualizacao(const QByteArray &chaveBruta)
{
    if (chaveBruta.isNull())
        chaveDeTeste().reset();
    else
        chaveDeTeste() = chaveBruta;
}

QString motivoContraAssinatura(const QString &arquivo, const QByteArray &assinatura, const QByteArray &chaveBruta)
{
    if (chaveBruta.size() != 32)
        return QStringLiteral("não há chave pública para conferir a assinatura");
    if (assinatura.size() != 64)
        return QStringLiteral("a assinatura tem %1 bytes em vez de 64").arg(assinatura.size());
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("o arquivo não pôde ser lido: %1").arg(f.errorString());
    // Ed25519 signs the message whole, with no streaming form: the file is
    // mapped rather than read into memory.
    const qint64 tamanho = f.size();
    const uchar *dados = nullptr;
    // An empty file cannot be mapped, so the message pointer aims at this static byte with length
    // 0 and is never null.
    static const uchar vazio = 0;
    if (tamanho > 0) {
        dados = f.map(0, tamanho);
        if (!dados)
            return QStringLiteral("o arquivo não pôde ser lido: %1").arg(f.errorString());
    } else {
        dados = &vazio;
    }
    // The unique_ptr deleters free the key and the context on every return path below.
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY *)> chave(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(chaveBruta.constData()),
                                    static_cast<size_t>(chaveBruta.size())),
        EVP_PKEY_free);
    if (!chave)
        return QStringLiteral("a chave pública não é uma chave Ed25519");
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX *)> contexto(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Ed25519 takes no separate digest, so the digest type is null; EVP_DigestVerify then checks
    // the whole message in one call.
    if (!contexto || EVP_DigestVerifyInit(contexto.get(), nullptr, nullptr, nullptr, chave.get()) != 1)
        return QStringLiteral("a verificação da assinatura não pôde começar");
    const int r = EVP_DigestVerify(contexto.get(), reinterpret_cast<const unsigned char *>(assinatura.constData()),
                                   static_cast<size_t>(assinatura.size()), dados, static_cast<size_t>(tamanho));
    // Any result other than 1, whether a mismatch or an internal error, rejects the file.
    if (r != 1)
        return QStringLiteral("a assinatura não confere com o arquivo");
    return {};
}
