#pragma once

// Frames of the Bluetooth key, shaped like the smart-card reader protocol:
//   request: type, length (LE32, the bytes after the 10-byte header with the
//            check byte), 0, seq, three type bytes, payload, XOR check
//   answer:  type, length, battery, seq, status, -, chain, [-], data, check

#include "ZozurEvoLib/QWVTransmission/Transmission/Bluetooth/QWVCcidCode.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class CCIDHelper {
public:
    struct Error {
        QWVCcidCode code = QWVCcidCode::Ok;
        QString domain;  // the parser's text
    };

    static constexpr std::uint8_t kStatusMoreTime = 0x80;
    static constexpr std::uint8_t kStatusFailed = 0x40;
    static constexpr int kHeaderSize = 10;

    static QByteArray CCID_send_block_command(const QByteArray& apdu, std::uint8_t isMultiAPDU);
    static QByteArray CCID_set_key_command(const QByteArray& param);
    static QByteArray CCID_set_bt_command(const QByteArray& param);
    // param's first byte is the parameter type; empty param gives no frame.
    static QByteArray CCID_get_bt_command(const QByteArray& param);
    static QByteArray CCID_get_next_frame_data();
    static QByteArray CCID_set_next_frame_data(const QByteArray& data, bool isFirst, bool isLast,
                                               std::uint8_t isMultiApdu);

    // The answer's data, or nothing with *error set (a chained APDU answer
    // gives its data and NextFrame). A parameter answer's data is without
    // the check byte.
    static std::optional<QByteArray> CCID_recv_apdu_command(const QByteArray& recv, Error* error);
    static std::optional<QByteArray> CCID_recv_bt_command(const QByteArray& recv, Error* error);

    static void makeError(Error* error, const QString& domain, QWVCcidCode code);

    static std::uint8_t xorCheck(const QByteArray& bytes, qsizetype count);
    // The length field of a frame of at least five bytes.
    static std::uint32_t lengthField(const QByteArray& frame);

    // The number of the last frame built.
    static std::uint8_t sequenceNumber();
    static void setSequenceNumber(std::uint8_t n);

private:
    static QByteArray frame(std::uint8_t type, std::uint8_t b7, std::uint8_t b8, std::uint8_t b9,
                            const QByteArray& payload);
    static std::optional<QByteArray> parse(const QByteArray& recv, bool apdu, Error* error);
};
