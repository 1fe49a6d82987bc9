#pragma once

#include <string>

namespace testbank {

class TestBank;

// The branch search's services and the outside weather service:
// "common/branchSearch.do" (parameters in the query: pageNo, pageSize,
// bankType "" / "0" branches / "1" ATMs, and posX, posY, range in metres or
// fstArea, a city id), "common/queryArea.do" (the area tree) and
// "weatherinfo/GetMoreWeather" (cityCode); and the merchant search's XML
// services "common/public.do?action=act020" (areas), "act013" (merchants
// near posX, posY within range) and "act014" (merchants of fstArea, and of
// the sub-area secAreaEN when it is not empty), both paged by pageNo and
// pageSize and narrowed by businessType ("1" all). Fixed fixtures of the
// bank's home region.
class SearchServices {
public:
    static void install(TestBank& bank);

    static std::string areaReply();
    // The page of the search the query values ask for.
    static std::string branchReply(const std::string& pageNo, const std::string& pageSize, const std::string& bankType,
                                   const std::string& posX, const std::string& posY, const std::string& range,
                                   const std::string& fstArea);
    static std::string weatherReply(const std::string& cityCode);
    static std::string shopAreaReply();
    // Empty posX/posY/range make a by-area query. With the bank's own
    // "host:port" each merchant's imgUrl is its kind's picture there.
    static std::string shopReply(const std::string& pageNo, const std::string& pageSize,
                                 const std::string& businessType, const std::string& posX, const std::string& posY,
                                 const std::string& range, const std::string& fstArea, const std::string& secAreaEN,
                                 const std::string& host = {});
    // The picture of a merchant kind (businessType "2".."7").
    static std::string shopPicture(const std::string& businessType);
    static int shopCount();
    // How many fixture sites the search holds.
    static int branchCount();
};

}  // namespace testbank
