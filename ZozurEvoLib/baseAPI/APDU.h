#pragma once

#include <cstdint>
#include <vector>

// One ISO 7816-4 command as the card commands build it on their stack.
class APDU {
public:
    APDU() = default;
    APDU(std::uint32_t cla, std::uint32_t ins, std::uint32_t p1, std::uint32_t p2, std::uint32_t lc,
         const std::uint8_t* data, std::uint32_t le);

    // Replaces every field; the data is cleared first.
    void SetApdu(std::uint32_t cla, std::uint32_t ins, std::uint32_t p1, std::uint32_t p2, std::uint32_t lc,
                 const std::uint8_t* data, std::uint32_t le);

    std::uint32_t cla = 0;
    std::uint32_t ins = 0;
    std::uint32_t p1 = 0;
    std::uint32_t p2 = 0;
    std::uint32_t lc = 0;  // number of data bytes
    std::uint32_t le = 0;  // expected reply length, 0 for none
    std::vector<std::uint8_t> data;
};
