/*
 * Splits an envelope into three fields, recovers the AES key from the RSA block, deciphers the
 * text with it and compares the digest over both. The key field is handled before the text field
 * because the text cannot be read without it. The first field that fails ends the work and names
 * itself in the error, while a digest that differs is only reported beside the opened text. The
 * key pair is held by reference and must outlive the decoder.
 */
#include "tools/testbank/protect/EnvelopeDecoder.h"

#include "tools/testbank/protect/Bytes.h"

#include <vector>

namespace testbank::protect {

EnvelopeDecoder::EnvelopeDecoder(const KeyPair& keys, std::string iv) : keys_(keys), iv_(std::move(iv)) {}

std::optional<EnvelopeDecoder::Opened> EnvelopeDecoder::open(std::string_view envelope, std::string* error) const
{
    auto fail = [&](const char* why) -> std::optional<Opened> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    std::vector<std::string_view> fields;
    size_t from = 0;
    // The piece after the last separator is stored before the loop ends, so two separators give
    // three fields, and an empty envelope gives one empty field.
    for (;;) {
        const size_t at = envelope.find('\x1D', from);
        fields.push_back(envelope.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos)
            break;
        from = at + 1;
    }
    if (fields.size() != 3)
        return fail("not three fields");
    const std::string_view digest = fields[0];
    if (digest.size() != 32 || digest.find_first_not_of("0123456789ABCDEF") != std::string_view::npos)
        return fail("digest field");

    const auto cipheredKey = Bytes::unbase64(fields[2]);
    if (!cipheredKey || cipheredKey->size() != keys_.blockSize())
        return fail("key field");
    auto key = keys_.decryptBlock(*cipheredKey);
    if (!key || key->size() != 16)
        return fail("key block");

    const auto cipheredText = Bytes::unbase64(fields[1]);
    if (!cipheredText || cipheredText->empty() || cipheredText->size() % 16 != 0)
        return fail("text field");
    auto text = Bytes::aes128cbc(false, *key, iv_, *cipheredText);
    if (!text)
        return fail("text cipher");

    // The digest covers the key and the text as a C string.
    std::string signedPart = *key + *text;
    // Without a NUL, find() returns npos and the minimum keeps the full length. With a
    // 16-character key and the text "ab\0c", only 18 bytes are digested.
    signedPart.resize(std::min(signedPart.size(), signedPart.find('\0')));
    const auto md5 = Bytes::md5(signedPart);
    Opened opened;
    opened.digestMatches = md5 && Bytes::hexUpper(*md5) == digest;
    opened.key = std::move(*key);
    opened.text = std::move(*text);
    return opened;
}

}  // namespace testbank::protect
