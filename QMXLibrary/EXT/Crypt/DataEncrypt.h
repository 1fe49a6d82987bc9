#pragma once

#include <QString>

#include <optional>

// Single calls of `Des`: DES with the built-in DES value as key (and IV), or
// with a given key; AES-128 with a given key.
class DataEncrypt {
public:
    static std::optional<QString> Encrypt(const QString& text);
    static std::optional<QString> Decrypt(const QString& text);
    static std::optional<QString> Encrypt(const QString& text, const QString& key);
    static std::optional<QString> Decrypt(const QString& text, const QString& key);
    static std::optional<QString> encryptString(const QString& text, const QString& key);
    static std::optional<QString> decryptString(const QString& text, const QString& key);
};
