/*
 * Plays the chip of a signing key: each command is parsed, dispatched on its instruction byte and
 * answered with data and a two-byte status word. The PIN commands need a challenge fetched first,
 * and each one uses it up. To sign, the caller chooses a key, sends the message in one or more
 * pieces, asks for the signature, polls until the scripted button decision arrives and then
 * fetches the result. Session state lives in the members that reset clears, while the PIN, its try
 * counter and the display setting live in the config and outlast a reset.
 */
#include "tools/keysim/Card.h"

#include "tools/keysim/Trace.h"

#include <openssl/rand.h>

#include <QString>

namespace keysim {

namespace {

constexpr int kSettingsSize = 114;
constexpr int kDirectoryEntries = 60;
// 114 + 60 * 4 = 354 bytes: the settings, then the directory, whose entries each hold a 16-bit
// offset and a 16-bit length into the key data, low byte first.
constexpr int kTokenInfoSize = kSettingsSize + kDirectoryEntries * 4;
constexpr quint32 kCertificateTag = 0x11;
constexpr quint32 kKeyPairTag = 0x80455054;

// The status word follows the data, high byte first: data 64 with status 9000 goes out as 64 90
// 00.
QByteArray sw(quint16 status, const QByteArray& data = {})
{
    QByteArray out = data;
    out.append(static_cast<char>(status >> 8));
    out.append(static_cast<char>(status & 0xFF));
    return out;
}

// Overwrites two bytes in place, so the array must already reach at + 1; 0x0102 is stored as 02
// 01.
void putLe16(QByteArray& b, int at, quint16 v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

void appendLe32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Tag and length take four bytes each, low byte first, so a one-byte value makes a nine-byte
// record.
void appendRecord(QByteArray& area, quint32 tag, const QByteArray& value)
{
    appendLe32(area, tag);
    appendLe32(area, static_cast<quint32>(value.size()));
    area.append(value);
}

QByteArray reversed(QByteArray b)
{
    std::reverse(b.begin(), b.end());
    return b;
}

// An empty result means the random generator failed; callers must test for it.
QByteArray randomBytes(int n)
{
    QByteArray out(n, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), n) != 1)
        return {};
    return out;
}

// The transaction text the key shows: the <show> element of a login or page
// message when there is one, else the message itself.
QString showText(const QByteArray& message)
{
    const QString text = QString::fromUtf8(message);
    const int open = text.indexOf(QStringLiteral("<show>"));
    const int close = text.indexOf(QStringLiteral("</show>"));
    // Without a closing tag after the opening one the whole message is shown. For <show>Hi</show>,
    // open is 0 and close is 8, so mid(6, 2) gives Hi.
    if (open >= 0 && close > open)
        return text.mid(open + 6, close - open - 6);
    return text;
}

}  // namespace

Card::Card(CardConfig config, Trace* trace) : config_(std::move(config)), trace_(trace)
{
    buildFiles();
}

// The exponent's length takes one byte, the modulus's length two bytes, high byte first, although
// the numbers themselves are reversed. A 3-byte exponent and a 128-byte modulus give 1 + 1 + 3 + 2
// + 2 + 128 = 137 bytes.
QByteArray Card::publicKeyBlob(const RsaKey& key)
{
    const QByteArray e = key.exponent();
    const QByteArray n = key.modulus();
    QByteArray blob;
    blob.append('\0');
    blob.append(static_cast<char>(e.size()));
    blob.append(reversed(e));
    blob.append(QByteArray(2, '\0'));
    blob.append(static_cast<char>((n.size() >> 8) & 0xFF));
    blob.append(static_cast<char>(n.size() & 0xFF));
    blob.append(reversed(n));
    return blob;
}

// Packs the areas back to back into the key data and enters each one in the directory. It runs
// only from the constructor, so a certificate or key pair changed later through config() does not
// reach the files, and bytes written by update survive a reset.
void Card::buildFiles()
{
    tokenInfo_ = QByteArray(kTokenInfoSize, '\0');
    const quint32 flags = config_.tokenFlags;
    // Low byte first at bytes 74 to 77; update reads the word back in the same order.
    for (int i = 0; i < 4; ++i)
        tokenInfo_[74 + i] = static_cast<char>((flags >> (8 * i)) & 0xFF);

    keyData_.clear();
    // Kept within 0 to 59 so that the first entry always lies inside the directory; the slots
    // before it stay zero.
    int slot = std::clamp(config_.firstDirectoryEntry, 0, kDirectoryEntries - 1);
    // The offset is the key data's size before the append, so the entry must be written first.
    // With slot 3 the entry goes to byte 114 + 3 * 4 = 126. Once the directory is full, further
    // areas are left out.
    auto addArea = [&](const QByteArray& area) {
        if (slot >= kDirectoryEntries)
            return;
        const int at = kSettingsSize + slot * 4;
        putLe16(tokenInfo_, at, static_cast<quint16>(keyData_.size()));
        putLe16(tokenInfo_, at + 2, static_cast<quint16>(area.size()));
        keyData_.append(area);
        ++slot;
    };
    if (!config_.certificate.isEmpty()) {
        QByteArray area(2, '\0');
        appendRecord(area, 0, QByteArray::fromHex("01000000"));
        appendRecord(area, 0x10, QByteArrayLiteral("signing certificate"));  // passed over by readers
        appendRecord(area, kCertificateTag, config_.certificate);
        addArea(area);
    }
    for (const KeyPair& pair : config_.keyPairs) {
        QByteArray area(2, '\0');
        appendRecord(area, 0, QByteArray::fromHex("02000000"));
        appendRecord(area, kKeyPairTag, QByteArray(1, static_cast<char>(pair.number)));
        addArea(area);
    }
    // Directory offsets and lengths have 16 bits, so an extra area that would take the key data
    // past 0xFFFF is skipped; a smaller one after it may still fit.
    for (const QByteArray& area : config_.extraAreas)
        if (keyData_.size() + area.size() <= 0xFFFF)
            addArea(area);
}

// A pending button wait is dropped here without taking effect: a held new PIN or signature is
// simply forgotten. The scripted decisions are not touched, so the one meant for that wait serves
// the next.
void Card::reset()
{
    current_ = File::None;
    verified_ = false;
    challenge_.clear();
    prepared_ = false;
    keyReference_ = -1;
    message_.clear();
    messageOpen_ = false;
    signature_.clear();
    wait_ = Wait::None;
    polls_ = 0;
    pendingPin_.clear();
}

// Saves the selection around a full reset, so a security field added to reset is covered here too.
void Card::resetSecurity()
{
    const File selected = current_;
    reset();
    current_ = selected;
}

void Card::note(const QString& line)
{
    if (trace_)
        trace_->add(line);
}

// Runs one command and traces it together with its answer. A command that cannot be parsed gets
// 6700 and never reaches dispatch, so it changes no state.
QByteArray Card::process(const QByteArray& bytes, bool single)
{
    const auto apdu = Apdu::parse(bytes);
    if (!apdu) {
        note(QStringLiteral("card: malformed command ") + QString::fromLatin1(bytes.toHex(' ').toUpper()));
        return sw(0x6700);
    }
    note(QStringLiteral("cmd: ") + apdu->text());
    QByteArray response = dispatch(*apdu);
    // Wrong-Le mode: a lone command whose one-byte Le does not match the data
    // it gets is told the right length and nothing else happens.
    const int dataLength = static_cast<int>(response.size()) - 2;
    // The length is only known once the command has been dispatched, so the check comes after it.
    // A battery query with Le 08 yields one data byte and is answered 6C 01. A short Le of 00 was
    // parsed as 256 and is exempt, as are error answers, which carry no data.
    if (single && config_.strictLe && apdu->hasLe && !apdu->extendedLe && apdu->le != 256 && dataLength > 0
        && dataLength < 256 && apdu->le != dataLength && response.endsWith(QByteArray::fromHex("9000"))) {
        // The caller never received this challenge, so it must not serve a later PIN command; the
        // repeated request draws a new one.
        if (apdu->ins == 0x84)
            challenge_.clear();
        response = sw(static_cast<quint16>(0x6C00 | dataLength));
    }
    note(QStringLiteral("rsp: ") + QString::fromLatin1(response.toHex(' ').toUpper()));
    return response;
}

// The class is checked twice: here against the three known values, then in most branches against
// the one that the instruction needs. Class 10 has to pass this first test because message pieces
// use it.
QByteArray Card::dispatch(const Apdu& a)
{
    if (a.cla != 0x00 && a.cla != 0x10 && a.cla != 0x80)
        return sw(0x6E00);
    switch (a.ins) {
    case 0xA4:
        return a.cla == 0x00 ? select(a) : sw(0x6E00);
    case 0xB0:
        return readBinary(a);
    case 0xD6:
        return a.cla == 0x80 ? update(a) : sw(0x6E00);
    case 0xFC:
        return a.cla == 0x80 ? vendor(a) : sw(0x6E00);
    case 0xE6: {
        if (a.cla != 0x80)
            return sw(0x6E00);
        // P1 2F with P2 01 gives the PIN-encryption key, P1 2B the signing key whose reference is
        // in P2. Only public parts go out, and no verified PIN is needed.
        if (a.p1 == 0x2F && a.p2 == 0x01) {
            if (!config_.pinKey.isValid())
                return sw(0x6A88);
            return sw(0x9000, publicKeyBlob(config_.pinKey));
        }
        if (a.p1 == 0x2B) {
            const KeyPair* pair = keyPairByReference(a.p2);
            if (!pair)
                return sw(0x6A88);
            return sw(0x9000, publicKeyBlob(pair->key));
        }
        return sw(0x6A86);
    }
    case 0x84: {
        if (a.cla != 0x00 || a.p1 != 0 || a.p2 != 0)
            return sw(0x6A86);
        return challenge(a);
    }
    case 0x20:
        return a.cla == 0x00 ? verifyOrChange(a, false) : sw(0x6E00);
    case 0x24:
        return a.cla == 0x00 ? verifyOrChange(a, true) : sw(0x6E00);
    case 0x22:
        return a.cla == 0x00 ? securityEnvironment(a) : sw(0x6E00);
    case 0x2A:
        return performSecurityOperation(a);
    case 0x36:
        return a.cla == 0x80 ? poll() : sw(0x6E00);
    case 0x38:
        return a.cla == 0x80 ? fetchSignature() : sw(0x6E00);
    default:
        return sw(0x6D00);
    }
}

// A refused SELECT leaves the earlier selection in force, since current_ changes only in the
// branches of known files.
QByteArray Card::select(const Apdu& a)
{
    if (a.p1 != 0 || a.p2 != 0)
        return sw(0x6A86);
    if (a.data.size() != 2)
        return sw(0x6700);
    const quint16 fid = static_cast<quint16>((static_cast<quint8>(a.data[0]) << 8) | static_cast<quint8>(a.data[1]));
    switch (fid) {
    case 0x2001:
        current_ = File::Device;
        return sw(0x9000);
    case 0xA001: {
        current_ = File::TokenInfo;
        // FCI: 85 02 version, then the size under tag 80 (the reader takes
        // version and size from the last eight bytes).
        QByteArray fci = QByteArray::fromHex("6F08");
        // With version 1 and 354 bytes of token information the answer is 6F 08 85 02 00 01 80 02
        // 01 62, then 90 00.
        fci.append(QByteArray::fromHex("8502"));
        fci.append(static_cast<char>(config_.tokenVersion >> 8));
        fci.append(static_cast<char>(config_.tokenVersion & 0xFF));
        fci.append(QByteArray::fromHex("8002"));
        fci.append(static_cast<char>(tokenInfo_.size() >> 8));
        fci.append(static_cast<char>(tokenInfo_.size() & 0xFF));
        return sw(0x9000, fci);
    }
    case 0xA002:
        current_ = File::KeyData;
        return sw(0x9000);
    default:
        return sw(0x6A82);
    }
}

QByteArray Card::readBinary(const Apdu& a)
{
    // The device file can be selected but has no content here, so reading it is refused just as
    // with nothing selected.
    const QByteArray* file = current_ == File::TokenInfo ? &tokenInfo_ : current_ == File::KeyData ? &keyData_ : nullptr;
    if (!file)
        return sw(0x6986);
    if (!a.hasLe)
        return sw(0x6700);
    const int offset = (a.p1 << 8) | a.p2;
    if (offset >= file->size())
        return sw(0x6B00);
    // A read across the end is shortened, not refused: at offset 256 of the 354-byte file, Le 256
    // returns 98 bytes. Only an offset at or past the end gets 6B00.
    const int n = std::min<int>(a.le, static_cast<int>(file->size()) - offset);
    return sw(0x9000, file->mid(offset, n));
}

QByteArray Card::update(const Apdu& a)
{
    if (current_ != File::TokenInfo)
        return sw(0x6986);
    const int offset = (a.p1 << 8) | a.p2;
    // The write must fit inside the file, so the replacement below never changes its size or moves
    // the directory.
    if (a.data.isEmpty() || offset + a.data.size() > tokenInfo_.size())
        return sw(0x6B00);
    if (config_.refuseWriteBack)
        return sw(0x6F87);
    tokenInfo_.replace(offset, a.data.size(), a.data);
    // Copies the flag word back into the config after a write, so both hold the same value
    // whichever bytes were written.
    quint32 flags = 0;
    for (int i = 0; i < 4; ++i)
        flags |= static_cast<quint32>(static_cast<quint8>(tokenInfo_[74 + i])) << (8 * i);
    config_.tokenFlags = flags;
    return sw(0x9000);
}

// P1 picks the query or setting. A fault in P1 or P2 is answered 6A86, while unexpected data gets
// its own status.
QByteArray Card::vendor(const Apdu& a)
{
    auto fixed = [&](const QByteArray& data) {
        return sw(0x9000, data);
    };
    switch (a.p1) {
    case 0x22:  // battery
        return fixed(QByteArray(1, static_cast<char>(config_.battery)));
    case 0x02: {  // device information
        // Each field is replaced by just as many bytes as it supplies, so the block stays 32 bytes
        // long and a short identity leaves zeros behind it.
        QByteArray info(32, '\0');
        info.replace(0, std::min<int>(8, config_.modelIdentity.size()), config_.modelIdentity.left(8));
        info.replace(16, std::min<int>(12, config_.identity.size()), config_.identity.left(12));
        return fixed(info);
    }
    case 0x04:  // PIN state
        if (a.data != QByteArray::fromHex("110B"))
            return sw(0x6A88);
        // Maximum in the high half, tries left in the low half: 6 and 5 give 65. Each half holds
        // values up to 15.
        return fixed(QByteArray(1, static_cast<char>(((config_.maxTries & 0x0F) << 4) | (config_.triesLeft & 0x0F))));
    case 0x25:  // display orientation
        if (a.p2 == 0x01)
            return fixed(QByteArray(1, static_cast<char>(config_.orientation)));
        // No data sets the normal orientation, a single 01 the reversed one.
        if (a.p2 == 0x00) {
            if (!a.data.isEmpty() && a.data != QByteArray(1, '\x01'))
                return sw(0x6A80);
            if (config_.refuseOrientation)
                return sw(0x6985);
            config_.orientation = a.data.isEmpty() ? 0 : 1;
            note(QStringLiteral("display: %1").arg(config_.orientation ? QStringLiteral("reversed") : QStringLiteral("normal")));
            return sw(0x9000);
        }
        return sw(0x6A86);
    case 0x19:  // signature preparation
        if (a.data != QByteArray(1, '\x04'))
            return sw(0x6A80);
        prepared_ = true;
        // Drops a half-sent message and an unfetched signature; the key chosen by
        // securityEnvironment stays chosen.
        message_.clear();
        messageOpen_ = false;
        signature_.clear();
        return sw(0x9000);
    default:
        return sw(0x6A86);
    }
}

// A new request replaces a challenge that was not used. The eight bytes later unmask the PIN text
// in unwrapPinBlock.
QByteArray Card::challenge(const Apdu&)
{
    challenge_ = randomBytes(8);
    if (challenge_.isEmpty())
        return sw(0x6F00);
    return sw(0x9000, challenge_);
}

// Undoes the RSA step, checks the padding and removes the challenge mask. On failure it returns
// nothing and puts the answer to send in *status, which must therefore point to an array. None of
// these failures costs a PIN try.
std::optional<QByteArray> Card::unwrapPinBlock(const QByteArray& block, QByteArray* status)
{
    if (challenge_.isEmpty()) {
        *status = sw(0x6985);
        return std::nullopt;
    }
    // The challenge serves exactly one VERIFY or CHANGE, whatever its outcome.
    const QByteArray challenge = challenge_;
    challenge_.clear();
    if (!config_.pinKey.isValid() || block.size() != config_.pinKey.sizeBytes()) {
        *status = sw(0x6700);
        return std::nullopt;
    }
    const auto plain = config_.pinKey.privateRaw(block);
    if (!plain) {
        *status = sw(0x6A80);
        return std::nullopt;
    }
    // 00 01 FF .. FF 00 masked-text
    const QByteArray& b = *plain;
    // Twelve bytes is the least that can pass: 00 01, eight FF, the 00 separator and one byte of
    // text.
    if (b.size() < 12 || b[0] != '\0' || b[1] != '\x01') {
        *status = sw(0x6A80);
        return std::nullopt;
    }
    int i = 2;
    while (i < b.size() && static_cast<quint8>(b[i]) == 0xFF)
        ++i;
    // i - 2 is the number of FF bytes, and at least one byte must follow the separator. In a
    // 128-byte block with 8 bytes of text, 117 FF bytes put the separator at 119 and the text at
    // 120.
    if (i - 2 < 8 || i >= b.size() - 1 || b[i] != '\0') {
        *status = sw(0x6A80);
        return std::nullopt;
    }
    QByteArray text = b.mid(i + 1);
    // XOR with the same challenge restores the text. The mask repeats every eight bytes, so the
    // ninth byte uses challenge byte 0 again.
    for (int k = 0; k < text.size(); ++k)
        text[k] = static_cast<char>(text[k] ^ challenge[k % challenge.size()]);
    return text;
}

// Also withdraws an earlier successful verification. With five tries left the status is 63C5; the
// count stops at zero.
QByteArray Card::wrongPin()
{
    if (config_.triesLeft > 0)
        --config_.triesLeft;
    verified_ = false;
    note(QStringLiteral("pin: wrong, %1 tries left").arg(config_.triesLeft));
    return sw(static_cast<quint16>(0x63C0 | (config_.triesLeft & 0x0F)));
}

// Serves both VERIFY and CHANGE, which differ only in the text inside the PIN block. Only a PIN
// that does not match costs a try; a malformed block does not.
QByteArray Card::verifyOrChange(const Apdu& a, bool change)
{
    if (a.p1 != 0x0B || a.p2 != 0x11)
        return sw(0x6A86);
    // Once the tries are used up even the right PIN is refused, and the challenge is spent as
    // well.
    if (config_.triesLeft <= 0) {
        challenge_.clear();
        return sw(0x6983);
    }
    QByteArray status;
    const auto text = unwrapPinBlock(a.data, &status);
    if (!text)
        return status;
    QByteArray offered = *text;
    QByteArray newPin;
    if (change) {
        // old length, old PIN, new length, new PIN
        const int oldLen = offered.isEmpty() ? -1 : static_cast<quint8>(offered[0]);
        // Makes sure the byte with the new length exists before it is read. For old PIN 1234 and
        // new PIN 56789 the text is 04 31 32 33 34 05 35 36 37 38 39.
        if (oldLen <= 0 || 1 + oldLen >= offered.size())
            return sw(0x6A80);
        const int newLen = static_cast<quint8>(offered[1 + oldLen]);
        // The parts must fill the text exactly; in that example 2 + 4 + 5 = 11 bytes.
        if (newLen <= 0 || 2 + oldLen + newLen != offered.size())
            return sw(0x6A80);
        newPin = offered.mid(2 + oldLen, newLen);
        offered = offered.mid(1, oldLen);
    }
    if (offered != config_.pin)
        return wrongPin();
    // Tested after the comparison, so a wrong old PIN still costs a try when changes are refused.
    if (change && config_.refusePinChange)
        return sw(0x6F87);
    // Nothing is applied yet: the try counter, the verified state and the PIN change only in
    // finishWait, after a confirmed poll. For VERIFY the held PIN is empty and unused.
    if (config_.confirmPin) {
        wait_ = change ? Wait::Change : Wait::Verify;
        polls_ = 0;
        pendingPin_ = newPin;
        note(QStringLiteral("button: waiting (%1)").arg(change ? QStringLiteral("change PIN") : QStringLiteral("verify PIN")));
        return sw(0x9001);
    }
    config_.triesLeft = config_.maxTries;
    verified_ = true;
    if (change) {
        config_.pin = newPin;
        note(QStringLiteral("pin: changed"));
    } else {
        note(QStringLiteral("pin: verified"));
    }
    return sw(0x9000);
}

// Key number 1 answers to reference 3. A pair without a valid key counts as absent. The pointer
// leads into the config's vector, so it must not be kept across a change to that vector.
const KeyPair* Card::keyPairByReference(int reference) const
{
    for (const KeyPair& pair : config_.keyPairs)
        if (pair.number + 2 == reference && pair.key.isValid())
            return &pair;
    return nullptr;
}

QByteArray Card::securityEnvironment(const Apdu& a)
{
    if (a.p1 != 0x41 || a.p2 != 0xB6)
        return sw(0x6A86);
    const QByteArray& d = a.data;
    // The data must be 80 01 12 84 02, then the key reference, then one more byte whose value is
    // not examined. So 80 01 12 84 02 03 00 selects key number 1.
    if (d.size() != 7 || d.left(3) != QByteArray::fromHex("800112") || d.mid(3, 2) != QByteArray::fromHex("8402"))
        return sw(0x6A80);
    const int reference = static_cast<quint8>(d[5]);
    if (!keyPairByReference(reference))
        return sw(0x6A88);
    // A new choice of key starts afresh, so no message or signature gathered for the earlier key
    // carries over.
    keyReference_ = reference;
    message_.clear();
    messageOpen_ = false;
    signature_.clear();
    return sw(0x9000);
}

// P1 P2 90 80 collects the message, 9E 00 signs it. A key must have been chosen before either.
QByteArray Card::performSecurityOperation(const Apdu& a)
{
    if (a.p1 == 0x90 && a.p2 == 0x80) {
        if (a.cla != 0x00 && a.cla != 0x10)
            return sw(0x6E00);
        if (keyReference_ < 0)
            return sw(0x6985);
        // The previous message was complete, so this piece begins a new one. Pieces of 100 and 100
        // bytes in class 10 and 50 in class 00 make one message of 250 bytes.
        if (!messageOpen_)
            message_.clear();
        // Going over the limit discards everything gathered so far, not just the piece that was
        // too much.
        if (message_.size() + a.data.size() > config_.maxMessage) {
            message_.clear();
            messageOpen_ = false;
            return sw(0x6A84);
        }
        message_.append(a.data);
        // Class 10: more pieces follow; class 00: the message is whole.
        messageOpen_ = a.cla == 0x10;
        return sw(0x9000);
    }
    if (a.p1 == 0x9E && a.p2 == 0x00) {
        if (a.cla != 0x00)
            return sw(0x6E00);
        const KeyPair* pair = keyPairByReference(keyReference_);
        if (!pair)
            return sw(0x6985);
        // Refusals up to this point and the Le check below leave the message in place, so the
        // caller can verify the PIN and ask again without resending it.
        if (!verified_)
            return sw(0x6982);
        if (a.hasLe && a.le != pair->key.sizeBytes())
            return sw(0x6700);
        const QByteArray message = message_;
        message_.clear();
        messageOpen_ = false;
        const auto signature = pair->key.signSha1(message);
        if (!signature)
            return sw(0x6F00);
        // Shares its field with the new PIN of a CHANGE; wait_ tells finishWait which of the two
        // it holds. The signature cannot be fetched until the wait is confirmed.
        pendingPin_ = *signature;  // held until the user decides
        wait_ = Wait::Sign;
        polls_ = 0;
        note(QStringLiteral("show: ") + showText(message));
        note(QStringLiteral("button: waiting (sign %1 bytes)").arg(message.size()));
        return sw(0x9001);
    }
    return sw(0x6A86);
}

// Ends the wait and empties the held value before acting, so a cancelled or timed-out wait leaves
// neither behind. Without confirmation the try counter and the verified state stay as they were.
void Card::finishWait(bool confirmed)
{
    const Wait wait = wait_;
    wait_ = Wait::None;
    const QByteArray held = pendingPin_;
    pendingPin_.clear();
    if (!confirmed)
        return;
    switch (wait) {
    case Wait::Verify:
        config_.triesLeft = config_.maxTries;
        verified_ = true;
        note(QStringLiteral("pin: verified"));
        break;
    case Wait::Change:
        config_.triesLeft = config_.maxTries;
        verified_ = true;
        config_.pin = held;
        note(QStringLiteral("pin: changed"));
        break;
    case Wait::Sign:
        signature_ = held;
        break;
    case Wait::None:
        break;
    }
}

// Answers 6985 until the decision is due, then 9000 with three bytes: the outcome, and a status
// that stays zero except for Kind::Status. With an empty list the default decision confirms on the
// first poll.
QByteArray Card::poll()
{
    if (wait_ == Wait::None)
        return sw(0x6986);
    ++polls_;
    Decision decision;
    if (!config_.decisions.empty())
        decision = config_.decisions.front();
    // With afterPolls 2 the first two polls get 6985 and the third gets the decision.
    if (polls_ <= decision.afterPolls)
        return sw(0x6985);
    // Removed only once it is delivered, so all polls of one wait look at the same entry.
    if (!config_.decisions.empty())
        config_.decisions.pop_front();
    QByteArray answer(3, '\0');
    switch (decision.kind) {
    case Decision::Kind::Confirm:
        answer[0] = 1;
        note(QStringLiteral("button: confirmed"));
        finishWait(true);
        break;
    case Decision::Kind::Cancel:
        answer[0] = 8;
        note(QStringLiteral("button: cancelled"));
        finishWait(false);
        break;
    case Decision::Kind::TimeOut:
        answer[0] = 4;
        note(QStringLiteral("button: timed out"));
        finishWait(false);
        break;
    case Decision::Kind::Status:
        answer[0] = 2;
        answer[1] = static_cast<char>(decision.status >> 8);
        answer[2] = static_cast<char>(decision.status & 0xFF);
        note(QStringLiteral("button: status %1").arg(decision.status, 4, 16, QLatin1Char('0')));
        finishWait(false);
        break;
    }
    return sw(0x9000, answer);
}

// Hands the signature out once; a second request gets 6985.
QByteArray Card::fetchSignature()
{
    if (signature_.isEmpty())
        return sw(0x6985);
    const QByteArray signature = signature_;
    signature_.clear();
    return sw(0x9000, signature);
}

}  // namespace keysim
