/*
 * Stamps the arrival of a sync without a token before answering it, so that sending the response
 * counts towards `ms()`.
 */
#include "support/first_sync_clock.h"

namespace ostrel::bench {

void serveFirstSync(AccountServer& server, const QByteArray& response, FirstSyncClock& times) {
    server.script([&](test::ScriptedHomeserver& homeserver) {
        homeserver.on("GET", "/sync$", [response, &times](test::Exchange& exchange) {
            const FirstSyncClock::Clock::rep now = FirstSyncClock::Clock::now().time_since_epoch().count();
            if (exchange.request.query("since").isEmpty()) {
                times.answered = now;
                exchange.answer({.body = response});
                return;
            }
            // Zero means not yet asked, so further polls leave the first time in place.
            if (times.nextAsked == 0) times.nextAsked = now;
        });
    });
}

}  // namespace ostrel::bench
