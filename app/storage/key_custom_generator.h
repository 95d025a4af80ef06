#pragma once

// The device's RSA key pair. The back office encrypts each staff member's credentials with
// the device's public key; sign-in decrypts them with the private key.

#include <optional>
#include <stdexcept>
#include <string>

namespace brelo {

// A credential or key that does not read or decrypt.
class KeyDecryptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class KeyCustomGenerator {
public:
    static constexpr int kModulusBits = 1024;  // what the back office encrypts for

    KeyCustomGenerator();
    ~KeyCustomGenerator();
    KeyCustomGenerator(const KeyCustomGenerator&) = delete;
    KeyCustomGenerator& operator=(const KeyCustomGenerator&) = delete;

    // Generates a new pair (RSA, 1024-bit modulus, exponent 65537) and its PEM texts,
    // replacing the pair held before.
    void init();
    bool isGenerated() const { return _publicKey.has_value(); }

    // X.509 SubjectPublicKeyInfo between "PUBLIC KEY" markers.
    const std::optional<std::string>& publicKey() const { return _publicKey; }
    // PKCS #8 PrivateKeyInfo between "RSA PRIVATE KEY" markers, the form the back office and
    // the stored device record use.
    const std::optional<std::string>& privateKey() const { return _privateKey; }

    // Decrypts a base64 credential (PKCS #1 v1.5 blocks of the modulus size) with the pair
    // generated in this process, or else with `storedPrivateKey`. Throws KeyDecryptionError.
    std::string decryptMessage(const std::string& encrypted, const std::string& storedPrivateKey) const;

    // The DER body of a private key PEM: trimmed, split at CR LF, CR or LF, leading marker
    // lines skipped, lines up to the next marker joined and base64-decoded.
    static std::string pemBody(const std::string& pem);

private:
    struct Pair;
    Pair* _pair = nullptr;
    std::optional<std::string> _publicKey;
    std::optional<std::string> _privateKey;
};

}  // namespace brelo
