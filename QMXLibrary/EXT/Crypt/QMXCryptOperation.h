#pragma once

// The operation argument of the library's cipher calls: 0 enciphers, 1 deciphers.
enum class QMXCryptOperation : int { Encrypt = 0, Decrypt = 1 };
