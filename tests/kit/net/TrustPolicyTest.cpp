/*
 * Runs a certificate trust policy against certificates made once for the whole suite. A test turns
 * OpenSSL certificates into DER bytes, hands them to the policy with a host name, and compares the
 * verdict. The certificates sit behind a static pointer shared by the tests, while the policy is a
 * fresh fixture member that SetUp gives the test CA as its single anchor.
 */
#include "kit/net/TrustPolicy.h"

#include "tools/testbank/server/TestCertificates.h"

#include <openssl/x509.h>

#include <gtest/gtest.h>

#include <memory>

using kit::net::TrustPolicy;
using testbank::TestCertificates;
using Verdict = TrustPolicy::Verdict;

namespace {

QByteArray der(X509* x)
{
    // With a null target i2d_X509 writes nothing and returns the encoded length, which sizes the
    // buffer for the second call.
    int len = i2d_X509(x, nullptr);
    QByteArray out(len, Qt::Uninitialized);
    // i2d_X509 moves the pointer it is given past the bytes it wrote, so it gets a variable of its
    // own.
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    i2d_X509(x, &p);
    return out;
}

class TrustPolicyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { certs_ = TestCertificates::make().release(); }
    static void TearDownTestSuite() { delete certs_; }
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so nothing dereferences missing
        // certificates.
        ASSERT_NE(certs_, nullptr);
        ASSERT_EQ(policy_.addAnchors(QByteArray::fromStdString(certs_->ca().certPem())), 1);
    }
    static TestCertificates* certs_;
    TrustPolicy policy_{false};
};
TestCertificates* TrustPolicyTest::certs_ = nullptr;

TEST_F(TrustPolicyTest, DecidesChainsByStandardVerificationAndTheHostRule)
{
    struct Case {
        const char* name;
        // Points to a getter and is called on certs_ in the loop, so a row picks its certificate
        // without holding one.
        const TestCertificates::Identity& (TestCertificates::*cert)() const;
        const char* host;
        QStringList allowed;
        Verdict expected;
    };
    const Case cases[] = {
        {"trusted leaf by name", &TestCertificates::leaf, "localhost", {}, Verdict::Trusted},
        {"trusted leaf by address", &TestCertificates::leaf, "127.0.0.1", {}, Verdict::Trusted},
        {"host names compare without case", &TestCertificates::leaf, "LOCALHOST", {"localhost"}, Verdict::Trusted},
        {"configured host only", &TestCertificates::leaf, "127.0.0.1", {"localhost"}, Verdict::HostRejected},
        {"unknown issuer", &TestCertificates::untrustedLeaf, "localhost", {}, Verdict::ChainRejected},
        {"unknown issuer on the configured host", &TestCertificates::untrustedLeaf, "localhost", {"localhost"}, Verdict::ChainRejected},
        {"name mismatch", &TestCertificates::wrongNameLeaf, "localhost", {}, Verdict::ChainRejected},
        {"expired", &TestCertificates::expiredLeaf, "localhost", {}, Verdict::ChainRejected},
        {"a CA is no server", &TestCertificates::ca, "localhost", {}, Verdict::ChainRejected},
    };
    for (const Case& c : cases) {
        auto decision = policy_.evaluate({der(((*certs_).*(c.cert))().cert)}, c.host, c.allowed);
        EXPECT_EQ(decision.verdict, c.expected) << c.name << ": got " << kit::net::toString(decision.verdict) << " ("
                                                << decision.reason.toStdString() << ")";
    }
}

TEST_F(TrustPolicyTest, AnUntrustedRootSentAlongDoesNotMakeTheChainTrusted)
{
    // The leaf comes first and its issuer after it. The chain is complete in itself, yet ends at a
    // root that was not added as an anchor.
    QList<QByteArray> chain{der(certs_->untrustedLeaf().cert), der(certs_->untrustedCa().cert)};
    EXPECT_EQ(policy_.evaluate(chain, "localhost").verdict, Verdict::ChainRejected);
}

TEST_F(TrustPolicyTest, MalformedInputIsRefused)
{
    EXPECT_EQ(policy_.evaluate({}, "localhost").verdict, Verdict::NoChain);
    EXPECT_EQ(policy_.evaluate({QByteArray("\x30\x82\x01", 3)}, "localhost").verdict, Verdict::ChainRejected);
    // One byte after a valid certificate is enough to refuse it, so the decoder has to use up the
    // entire input.
    QByteArray trailing = der(certs_->leaf().cert) + "x";
    EXPECT_EQ(policy_.evaluate({trailing}, "localhost").verdict, Verdict::ChainRejected);
    // A good leaf does not excuse an unreadable certificate later in the chain.
    EXPECT_EQ(policy_.evaluate({der(certs_->leaf().cert), QByteArray("junk")}, "localhost").verdict, Verdict::ChainRejected);
    EXPECT_EQ(policy_.evaluate({der(certs_->leaf().cert)}, "").verdict, Verdict::HostRejected);
}

TEST_F(TrustPolicyTest, WithoutAnchorsNothingIsTrusted)
{
    // Built here because the fixture's policy_ already holds the CA that would make this leaf
    // pass.
    TrustPolicy empty(false);
    EXPECT_EQ(empty.evaluate({der(certs_->leaf().cert)}, "localhost").verdict, Verdict::ChainRejected);
    EXPECT_EQ(empty.addAnchors("not a certificate"), 0);
    EXPECT_EQ(empty.addAnchorFile("/nonexistent/ca.pem"), 0);
}

}  // namespace
