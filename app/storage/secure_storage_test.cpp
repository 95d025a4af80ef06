#include "app/storage/key_custom_generator.h"
#include "app/storage/secure_storage_repository.h"

#include "app/utils/spawn.h"
#include "testing/temp_dir.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <gtest/gtest.h>

#include <regex>

namespace brelo {
namespace {

template <typename T>
T await(QCoro::Task<T> task) {
    std::optional<T> result;
    std::exception_ptr error;
    spawn([&]() -> QCoro::Task<void> {
        try {
            result = co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
    });
    if (error) std::rethrow_exception(error);
    return *result;
}

void await(QCoro::Task<void> task) {
    std::exception_ptr error;
    bool done = false;
    spawn([&]() -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    });
    if (error) std::rethrow_exception(error);
    ASSERT_TRUE(done);
}

TEST(SecureStorage, AbsentKeysAreNotReadAndDeleteAllEmptiesTheStore) {
    platform::FakeSecretStore store;
    SecureStorageRepository repository(store);
    EXPECT_EQ(await(repository.getDataFromLocal("device")), std::nullopt);
    EXPECT_EQ(store.reads, 0);
    await(repository.storeDataInLocal("one", "device"));
    await(repository.storeDataInLocal("two", "device"));
    await(repository.storeDataInLocal("10.0.0.4", "last_ip"));
    EXPECT_EQ(await(repository.getDataFromLocal("device")), "two");
    await(repository.deleteAll());
    EXPECT_EQ(await(repository.getDataFromLocal("device")), std::nullopt);
    EXPECT_EQ(await(repository.getDataFromLocal("last_ip")), std::nullopt);
}

TEST(SecureStorage, FailuresPassOnToTheCaller) {
    platform::FakeSecretStore store;
    store.failAll = true;
    SecureStorageRepository repository(store);
    EXPECT_THROW(await(repository.getDataFromLocal("device")), platform::SecretStoreError);
    EXPECT_THROW(await(repository.storeDataInLocal("v", "k")), platform::SecretStoreError);
}

TEST(SecureStorage, OwnerOnlyFileSurvivesRestartsAndIsPrivate) {
    testing::TempDir dir;
    const QString folder = dir.filePath("support");
    {
        auto store = platform::makeSecretStore(folder);
        SecureStorageRepository repository(*store);
        await(repository.storeDataInLocal("{\"id\":7}", "device_record"));
    }
    auto store = platform::makeSecretStore(folder);
    SecureStorageRepository repository(*store);
    EXPECT_EQ(await(repository.getDataFromLocal("device_record")), "{\"id\":7}");
    const QString file = folder + "/secure_storage.json";
    EXPECT_EQ(QFileInfo(file).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    EXPECT_FALSE(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup));

    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{torn");
    damaged.close();
    EXPECT_THROW(await(repository.getDataFromLocal("device_record")), platform::SecretStoreError);
}

// Encrypts like the back office: PKCS #1 v1.5 with the public key, in chunks that fit one
// 128-byte block each, blocks concatenated and base64-encoded.
std::string encryptForDevice(const std::string& publicPem, const std::string& text) {
    BIO* bio = BIO_new_mem_buf(publicPem.data(), static_cast<int>(publicPem.size()));
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    EXPECT_NE(key, nullptr);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
    EVP_PKEY_encrypt_init(ctx);
    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
    std::string cipher;
    const std::size_t chunk = 128 - 11;
    for (std::size_t offset = 0; offset < text.size(); offset += chunk) {
        const std::string part = text.substr(offset, chunk);
        unsigned char out[128];
        std::size_t length = sizeof out;
        EXPECT_EQ(EVP_PKEY_encrypt(ctx, out, &length, reinterpret_cast<const unsigned char*>(part.data()), part.size()), 1);
        cipher.append(reinterpret_cast<const char*>(out), length);
    }
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(key);
    return QByteArray::fromStdString(cipher).toBase64().toStdString();
}

class KeyCustomGeneratorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        generator = new KeyCustomGenerator();
        generator->init();
    }
    static void TearDownTestSuite() { delete generator; }
    static KeyCustomGenerator* generator;
};
KeyCustomGenerator* KeyCustomGeneratorTest::generator = nullptr;

TEST_F(KeyCustomGeneratorTest, GeneratedOnlyAfterInit) {
    KeyCustomGenerator fresh;
    EXPECT_FALSE(fresh.isGenerated());
    EXPECT_TRUE(generator->isGenerated());
}

TEST_F(KeyCustomGeneratorTest, PemLayout) {
    const std::string& pub = *generator->publicKey();
    const std::string& priv = *generator->privateKey();
    EXPECT_EQ(pub.rfind("-----BEGIN PUBLIC KEY-----\n", 0), 0u);
    EXPECT_TRUE(pub.ends_with("\n-----END PUBLIC KEY-----"));
    EXPECT_EQ(priv.rfind("-----BEGIN RSA PRIVATE KEY-----\n", 0), 0u);
    EXPECT_TRUE(priv.ends_with("\n-----END RSA PRIVATE KEY-----"));
    const std::regex bodyLine("^[A-Za-z0-9+/=]{1,64}$");
    std::size_t start = priv.find('\n') + 1;
    int full = 0;
    while (true) {
        const std::size_t end = priv.find('\n', start);
        if (end == std::string::npos) break;
        const std::string line = priv.substr(start, end - start);
        EXPECT_TRUE(std::regex_match(line, bodyLine)) << line;
        full += line.size() == 64;
        start = end + 1;
    }
    EXPECT_GT(full, 5);
    // The body is PKCS #8 (it starts with the PrivateKeyInfo's version and rsaEncryption).
    const std::string der = KeyCustomGenerator::pemBody(priv);
    EXPECT_NE(der.find(std::string("\x06\x09\x2a\x86\x48\x86\xf7\x0d\x01\x01\x01", 11)), std::string::npos);
}

TEST_F(KeyCustomGeneratorTest, RoundTripOverSeveralBlocks) {
    for (const std::string& text : {std::string("1234"), std::string(300, 'x') + "é€✓", std::string(117, 'a')}) {
        const std::string encrypted = encryptForDevice(*generator->publicKey(), text);
        EXPECT_EQ(generator->decryptMessage(encrypted, ""), text);
    }
}

TEST_F(KeyCustomGeneratorTest, StoredKeyWithCrlfLineEndsReads) {
    std::string crlf;
    for (const char c : *generator->privateKey()) {
        if (c == '\n') crlf += "\r\n";
        else crlf += c;
    }
    crlf = "  \r\n" + crlf + "\r\n";
    KeyCustomGenerator restarted;  // no pair of its own: uses the stored key
    const std::string encrypted = encryptForDevice(*generator->publicKey(), std::string(200, '7'));
    EXPECT_EQ(restarted.decryptMessage(encrypted, crlf), std::string(200, '7'));
}

TEST_F(KeyCustomGeneratorTest, BadInputsRaise) {
    KeyCustomGenerator other;
    other.init();
    const std::string forOther = encryptForDevice(*other.publicKey(), "4321");
    KeyCustomGenerator restarted;
    const std::string key = *generator->privateKey();
    EXPECT_THROW(restarted.decryptMessage("not base64!!", key), KeyDecryptionError);
    EXPECT_THROW(restarted.decryptMessage(forOther, key), KeyDecryptionError);  // wrong key: padding fails
    EXPECT_THROW(restarted.decryptMessage(QByteArray(100, 'a').toBase64().toStdString(), key), KeyDecryptionError);
    EXPECT_THROW(restarted.decryptMessage(forOther, "-----BEGIN RSA PRIVATE KEY-----\nAAAA\n-----END RSA PRIVATE KEY-----"),
                 KeyDecryptionError);
    EXPECT_THROW(restarted.decryptMessage(forOther, ""), KeyDecryptionError);
}

}  // namespace
}  // namespace brelo
