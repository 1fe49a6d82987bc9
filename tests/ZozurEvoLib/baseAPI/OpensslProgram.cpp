/*
 * Runs the openssl command line on files in a temporary directory and hands the result back as
 * bytes. Both public functions follow the same path: write the inputs, turn the DER certificate
 * into PEM, run the command, read its output file. The first step that fails ends the call with an
 * empty optional, and the directory goes away with its QTemporaryDir object.
 */
#include "tests/ZozurEvoLib/baseAPI/OpensslProgram.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <iostream>

namespace {

// Leaving the function closes the file, so the bytes are on disk before openssl opens it. A short
// write counts as failure.
bool write(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    QFile f(dir.filePath(QString::fromLatin1(name)));
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// An empty file gives an empty array, which stays distinct from the nullopt of a file that can't
// be opened.
std::optional<QByteArray> read(const QTemporaryDir& dir, const char* name)
{
    QFile f(dir.filePath(QString::fromLatin1(name)));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

bool run(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    // The order matters: the exit status and code mean something only once the process has
    // finished. A program that can't be started or runs past 30 seconds fails at the first test.
    const bool ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok)
        std::cerr << "openssl " << args.join(' ').toStdString() << ":\n" << p.readAllStandardError().toStdString();
    return ok;
}

// PEM certificates are what every openssl command reads.
bool writePem(const QTemporaryDir& dir, const char* der, const char* pem, const QByteArray& bytes)
{
    return write(dir, der, bytes)
           && run({"x509", "-inform", "DER", "-in", dir.filePath(QString::fromLatin1(der)), "-out",
                   dir.filePath(QString::fromLatin1(pem))});
}

}  // namespace

std::optional<QByteArray> OpensslProgram::smimeSign(const QByteArray& certDer, const QByteArray& keyPem,
                                                    const QByteArray& message)
{
    QTemporaryDir dir;
    if (!dir.isValid() || !writePem(dir, "cert.der", "cert.pem", certDer) || !write(dir, "key.pem", keyPem)
        || !write(dir, "msg.bin", message))
        return std::nullopt;
    // Because of -binary the message is signed byte for byte, without line-end conversion, and
    // -nodetach keeps it inside the output.
    if (!run({"smime", "-sign", "-md", "sha1", "-noattr", "-nodetach", "-binary", "-outform", "DER", "-signer",
              dir.filePath("cert.pem"), "-inkey", dir.filePath("key.pem"), "-in", dir.filePath("msg.bin"), "-out",
              dir.filePath("out.der")}))
        return std::nullopt;
    return read(dir, "out.der");
}

std::optional<QByteArray> OpensslProgram::cmsVerify(const QByteArray& signedDataDer, const QByteArray& caDer)
{
    QTemporaryDir dir;
    if (!dir.isValid() || !writePem(dir, "ca.der", "ca.pem", caDer) || !write(dir, "p7.der", signedDataDer))
        return std::nullopt;
    // The test certificates carry no purpose; only the chain and the signature are judged.
    if (!run({"cms", "-verify", "-inform", "DER", "-in", dir.filePath("p7.der"), "-CAfile", dir.filePath("ca.pem"),
              "-purpose", "any", "-out", dir.filePath("content.bin")}))
        return std::nullopt;
    // Reached only after exit code 0, so content is returned only when openssl has accepted both
    // the signature and the chain.
    return read(dir, "content.bin");
}
