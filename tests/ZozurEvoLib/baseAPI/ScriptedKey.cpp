/*
 * Plays the transport in tests: each transmission is sorted into handshake, session-key fetch or
 * enciphered command, counted, and answered with a forced result or with bytes. Commands are
 * deciphered through channel_, logged in plain, passed to the test's script, and the reply is
 * enciphered again. The key-fetch branch opens the session on the same channel_ that later
 * commands use, so the fetch comes before them.
 */
#include "tests/ZozurEvoLib/baseAPI/ScriptedKey.h"

#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransportCode.h"
#include "tests/tools/keysim/TestKeys.h"
#include "kit/test/ManualClockScope.h"

#include <cstring>

ScriptedKey::ScriptedKey(kit::test::ManualClockScope& clock)
    : identification(keysim::SecureChannel::identificationAnswer(keysim::test::kModelIdentity)), clock_(clock)
{
}

bool ScriptedKey::isNeedGetSessionKey()
{
    // Reading the flag also clears it, so one setting of needKey asks for one negotiation.
    const bool n = needKey;
    needKey = false;
    return n;
}

std::uint32_t ScriptedKey::es_transmit(const std::uint8_t* send, std::uint32_t sendLen, std::uint8_t* recv,
                                       std::uint32_t* recvLen, int timeoutMs, bool isHandshake, bool isMulApdu,
                                       std::uint8_t, bool)
{
    const QByteArray bytes(reinterpret_cast<const char*>(send), static_cast<qsizetype>(sendLen));
    QByteArray answer;
    if (isHandshake) {
        ++handshakes;
        // Counted before the forced result is checked, so failed attempts show in the counter too;
        // recv and *recvLen stay untouched.
        if (handshakeResult)
            return handshakeResult;
        answer = identification;
    } else if (bytes == QByteArray::fromHex("0047474B80")) {
        ++sessionKeyRequests;
        if (sessionKeyResult)
            return sessionKeyResult;
        // A session that cannot be opened becomes an empty answer with result 0, not a transport
        // error.
        answer = channel_.openSession(keysim::test::makerKey(), QByteArray::fromHex("0123456789ABCDEF")).value_or(QByteArray());
    } else {
        ++enciphered;
        timeouts << timeoutMs;
        if (commandResult)
            return commandResult;
        const auto plain = channel_.decipher(bytes);
        // By now the command is in enciphered and timeouts but not in plainCommands, so those
        // counts can differ.
        if (!plain)
            return 1;
        plainCommands << *plain;
        const QByteArray reply = respond ? respond(*plain, isMulApdu) : QByteArray::fromHex("9000");
        // rawReply bypasses encipher(): its bytes are chained under the session key exactly as
        // given, which lets a test deliver broken padding.
        if (rawReply) {
            QByteArray padded = rawReply(reply);
            answer = keysim::SecureChannel::chain(channel_.sessionKey(), padded, true);
        } else {
            answer = channel_.encipher(reply);
        }
    }
    // Checked before the copy so that recv is not overrun; on refusal *recvLen keeps the caller's
    // capacity.
    if (*recvLen < static_cast<std::uint32_t>(answer.size()))
        return QWVValue(QWVTransportCode::BadArguments);
    std::memcpy(recv, answer.constData(), static_cast<std::size_t>(answer.size()));
    *recvLen = static_cast<std::uint32_t>(answer.size());
    return 0;
}
