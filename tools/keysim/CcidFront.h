#pragma once

#include "tools/keysim/KeySim.h"

#include <QByteArray>

#include <deque>
#include <vector>

namespace keysim {

// What a scripted fault does to the next answer of the Bluetooth front.
enum class CcidFault {
    None,
    Drop,           // the command runs, no answer
    MoreTime,       // a waiting frame (status 80) first, the answer later
    StaleSequence,  // a copy with the previous sequence number first
    LowBattery,     // battery byte 0
    BadCheck,       // the check byte is wrong
    Failed,         // status 40, the command does not run
    Split,          // the answer arrives in two bursts
};

struct CcidFrontConfig {
    int frameData = 512;            // answer data per frame; longer answers are chained
    double moreTimeSeconds = 1.5;   // between a waiting frame and the answer
    double splitSeconds = 0.1;      // between the two bursts of a split answer
    qsizetype maxRequest = 8192;    // a longer frame is refused and the input dropped
};

// The key's Bluetooth side: CCID-shaped frames from the phone's byte stream
// in, answer frames out. APDU blocks carry the packet layer's bodies (byte M
// 1 for a batch); a get of parameter 2 answers the identification. Answers
// longer than a frame go in a chain (state 1 first, 3 middle, 2 last), each
// further frame sent for a next-frame request. Not thread-safe: one stream.
class CcidFront {
public:
    struct Burst {
        QByteArray bytes;
        double delaySeconds = 0;
    };

    explicit CcidFront(KeySim& sim, CcidFrontConfig config = {});

    // Bytes as they came (any split); the answers to every whole frame.
    std::vector<Burst> receive(const QByteArray& bytes);
    void injectFault(CcidFault fault, int times = 1);

    // The last parameters the phone set (system, Bluetooth).
    const QByteArray& systemParameter() const { return systemParameter_; }
    const QByteArray& bluetoothParameter() const { return bluetoothParameter_; }

    static QByteArray apduFrame(quint8 seq, quint8 chain, const QByteArray& data, quint8 battery = 1);
    static QByteArray parameterFrame(quint8 seq, const QByteArray& data, quint8 battery = 1);
    static QByteArray statusFrame(quint8 seq, quint8 status);

private:
    std::vector<Burst> handle(const QByteArray& frame);
    std::vector<Burst> withFault(CcidFault fault, QByteArray frame, quint8 seq);
    CcidFault nextFault();

    KeySim& sim_;
    CcidFrontConfig config_;
    QByteArray input_;
    std::deque<QByteArray> chain_;  // data of the further frames of the last answer
    std::deque<CcidFault> faults_;
    QByteArray systemParameter_;
    QByteArray bluetoothParameter_;
};

}  // namespace keysim
