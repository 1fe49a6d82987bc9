/*
 * Checks an encoder that packs a certificate, a message and a ready-made signature into a PKCS#7
 * SignedData and returns it as base64 text. The encode helper calls the C-style entry point,
 * checks the closing zero and decodes the text back to DER, which a small reader then walks child
 * by child. One suite compares the whole DER with what openssl produces; the others pin single
 * fields, refusals and buffer limits. Two tests go below the entry point and drive _signedData
 * directly: signers are added first, then the message is set, then the structure is encoded.
 */
#include "ZozurEvoLib/baseAPI/QWVLibraryCode.h"
#include "ZozurEvoLib/baseAPI/p7sign/PKCS7Encode.h"
#include "ZozurEvoLib/baseAPI/p7sign/QWVDerLength.h"
#include "ZozurEvoLib/baseAPI/p7sign/QWVEncoderCode.h"
#include "ZozurEvoLib/baseAPI/p7sign/_signedData.h"
#include "kit/crypto/Base64.h"
#include "tests/ZozurEvoLib/baseAPI/OpensslProgram.h"
#include "tests/tools/keysim/TestKeys.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// PKCS7Encode is expected to answer each refused input in this suite with this one value. The
// finer QWVEncoderCode values are checked where _signedData is called directly.
constexpr std::uint32_t kFailed = QWVValue(QWVLibraryCode::CryptoFailed);

// Byte i is (7i + 3) mod 256, giving 3, 10, 17 and so on. As 7 is odd, the pattern repeats only
// after 256 bytes, so shifted content does not compare equal. Byte 219 is zero (1536 mod 256), so
// longer messages also show whether length is taken from the argument and not from a terminator.
QByteArray messageOf(int n)
{
    QByteArray m;
    for (int i = 0; i < n; ++i)
        m.append(char(i * 7 + 3));
    return m;
}

// Borrows the array's storage: the pointer holds only while that array lives unchanged. An empty
// QByteArray still yields a non-null pointer, so the empty-input cases pass a length of 0, not a
// null pointer.
const std::uint8_t* bytes(const QByteArray& b)
{
    return reinterpret_cast<const std::uint8_t*>(b.constData());
}

// On a failed call text and der stay empty, so comparing text with a good encoding also catches a
// refusal.
struct Encoded {
    std::uint32_t result = 0;
    QByteArray text;
    QByteArray der;
};

Encoded encode(const QByteArray& cert, int kind, const QByteArray& message, const QByteArray& signature,
               std::uint32_t capacity = 4096)
{
    Encoded e;
    // The extra byte keeps out[len] in range even if len comes back equal to capacity. The 0x7F
    // fill means a zero found there was written by the encoder.
    std::vector<char> out(capacity + 1, '\x7F');
    // Goes in as the buffer's size and comes back as the text's length without its closing zero.
    std::uint32_t len = capacity;
    e.result = PKCS7Encode(bytes(cert), std::uint32_t(cert.size()), kind, bytes(message), std::uint32_t(message.size()),
                           bytes(signature), std::uint32_t(signature.size()), out.data(), &len);
    if (e.result == 0) {
        EXPECT_EQ(out[len], '\0');
        e.text = QByteArray(out.data(), len);
        // Text that is not base64 leaves der empty, and the child lookups on it then throw.
        e.der = kit::crypto::Base64::decode(e.text).value_or(QByteArray());
    }
    return e;
}

// A DER element seen by the tests: its header bytes and its children.
struct Tlv {
    // Holds the tag and the length bytes together, so comparing it pins the length form as well as
    // the value.
    QByteArray header;
    QByteArray content;
    // Parses content afresh on each call and returns copies. It reads one-byte tags and definite
    // lengths, which is what the expected structures use.
    std::vector<Tlv> children() const
    {
        std::vector<Tlv> out;
        int at = 0;
        while (at < content.size()) {
            const int first = at;
            ++at;
            int len = quint8(content[at++]);
            // With the high bit set, the low seven bits count the length bytes that follow. For A0
            // 81 CB, n is 1, len becomes 203 and the header is three bytes; without the bit, the
            // byte is the length itself.
            if (len & 0x80) {
                const int n = len & 0x7F;
                len = 0;
                for (int i = 0; i < n; ++i)
                    len = len * 256 + quint8(content[at++]);
            }
            out.push_back({content.mid(first, at - first), content.mid(at, len)});
            at += len;
        }
        return out;
    }
    // at() throws when the element is missing, so a shorter structure fails the test instead of
    // being read past its end.
    Tlv child(int i) const { return children().at(std::size_t(i)); }
};

Tlv root(const QByteArray& der)
{
    // The DER is wrapped as the content of a headerless element, which makes the outermost
    // SEQUENCE its child 0.
    return Tlv{{}, der}.child(0);
}

// ContentInfo -> [0] -> SignedData.
Tlv signedDataOf(const QByteArray& der)
{
    // Child 0 of ContentInfo is the content type; child 1 is the [0] wrapper around the
    // SignedData.
    return root(der).child(1).child(0);
}

class Pkcs7 : public ::testing::Test {
protected:
    const keysim::RsaKey& key = keysim::test::userKey1024();
    const QByteArray cert = keysim::test::certificateFor(keysim::test::userKey1024());

    // A failed signing becomes an empty signature, which the encoder refuses, so tests expecting
    // success stop at their result check.
    QByteArray signatureOver(const QByteArray& message) const { return key.signSha1(message).value_or(QByteArray()); }
};

struct OpensslCase {
    const char* name;
    int messageLength;
    bool bigKey;
};

class Pkcs7Openssl : public ::testing::TestWithParam<OpensslCase> {};

// The reference is the openssl program on the same certificate, key and message.
TEST_P(Pkcs7Openssl, IsByteIdenticalToOpensslSmime)
{
    const auto& key = GetParam().bigKey ? keysim::test::userKey2048() : keysim::test::userKey1024();
    const QByteArray cert = keysim::test::certificateFor(key);
    const QByteArray message = messageOf(GetParam().messageLength);
    const auto reference = OpensslProgram::smimeSign(cert, key.privatePem(), message);
    ASSERT_TRUE(reference.has_value());
    // Base64 adds a third to the size, so 8,192 bytes are given here to keep the buffer limit out
    // of this comparison.
    const Encoded e = encode(cert, QWV_P7_KIND_SHA1, message, key.signSha1(message).value_or(QByteArray()), 8192);
    ASSERT_EQ(e.result, 0u);
    EXPECT_EQ(e.der.toHex(), reference->toHex());
    EXPECT_FALSE(e.text.contains('\n'));
}

// The lengths cross the DER length forms: 100 fits in one byte, 200 needs 81 C8 and 1500 needs 82
// 05 DC.
INSTANTIATE_TEST_SUITE_P(Lengths, Pkcs7Openssl,
                         ::testing::Values(OpensslCase{"one_byte", 1, false}, OpensslCase{"short_form", 100, false},
                                           OpensslCase{"one_length_byte", 200, false},
                                           OpensslCase{"two_length_bytes", 1500, false},
                                           OpensslCase{"key_2048", 300, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pkcs7, LayoutOfOneSha1SignerWithA1024BitKey)
{
    // 200 bytes take the header 04 81 C8, three bytes more, so the [0] wrapper around them holds
    // 203 and starts A0 81 CB.
    const QByteArray message = messageOf(200);
    const QByteArray sig = signatureOver(message);
    const Encoded e = encode(cert, QWV_P7_KIND_SHA1, message, sig);
    ASSERT_EQ(e.result, 0u);
    const Tlv sd = signedDataOf(e.der);
    EXPECT_EQ(sd.child(0).header + sd.child(0).content, QByteArray::fromHex("020101"));
    // One signer: one identifier in the digest set.
    EXPECT_EQ(sd.child(1).header + sd.child(1).content, QByteArray::fromHex("310B300906052B0E03021A0500"));
    const Tlv content = sd.child(2);
    EXPECT_EQ(content.child(1).header, QByteArray::fromHex("A081CB"));
    EXPECT_EQ(content.child(1).child(0).header, QByteArray::fromHex("0481C8"));
    EXPECT_EQ(content.child(1).child(0).content, message);
    EXPECT_EQ(sd.child(3).content, cert);
    // The signer has no signed attributes, so the signature algorithm follows the digest algorithm
    // directly and the signature is child 4.
    const Tlv signer = sd.child(4).child(0);
    EXPECT_EQ(signer.child(2).header + signer.child(2).content, QByteArray::fromHex("300906052B0E03021A0500"));
    EXPECT_EQ(signer.child(3).header + signer.child(3).content,
              QByteArray::fromHex("300D06092A864886F70D0101010500"));
    // A 1024-bit key signs in 128 bytes, one more than the short length form can hold, hence 81
    // 80.
    EXPECT_EQ(signer.child(4).header, QByteArray::fromHex("048180"));
    EXPECT_EQ(signer.child(4).content, sig);
}

struct KindCase {
    const char* name;
    int kind;
    const char* digest;
};

class Pkcs7Kinds : public Pkcs7, public ::testing::WithParamInterface<KindCase> {};

TEST_P(Pkcs7Kinds, KindNamesItsDigestInTheSetAndTheSigner)
{
    // Not a real signature: the encoder carries it without verifying it. Its halves 01020304 and
    // 05060708 must come out as 04030201 and 08070605 for kind 70, and unchanged for the rest.
    const QByteArray sig = QByteArray::fromHex("0102030405060708");
    const Encoded e = encode(cert, GetParam().kind, "abc", sig);
    ASSERT_EQ(e.result, 0u);
    const Tlv sd = signedDataOf(e.der);
    const QByteArray digest = QByteArray::fromHex(GetParam().digest);
    EXPECT_EQ(sd.child(1).content, digest);
    const Tlv signer = sd.child(4).child(0);
    EXPECT_EQ(signer.child(2).header + signer.child(2).content, digest);
    // Kind 70's signature comes from the key with each half reversed.
    EXPECT_EQ(signer.child(4).content,
              GetParam().kind == QWV_P7_KIND_SM3 ? QByteArray::fromHex("0403020108070605") : sig);
}

// Each digest string is the whole algorithm identifier. SM3's is one byte shorter than those of
// the SHA-2 kinds because its object identifier has 8 bytes, not 9: 2 + 8 + 2 for the NULL makes
// 0C.
INSTANTIATE_TEST_SUITE_P(
    Table, Pkcs7Kinds,
    ::testing::Values(KindCase{"sha1", 6, "300906052B0E03021A0500"},
                      KindCase{"sha256", 64, "300D06096086480165030402010500"},
                      KindCase{"sha384", 65, "300D06096086480165030402020500"},
                      KindCase{"sha512", 66, "300D06096086480165030402030500"},
                      KindCase{"sm3", 70, "300C06082A811CCF550183110500"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each call spoils one argument and keeps the others good, so the refusal can be put down to that
// argument.
TEST_F(Pkcs7, WhatGivesNoSignerOrNoContentFails)
{
    const QByteArray sig = signatureOver("abc");
    EXPECT_EQ(encode(cert, 7, "abc", sig).result, kFailed);
    EXPECT_EQ(encode(cert, 0, "abc", sig).result, kFailed);
    // Well-formed DER, a SEQUENCE holding the INTEGER 1, but not a certificate.
    EXPECT_EQ(encode(QByteArray::fromHex("3003020101"), QWV_P7_KIND_SHA1, "abc", sig).result, kFailed);
    EXPECT_EQ(encode({}, QWV_P7_KIND_SHA1, "abc", sig).result, kFailed);
    EXPECT_EQ(encode(cert, QWV_P7_KIND_SHA1, {}, sig).result, kFailed);
    EXPECT_EQ(encode(cert, QWV_P7_KIND_SHA1, "abc", {}).result, kFailed);
}

// The buffer needs n + 1 bytes for n characters. A 3,500-byte message alone makes 4,668 base64
// characters, already above the default capacity of 4,096.
TEST_F(Pkcs7, TextMustFitTheCallersBufferWithItsZero)
{
    const QByteArray sig = signatureOver("abc");
    const Encoded whole = encode(cert, QWV_P7_KIND_SHA1, "abc", sig);
    ASSERT_EQ(whole.result, 0u);
    const auto n = std::uint32_t(whole.text.size());
    EXPECT_EQ(encode(cert, QWV_P7_KIND_SHA1, "abc", sig, n + 1).text, whole.text);
    EXPECT_EQ(encode(cert, QWV_P7_KIND_SHA1, "abc", sig, n).result, kFailed);
    // The signing flow's 4,096 bytes do not hold a SignedData of 3,500 bytes of message.
    EXPECT_EQ(encode(cert, QWV_P7_KIND_SHA1, messageOf(3500), sig).result, kFailed);
}

TEST_F(Pkcs7, CertificateThatDoesNotParseLeavesTheSignerSetEmpty)
{
    _signedData data;
    const QByteArray junk = QByteArray::fromHex("30030201FF");
    const QByteArray sig = signatureOver("abc");
    EXPECT_EQ(data._AddSigner(bytes(junk), 5, 2, bytes(sig), std::uint32_t(sig.size())),
              QWVValue(QWVEncoderCode::BadCertificate));
    // The third argument is a digest index, not the kind taken by PKCS7Encode: index 2 stands for
    // SHA-1 and 3 for SHA-256, where the kinds are 6 and 64.
    EXPECT_EQ(data._AddSigner(bytes(cert), std::uint32_t(cert.size()), 7, bytes(sig), std::uint32_t(sig.size())),
              QWVValue(QWVEncoderCode::BadDigest));
    EXPECT_EQ(data.SetData(nullptr, 0), QWVValue(QWVEncoderCode::NoData));
    std::uint8_t out[256];
    // Encoding still succeeds after the three refusals, which shows that none of them left a
    // partial signer or content behind.
    const std::int32_t n = data._Encode(out, sizeof out);
    ASSERT_GT(n, 0);
    const Tlv sd = signedDataOf(QByteArray(reinterpret_cast<const char*>(out), n));
    EXPECT_EQ(sd.child(1).header + sd.child(1).content, QByteArray::fromHex("3100"));
    // The data type with an empty [0]: 11 bytes of identifier and 2 of wrapper make the 0D.
    EXPECT_EQ(sd.child(2).header + sd.child(2).content, QByteArray::fromHex("300D06092A864886F70D010701A000"));
    EXPECT_EQ(sd.child(3).header + sd.child(3).content, QByteArray::fromHex("A000"));
    EXPECT_EQ(sd.child(4).header + sd.child(4).content, QByteArray::fromHex("3100"));
}

TEST_F(Pkcs7, SignersShareDigestIdentifiersAndStopAtEight)
{
    _signedData data;
    const QByteArray sig = signatureOver("abc");
    // Two digests shared by eight signers: the set must list each once, in the order first added.
    const int indices[] = {2, 3, 2, 3, 2, 2, 2, 2};
    // A successful add returns the number of signers so far, and a refused one returns an error
    // code.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(data._AddSigner(bytes(cert), std::uint32_t(cert.size()), indices[i], bytes(sig),
                                  std::uint32_t(sig.size())),
                  i + 1);
    EXPECT_EQ(data._AddSigner(bytes(cert), std::uint32_t(cert.size()), 2, bytes(sig), std::uint32_t(sig.size())),
              QWVValue(QWVEncoderCode::TooManySigners));
    ASSERT_EQ(data.SetData(bytes("abc"), 3), 0);
    std::vector<std::uint8_t> out(16384);
    const std::int32_t n = data._Encode(out.data(), std::uint32_t(out.size()));
    ASSERT_GT(n, 0);
    const Tlv sd = signedDataOf(QByteArray(reinterpret_cast<const char*>(out.data()), n));
    EXPECT_EQ(sd.child(1).content, QByteArray::fromHex("300906052B0E03021A0500300D06096086480165030402010500"));
    EXPECT_EQ(sd.child(4).children().size(), 8u);
    // Too little room is refused, never overrun.
    EXPECT_EQ(data._Encode(out.data(), std::uint32_t(n - 1)), QWVValue(QWVEncoderCode::NoRoom));
}

struct LengthCase {
    std::uint32_t content;
    std::uint32_t room;
    std::int32_t total;
};

TEST(QWVDerLengthTest, ThreeFormsWithinTheRoom)
{
    // The total is content plus header: 127 + 2, 128 + 3, 256 + 4. A length of 65,536 would need a
    // third length byte and is refused whatever the room, and 127 needs 129 bytes, so a room of
    // 128 is one short.
    const LengthCase cases[] = {{0, 10, 2},           {127, 1000, 129},     {128, 1000, 131},
                                {255, 1000, 258},     {256, 1000, 260},     {65535, 70000, 65539},
                                {65536, 1u << 20, -195}, {127, 128, -195}, {127, 129, 129}};
    for (const LengthCase& c : cases)
        EXPECT_EQ(QWVDerLength::adjustLen(c.content, c.room), c.total) << c.content << " in " << c.room;
}

}  // namespace
