#pragma once

#include <string>

namespace testbank {

class TestBank;

// "common/sysdate.do": the bank's time for the secure keyboard's record,
// answered to a POST without a body as {"time", "STATUS", "MSG"}.
class ServerTimeServices {
public:
    static constexpr const char* service = "common/sysdate.do";
    static constexpr const char* refusal = "系统维护中,请稍后再试";

    enum class Mode {
        Good,     // STATUS "1" and the time
        NoTime,   // STATUS "1", no "time"
        Refused,  // STATUS "0", the time and the MSG `refusal`
        NotJson,  // a text that is no JSON
        Delay,    // as Good, the next request answered `delaySeconds` later
    };

    // Installs (or replaces) the service in this mode. An empty `time` is
    // the bank's clock now, as "yyyyMMddHHmmss".
    static void install(TestBank& bank, Mode mode = Mode::Good, const std::string& time = std::string(),
                        double delaySeconds = 5);
    static std::string now();
};

}  // namespace testbank
