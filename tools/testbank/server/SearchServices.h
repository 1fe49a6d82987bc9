#pragma once

#include <string>

namespace testbank {

class TestBank;

// The branch search's services and the outside weather service:
// "common/branchSearch.do" (parameters in the query: pageNo, pageSize,
// bankType "" / "0" branches / "1" ATMs, and posX, posY, range in metres or
// fstArea, a city id), "common/queryArea.do" (the area tree) and
// "weatherinfo/GetMoreWeather" (cityCode). Fixed fixtures of the bank's
// home region.
class SearchServices {
public:
    static void install(TestBank& bank);

    static std::string areaReply();
    // The page of the search the query values ask for.
    static std::string branchReply(const std::string& pageNo, const std::string& pageSize, const std::string& bankType,
                                   const std::string& posX, const std::string& posY, const std::string& range,
                                   const std::string& fstArea);
    static std::string weatherReply(const std::string& cityCode);
    // How many fixture sites the search holds.
    static int branchCount();
};

}  // namespace testbank
