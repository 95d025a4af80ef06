#include "app/storage/key_custom_generator.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringDecoder>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>
#include <vector>

namespace brelo {

namespace {

struct PkeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CtxDeleter {
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
struct P8Deleter {
    void operator()(PKCS8_PRIV_KEY_INFO* info) const { PKCS8_PRIV_KEY_INFO_free(info); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyDeleter>;
using Ctx = std::unique_ptr<EVP_PKEY_CTX, CtxDeleter>;

std::string opensslError(const std::string& what) {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return what;
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return what + ": " + text;
}

std::string pem(const std::string& label, const unsigned char* der, int length) {
    const QByteArray base64 = QByteArray(reinterpret_cast<const char*>(der), length).toBase64();
    std::string out = "-----BEGIN " + label + "-----\n";
    for (qsizetype i = 0; i < base64.size(); i += 64) {
        out += base64.mid(i, 64).toStdString();
        out += '\n';
    }
    out += "-----END " + label + "-----";
    return out;
}

std::string trim(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line.push_back(c);
        }
    }
    lines.push_back(line);
    return lines;
}

QByteArray strictBase64(const std::string& text, const char* what) {
    auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw KeyDecryptionError(std::string(what) + " is not valid base64");
    return *decoded;
}

Pkey readPrivateKey(const std::string& pemText) {
    const QByteArray der = QByteArray::fromStdString(KeyCustomGenerator::pemBody(pemText));
    const auto* cursor = reinterpret_cast<const unsigned char*>(der.constData());
    std::unique_ptr<PKCS8_PRIV_KEY_INFO, P8Deleter> info(d2i_PKCS8_PRIV_KEY_INFO(nullptr, &cursor, der.size()));
    if (!info) throw KeyDecryptionError(opensslError("The private key does not read"));
    Pkey key(EVP_PKCS82PKEY(info.get()));
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) {
        throw KeyDecryptionError(opensslError("The private key is not an RSA key"));
    }
    return key;
}

}  // namespace

struct KeyCustomGenerator::Pair {
    Pkey key;
};

KeyCustomGenerator::KeyCustomGenerator() = default;
KeyCustomGenerator::~KeyCustomGenerator() { delete _pair; }

void KeyCustomGenerator::init() {
    // OpenSSL's generator seeds itself from the system's secure source; mixing in 32 more
    // bytes from it costs nothing.
    unsigned char seed[32];
    if (RAND_priv_bytes(seed, sizeof seed) == 1) RAND_seed(seed, sizeof seed);

    Ctx ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr));
    EVP_PKEY* raw = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), kModulusBits) <= 0 || EVP_PKEY_keygen(ctx.get(), &raw) <= 0) {
        throw std::runtime_error(opensslError("RSA key generation failed"));
    }
    Pkey key(raw);  // exponent 65537 is OpenSSL's default

    unsigned char* der = nullptr;
    int length = i2d_PUBKEY(key.get(), &der);
    if (length <= 0) throw std::runtime_error(opensslError("Cannot encode the public key"));
    std::string publicPem = pem("PUBLIC KEY", der, length);
    OPENSSL_free(der);

    std::unique_ptr<PKCS8_PRIV_KEY_INFO, P8Deleter> info(EVP_PKEY2PKCS8(key.get()));
    der = nullptr;
    length = info ? i2d_PKCS8_PRIV_KEY_INFO(info.get(), &der) : -1;
    if (length <= 0) throw std::runtime_error(opensslError("Cannot encode the private key"));
    std::string privatePem = pem("RSA PRIVATE KEY", der, length);
    OPENSSL_cleanse(der, static_cast<std::size_t>(length));
    OPENSSL_free(der);

    delete _pair;
    _pair = new Pair{std::move(key)};
    _publicKey = std::move(publicPem);
    _privateKey = std::move(privatePem);
}

std::string KeyCustomGenerator::pemBody(const std::string& pemText) {
    const auto lines = splitLines(trim(pemText));
    std::string body;
    std::size_t i = 0;
    while (i < lines.size() && lines[i].rfind("-----", 0) == 0) ++i;
    for (; i < lines.size() && lines[i].rfind("-----", 0) != 0; ++i) body += lines[i];
    return strictBase64(body, "The private key").toStdString();
}

std::string KeyCustomGenerator::decryptMessage(const std::string& encrypted, const std::string& storedPrivateKey) const {
    const Pkey key = readPrivateKey(_privateKey ? *_privateKey : storedPrivateKey);
    const QByteArray cipher = strictBase64(trim(encrypted), "The credential");
    const int block = EVP_PKEY_get_size(key.get());
    if (block <= 0 || cipher.isEmpty() || cipher.size() % block != 0) {
        throw KeyDecryptionError("The credential is not a whole number of RSA blocks");
    }
    Ctx ctx(EVP_PKEY_CTX_new(key.get(), nullptr));
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0) {
        throw KeyDecryptionError(opensslError("Cannot prepare RSA decryption"));
    }
    // Newer OpenSSL answers a bad padding with random bytes instead of an error; a wrong
    // credential must fail here. Older versions do not know the setting and fail anyway.
    EVP_PKEY_CTX_ctrl_str(ctx.get(), "rsa_pkcs1_implicit_rejection", "0");
    ERR_clear_error();

    std::string plain;
    std::vector<unsigned char> out(static_cast<std::size_t>(block));
    for (qsizetype offset = 0; offset < cipher.size(); offset += block) {
        std::size_t outLength = out.size();
        if (EVP_PKEY_decrypt(ctx.get(), out.data(), &outLength,
                             reinterpret_cast<const unsigned char*>(cipher.constData() + offset),
                             static_cast<std::size_t>(block)) <= 0) {
            throw KeyDecryptionError(opensslError("An RSA block does not decrypt"));
        }
        plain.append(reinterpret_cast<const char*>(out.data()), outLength);
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(QByteArray::fromStdString(plain));
    if (decoder.hasError()) throw KeyDecryptionError("The credential is not UTF-8 text");
    return text.toStdString();
}

}  // namespace brelo
