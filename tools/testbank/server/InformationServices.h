#pragma once

#include <string>

namespace testbank {

class TestBank;

// The shell's information services: the client's version check
// ("common/public.do?action=act043&appType=01"), the safety tips ("...act044")
// and the bank-message lists ("...act045", GET, msgType / pageNum / pageSize
// in the query), the home screen's adverts ("common/bankBanner.do": three
// banners and one activity advert) and the share texts
// ("common/shareInfo.do": three templates).
class InformationServices {
public:
    static void install(TestBank& bank);

    // How many messages each type holds: "1" twelve, "2" three, any other none.
    static int messageCount(const std::string& msgType);
    // One page of a type; pageNum and pageSize out of 1..1000 or not whole
    // numbers get status "0".
    static std::string messagesReply(const std::string& msgType, const std::string& pageNum,
                                     const std::string& pageSize);
    // The version check's reply: "APP_VERSION" at the top, "newUrl" and
    // "updateFlag" under "result" -> "version".
    static std::string versionCheckReply(const std::string& appVersion, const std::string& updateFlag,
                                         const std::string& newUrl);
    static std::string safetyTipsReply(const std::string& text);
    static const char* safetyTipsText();
    static std::string bannersReply();
    static std::string shareTextsReply();
};

}  // namespace testbank
