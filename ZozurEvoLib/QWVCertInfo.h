#pragma once

#include <cstddef>

// The certificate details getCertInfo fills, each field a zero-terminated
// text within its size.
struct _CERT_INFO_ {
    char issuer[512];
    char subject[512];
    char validFrom[50];  // YYYYMMDD
    char validTo[50];    // YYYYMMDD
    char serial[50];     // "%02X" bytes joined by ":"
};

static_assert(sizeof(_CERT_INFO_) == 1174);
