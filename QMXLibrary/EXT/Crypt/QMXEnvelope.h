#pragma once

#include <QString>

#include <optional>

// The hybrid request envelope: digest 0x1D Base64(AES-128-CBC text) 0x1D
// Base64(RSA of the 16-character random key). `QMXUtil` forwards its
// class-level operations of the same names here.
class QMXEnvelope {
public:
    static constexpr char16_t kSeparator = 0x1D;
    static constexpr int kKeyLength = 16;

    // None when the random source, the AES step or the RSA step fails:
    // an envelope without its key is never handed out to be sent.
    static std::optional<QString> getFinalStringWithString(const QString& text);

    // Base64 of the RSA-enciphered UTF-8 bytes under the configured server
    // certificate, with up to four retries; none without a key, after five
    // failures, or for the empty text.
    static std::optional<QString> rsaEncryptString(const QString& text);

    // Random texts over "0"-"9", "a"-"z", "A"-"Z", "_", each character uniform.
    static std::optional<QString> getStringWithLength(unsigned count);
    static std::optional<QString> getAnCharacter();
};
