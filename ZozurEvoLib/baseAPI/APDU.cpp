#include "ZozurEvoLib/baseAPI/APDU.h"

APDU::APDU(std::uint32_t cla, std::uint32_t ins, std::uint32_t p1, std::uint32_t p2, std::uint32_t lc,
           const std::uint8_t* data, std::uint32_t le)
{
    SetApdu(cla, ins, p1, p2, lc, data, le);
}

void APDU::SetApdu(std::uint32_t cla_, std::uint32_t ins_, std::uint32_t p1_, std::uint32_t p2_, std::uint32_t lc_,
                   const std::uint8_t* data_, std::uint32_t le_)
{
    cla = cla_;
    ins = ins_;
    p1 = p1_;
    p2 = p2_;
    lc = lc_;
    le = le_;
    data.clear();
    // A record whose data pointer is missing keeps no data; the encoder then
    // refuses it because lc and the data disagree.
    if (data_ && lc_ != 0)
        data.assign(data_, data_ + lc_);
}
