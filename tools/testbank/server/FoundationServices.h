#pragma once

#include <string>

namespace testbank {

class TestBank;

// The services the foundation library talks to: the deposit-rate table
// ("common/public.do?action=act041"), the loan-rate table ("...act042"), the
// exchange rates ("...act040"), logout ("loginOut.do"), the version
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

    // The rate tables: rows "updateDate", "storageName", "intBasis",
    // "korrRate" under "result" -> "rate", status "1".
    static std::string depositRatesReply();
    static std::string loanRatesReply();
    // The exchange rates ("common/public.do?action=act040"): currency rows
    // under "result" -> "rate" with the calculator's "desc1", "desc2",
    // "ccyRate" and the board's "Currency1", "Unit", the four prices and
    // "RateDate".
    static std::string foreignRatesReply();
    // What these services answer when they refuse: status "0" and the
    // message (none when empty).
    static std::string refusedReply(const std::string& message);
    static std::string versionReply(const std::string& status, const std::string& remark, const std::string& address);
};

}  // namespace testbank
