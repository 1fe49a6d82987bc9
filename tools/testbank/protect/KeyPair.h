#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace testbank::protect {

// The bank server's RSA key pair and its self-signed certificate, made when
// the tests or the demo start; nothing secret is kept on disk but the
// certificate the client is pointed at.
class KeyPair {
public:
    static std::optional<KeyPair> generate(int bits = 2048, const std::string& commonName = "testbank");

    // The DER certificate carrying the public key.
    const std::string& certificateDer() const { return certificate_; }
    bool writeCertificate(const std::string& path) const;
    // Modulus length in bytes.
    size_t blockSize() const;

    // PKCS #1 v1.5 decryption of one block; none when the padding check fails.
    std::optional<std::string> decryptBlock(std::string_view block) const;
    // Several blocks one after another, each deciphered, the results joined.
    std::optional<std::string> decryptBlocks(std::string_view blocks) const;

    KeyPair(KeyPair&&) noexcept;
    KeyPair& operator=(KeyPair&&) noexcept;
    ~KeyPair();

private:
    struct Key;
    KeyPair(std::unique_ptr<Key> key, std::string certificate);
    std::unique_ptr<Key> key_;
    std::string certificate_;
};

}  // namespace testbank::protect
