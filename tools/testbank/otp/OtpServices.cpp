#include "tools/testbank/otp/OtpServices.h"

#include "tools/testbank/otp/OtpServlets.h"
#include "tools/testbank/server/TestBank.h"

#include <mutex>

namespace testbank {

void OtpServices::install(TestBank& bank, OtpServlets& servlets)
{
    // The bank serves on its own threads; the servlets keep state.
    auto lock = std::make_shared<std::mutex>();
    auto serve = [&servlets, lock](bool challenge) {
        return [&servlets, lock, challenge](const RecordedRequest& request) {
            if (request.method != "POST")
                return Reply::text("", 405);
            std::lock_guard guard(*lock);
            const std::string data = request.param("kemble_data");
            return Reply::text(challenge ? servlets.challenge(data) : servlets.response(data), 200,
                               "text/plain;charset=UTF-8");
        };
    };
    bank.handle("getChallengeServlet", serve(true));
    bank.handle("sendResponseServlet", serve(false));
}

}  // namespace testbank
