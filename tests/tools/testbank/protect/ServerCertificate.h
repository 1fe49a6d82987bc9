#pragma once

#include "tools/testbank/protect/KeyPair.h"

#include "kit/core/Settings.h"
#include "kit/test/SettingsScope.h"

#include <QTemporaryDir>

#include <map>
#include <stdexcept>

// The bank server's key pair for a test: made once per process and size,
// its certificate written to a temporary folder, the client's certificate
// setting pointed at it until the scope ends.
class ServerCertificate {
public:
    explicit ServerCertificate(int bits = 2048) : keys_(shared(bits))
    {
        path_ = dir_.filePath(QStringLiteral("serverrsa.cer"));
        keys_.writeCertificate(path_.toStdString());
        kit::core::Settings::shared().set(QStringLiteral("crypto.serverCertificate"), path_);
    }

    const testbank::protect::KeyPair& keys() const { return keys_; }
    const QString& path() const { return path_; }

    static testbank::protect::KeyPair& shared(int bits)
    {
        static std::map<int, testbank::protect::KeyPair> pairs;
        auto it = pairs.find(bits);
        if (it == pairs.end()) {
            auto made = testbank::protect::KeyPair::generate(bits);
            if (!made)
                throw std::runtime_error("no RSA key pair");
            it = pairs.emplace(bits, std::move(*made)).first;
        }
        return it->second;
    }

private:
    kit::test::SettingsScope settings_;
    QTemporaryDir dir_;
    testbank::protect::KeyPair& keys_;
    QString path_;
};
