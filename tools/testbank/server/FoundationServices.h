#pragma once

#include <string>

namespace testbank {

class TestBank;

// The services the foundation library talks to: the deposit-rate table
// ("common/public.do?action=act041"), the exchange rates ("...act040"), logout ("loginOut.do"), the version
// check ("common/public.do?action=act043") and a paged list for the list
// model ("test/pagedList.do", pageNO / pageSize in the JSON body).
class FoundationServices {
public:
    static void install(TestBank& bank);

    // The paged list: `total` rows named "第<n>条"; page fields are read from
    // the JSON body under "pageNO" (1..1,000,000) and "pageSize" (1..500), each
    // a number or a numeric text (otherwise 1 and 10); a page number or size
    // out of its range gets the error reply "E001".
    static void installPagedList(TestBank& bank, const std::string& service, int total);
    static std::string pagedListReply(const std::string& requestBody, int total);

    static std::string depositRatesReply();
    // The exchange rates ("common/public.do?action=act040"): currency rows
    // "desc1", "desc2", "ccyRate" under "result" -> "rate".
    static std::string foreignRatesReply();
    static std::string versionReply(const std::string& status, const std::string& remark, const std::string& address);
};

}  // namespace testbank
