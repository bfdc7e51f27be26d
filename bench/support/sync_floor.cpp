/*
 * Times the bare parsing and storing of a sync response in a throwaway database, as a reference
 * for the figures of the real client.
 */
#include "support/sync_floor.h"

#include <QTemporaryDir>

#include "base/json.h"
#include "matrix/store/database.h"
#include "support/report.h"

namespace ostrel::bench {

double syncFloorMs(const QByteArray& response) {
    using matrix::Database;
    const QTemporaryDir folder;
    const auto database = Database::openUnencrypted(folder.filePath("floor.sqlite"));
    database->migrate("floor", {"CREATE TABLE events (id TEXT, room TEXT, json TEXT)"});
    // Declared outside the timed work, so that freeing the parsed response is not counted; opening
    // the database and creating the table are left out as well.
    Json sync;
    return millisecondsOf([&] {
        sync = Json::parse(response);
        matrix::Transaction transaction(*database);
        for (const auto& [id, room] : sync["rooms"]["join"].members()) {
            for (const char* section : {"state", "timeline"}) {
                for (const JsonView event : room[section]["events"].elements()) {
                    database->execute("INSERT INTO events VALUES (?, ?, ?)", event["event_id"].utf8(), id,
                                      event);
                }
            }
        }
        transaction.commit();
    });
}

}  // namespace ostrel::bench
