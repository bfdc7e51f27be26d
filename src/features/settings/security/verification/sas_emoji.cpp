/*
 * Looks up an emoji by its position in a JSON table, which is read from the resources once, on
 * first use.
 */
#include "features/settings/security/verification/sas_emoji.h"

#include "base/files.h"
#include "base/json.h"

namespace ostrel {

SasEmoji SasEmoji::at(int position) {
    static const Json table = Json::parse(readFile(":/assets/verification/sas-emoji.json"));
    const JsonView entry = table.view().at(position);
    return {entry["emoji"].toString(), entry["description"].toString()};
}

}  // namespace ostrel
