#pragma once

#include "tools/keysim/RsaKey.h"

#include <QByteArray>

#include <deque>
#include <vector>

namespace keysim {

// The user's answer on the key's button, as a test scripts it.
struct Decision {
    enum class Kind { Confirm, Cancel, TimeOut, Status };
    Kind kind = Kind::Confirm;
    // Polls answered "not decided yet" (69 85) before the decision is given.
    int afterPolls = 0;
    // Kind::Status only: the status the key reports through the poll.
    quint16 status = 0;
};

// A key pair of the key: its number n gives the card reference n + 2.
struct KeyPair {
    int number = 0;
    RsaKey key;
};

// Everything that makes one simulated key what it is.
struct CardConfig {
    QByteArray identity;       // 12 bytes, bytes 16..27 of the device information
    QByteArray modelIdentity;  // 8 bytes, also bytes 0..7 of the device information
    quint8 battery = 0x64;     // 0: too low
    QByteArray pin;            // the PIN's bytes
    int maxTries = 6;
    int triesLeft = 6;
    quint8 orientation = 0;  // 0 normal, 1 reversed
    bool refuseOrientation = false;
    RsaKey pinKey;            // PIN-encryption key (1024 bits)
    QByteArray certificate;   // DER of the user's certificate
    std::vector<KeyPair> keyPairs;
    quint16 tokenVersion = 1;
    quint32 tokenFlags = 0;   // the word at byte 74 of the token information
    int firstDirectoryEntry = 0;  // directory slot of the certificate area
    // Further record areas as they stand (two header bytes, then records), put
    // after the standard ones: odd layouts for the phone's reader.
    std::vector<QByteArray> extraAreas;
    // VERIFY and CHANGE answer 90 01 and wait for the button, like the signature.
    bool confirmPin = false;
    // Decisions taken in turn, one per wait; when empty the user confirms at once.
    std::deque<Decision> decisions;
    bool refusePinChange = false;  // CHANGE answers 6F 87
    bool refuseWriteBack = false;  // UPDATE answers 6F 87
    // A single command whose one-byte Le differs from its answer's length gets 6C xx.
    bool strictLe = false;
    // A signing message longer than this is refused with 6A 84.
    int maxMessage = 16384;
};

}  // namespace keysim
