#pragma once

#include <string>

namespace testbank::protect {

// A PKCS #7 / CMS SignedData (DER) checked against one CA certificate (DER):
// the chain and the signature; what it covers and the signer's common name.
class SignedData {
public:
    struct Verified {
        std::string error;  // why not; "" when it verifies
        std::string content;
        std::string commonName;
    };

    static Verified verify(const std::string& der, const std::string& caDer);
};

}  // namespace testbank::protect
