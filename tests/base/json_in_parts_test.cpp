#include "base/json_in_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <set>
#include <thread>

namespace ostrel::test {
namespace {

constexpr std::array<std::string_view, 2> kPath{"rooms", "join"};

/// Turns every number into null, as a caller that cleans what it parsed would.
void clean(boost::json::value& value) {
    if (auto* object = value.if_object()) {
        for (auto& member : *object) clean(member.value());
    } else if (auto* array = value.if_array()) {
        for (auto& element : *array) clean(element);
    } else if (value.is_number()) {
        value = nullptr;
    }
}

struct Parsed {
    std::optional<Json> json;
    int parts = 0;
    std::set<std::thread::id> threads;
};

Parsed inParts(QByteArrayView text, qsizetype leastBytesOfAPart = 1) {
    Parsed parsed;
    std::mutex guard;
    parsed.json = tryParseInParts(
        text, kPath,
        [&](Json& part) {
            clean(part.raw());
            const std::scoped_lock lock(guard);
            ++parsed.parts;
            parsed.threads.insert(std::this_thread::get_id());
        },
        leastBytesOfAPart);
    return parsed;
}

std::optional<Json> whole(QByteArrayView text) {
    std::optional<Json> json = Json::tryParse(text);
    if (json) clean(json->raw());
    return json;
}

QByteArray nested(int depth) {
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

TEST(JsonInParts, GivesWhatTheWholeTextParsesTo) {
    // The depth at which a room's value itself is nested as deeply as a text may be.
    const int deepest = Json::kDefaultMaxDepth - 3;
    struct Case {
        QByteArray text;
        int parts;  // that `finish` gets for a text that parses: each room and the rest, or 1 for the whole
    };
    const Case cases[] = {
        {R"({"next_batch":"n","rooms":{"join":{"!a:x":{"timeline":{"events":[1,2.5]}},"!b:x":{}}}})", 3},
        // Keys and strings that hold what is structure elsewhere.
        {R"( { "rooms" : { "leave" : {"]}":"{["} , "join" : { "!a:x" : { "s" : "\"}]\\" } ,)"
         R"( "!b\u0021:x" : [ "\\\\\"" , -1e999 ] , "!c:x" : 7 , "!d:x" : null } } , "x" : true } )",
         5},
        // The same room twice: the later one stands, where the first one was.
        {R"({"rooms":{"join":{"!a:x":1,"!b:x":2,"!a:x":{"last":true}}}})", 4},
        {R"({"rooms":{"join":{"!a:x":)" + nested(deepest) + R"(,"!b:x":0}}})", 3},
        // Too deep, broken or in the wrong place: whatever the whole text gives.
        {R"({"rooms":{"join":{"!a:x":)" + nested(deepest + 1) + R"(,"!b:x":0}}})", 1},
        {R"({"rooms":{"join":{"!a:x":{"a":},"!b:x":0}}})", 1},
        {R"({"rooms":{"join":{"!a:x":{"a":1]},"!b:x":0}}})", 1},
        {R"({"rooms":{"join":{"!a:x":"\xff","!b:x":0}}})", 1},
        {R"({"rooms":{"join":{"!a:x":1,"!b:x":0}}} trailing)", 1},
        {R"({"rooms":{"join":{"!a:x":1,"!b:x":0},}})", 1},
        {R"({"rooms":{"join":{"!a:x":1 "!b:x":0}}})", 1},
        {R"({"rooms":{"join":{"!a:x":1,"!b:x":0})", 1},
        // Another key that the parser may take for the same one.
        {R"({"rooms":{"join":{"!a:x":1,"!b:x":0}},"r\u006foms":{"join":{"!c:x":2}}})", 1},
        {R"({"rooms":{"join":{"!a:x":1,"!b:x":0}},"rooms":{"join":{"!c:x":2}}})", 1},
        {R"({"rooms":{"join":{"!a:x":1,"!b:x":0},"join":{"!c:x":2}}})", 1},
        // Nothing to part.
        {R"({"rooms":{"join":["!a:x","!b:x"]}})", 1},
        {R"({"rooms":{"join":{"!a:x":1}}})", 1},
        {R"({"rooms":{"invite":{"!a:x":1,"!b:x":0}}})", 1},
        {R"([{"rooms":{"join":{"!a:x":1,"!b:x":0}}}])", 1},
        {"", 1},
    };
    // One core stays for the window.
    const bool canPart = std::thread::hardware_concurrency() >= 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const Parsed parsed = inParts(c.text);
        EXPECT_EQ(parsed.json, whole(c.text));
        if (parsed.json) EXPECT_EQ(parsed.parts, canPart ? c.parts : 1);
    }
}

TEST(JsonInParts, ALargeTextIsParsedOnSeveralThreadsAndASmallOneOnOne) {
    QByteArray text = R"({"next_batch":"n","rooms":{"join":{)";
    for (int room = 0; room < 400; ++room) {
        if (room > 0) text += ',';
        text += QStringLiteral(R"("!%1:x":{"timeline":{"events":[{"type":"m.room.message","n":%1}]}})")
                    .arg(room)
                    .toUtf8();
    }
    text += "}}}";

    const Parsed large = inParts(text, text.size() / 4);
    EXPECT_EQ(large.json, whole(text));
    const qsizetype threads = std::clamp<qsizetype>(qsizetype(std::thread::hardware_concurrency()) - 1, 1, 4);
    EXPECT_EQ(large.parts, threads > 1 ? 401 : 1);
    EXPECT_EQ(std::ssize(large.threads), threads);

    const Parsed small = inParts(text, text.size());
    EXPECT_EQ(small.json, whole(text));
    EXPECT_EQ(small.parts, 1);
}

}  // namespace
}  // namespace ostrel::test
