#include "base/json_in_parts.h"

#include <gtest/gtest.h>

#include <array>
#include <mutex>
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
    bool isInBatches = false;
    int finished = 0;
    int batches = 0;
    int finishedHere = 0;
};

/// What the text is, with the members of each batch put back where they were.
Parsed inBatches(QByteArrayView text, qsizetype bytesOfABatch = 1, qsizetype leastBytes = 1) {
    Parsed parsed;
    std::mutex guard;
    const std::thread::id caller = std::this_thread::get_id();
    const auto batches = JsonBatches::open(
        text, kPath,
        [&](Json& part) {
            clean(part.raw());
            const std::scoped_lock lock(guard);
            ++parsed.finished;
            if (std::this_thread::get_id() == caller) ++parsed.finishedHere;
        },
        leastBytes, bytesOfABatch);
    if (!batches) {
        parsed.json = Json::tryParse(text);
        if (parsed.json) clean(parsed.json->raw());
        return parsed;
    }
    parsed.isInBatches = true;
    Json json = batches->rest();
    boost::json::object& object = json.raw().at("rooms").at("join").as_object();
    bool isWhole = true;
    for (JsonBatches::Batch batch = batches->next(); !batch.empty(); batch = batches->next()) {
        ++parsed.batches;
        for (JsonBatches::Member& member : batch) {
            isWhole = isWhole && member.value;
            if (member.value) object[member.key] = std::move(member.value->raw());
        }
    }
    if (isWhole) parsed.json = std::move(json);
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

TEST(JsonBatches, GiveWhatTheWholeTextParsesTo) {
    // The depth at which a room's value itself is nested as deeply as a text may be.
    const int deepest = Json::kDefaultMaxDepth - 3;
    struct Case {
        QByteArray text;
        /// Values that `finish` gets when the text parses in batches: each room and the rest. 0 for a text
        /// that is parsed whole, or does not parse.
        int finished;
    };
    const Case cases[] = {
        {R"({"next_batch":"n","rooms":{"join":{"!a:x":{"timeline":{"events":[1,2.5]}},"!b:x":{}}}})", 3},
        // Keys and strings that hold what is structure elsewhere.
        {R"( { "rooms" : { "leave" : {"]}":"{["} , "join" : { "!a:x" : { "s" : "\"}]\\" } ,)"
         R"( "!b\u0021:x" : [ "\\\\\"" , -1e999 ] , "!c:x" : 7 , "!d:x" : null } } , "x" : true } )",
         5},
        {R"({"rooms":{"join":{"!a:x":)" + nested(deepest) + R"(,"!b:x":0}}})", 3},
        {R"({"rooms":{"join":{"!a:x":1}}})", 2},
        {R"({"rooms":{"join":{}}})", 1},
        // The same room twice, which the parser takes once.
        {R"({"rooms":{"join":{"!a:x":1,"!b:x":2,"!a:x":{"last":true}}}})", 0},
        {R"({"rooms":{"join":{"!a:x":1,"!\u0061:x":2}}})", 0},
        // Too deep, broken or in the wrong place: whatever the whole text gives.
        {R"({"rooms":{"join":{"!a:x":)" + nested(deepest + 1) + R"(,"!b:x":0}}})", 0},
        {R"({"rooms":{"join":{"!a:x":{"a":},"!b:x":0}}})", 0},
        {R"({"rooms":{"join":{"!a:x":{"a":1]},"!b:x":0}}})", 0},
        {R"({"rooms":{"join":{"!a:x":"\xff","!b:x":0}}})", 0},
        {R"({"rooms":{"join":{"!a:x":1,"!b:x":0}}} trailing)", 0},
        {R"({"rooms":{"join":{"!a:x":1,"!b:x":0},}})", 0},
        {R"({"rooms":{"join":{"!a:x":1 "!b:x":0}}})", 0},
        {R"({"rooms":{"join":{"!a:x":1,"!b:x":0})", 0},
        // Another key that the parser may take for the same one.
        {R"({"rooms":{"join":{"!a:x":1,"!b:x":0}},"r\u006foms":{"join":{"!c:x":2}}})", 0},
        {R"({"rooms":{"join":{"!a:x":1,"!b:x":0}},"rooms":{"join":{"!c:x":2}}})", 0},
        {R"({"rooms":{"join":{"!a:x":1,"!b:x":0},"join":{"!c:x":2}}})", 0},
        // Nothing to part.
        {R"({"rooms":{"join":["!a:x","!b:x"]}})", 0},
        {R"({"rooms":{"invite":{"!a:x":1,"!b:x":0}}})", 0},
        {R"([{"rooms":{"join":{"!a:x":1,"!b:x":0}}}])", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const Parsed parsed = inBatches(c.text);
        EXPECT_EQ(parsed.json, whole(c.text));
        if (parsed.json) EXPECT_EQ(parsed.isInBatches ? parsed.finished : 0, c.finished);
    }
}

QByteArray roomsText(int rooms) {
    QByteArray text = R"({"next_batch":"n","rooms":{"join":{)";
    for (int room = 0; room < rooms; ++room) {
        if (room > 0) text += ',';
        text += QStringLiteral(R"("!%1:x":{"timeline":{"events":[{"type":"m.room.message","n":%1}]}})")
                    .arg(room)
                    .toUtf8();
    }
    return text + "}}}";
}

TEST(JsonBatches, ALargeTextIsParsedABatchAtATimeOnOtherThreadsAndASmallOneWhole) {
    const QByteArray text = roomsText(400);

    const Parsed large = inBatches(text, text.size() / 10, text.size());
    EXPECT_EQ(large.json, whole(text));
    EXPECT_TRUE(large.isInBatches);
    EXPECT_EQ(large.finished, 401);
    EXPECT_GT(large.batches, 5);
    // The rest is parsed by the caller, the rooms are not.
    EXPECT_EQ(large.finishedHere, 1);

    const Parsed small = inBatches(text, text.size() / 10, text.size() + 1);
    EXPECT_EQ(small.json, whole(text));
    EXPECT_FALSE(small.isInBatches);
}

TEST(JsonBatches, TheTextOfABatchIsReleasedOnceTheCallerComesForTheNext) {
    const QByteArray original = roomsText(400);
    QByteArray text = original;
    text.detach();
    const auto batches = JsonBatches::open(text, kPath, {}, 1, text.size() / 10);
    ASSERT_TRUE(batches);
    std::vector<QByteArrayView> released;
    batches->releaseTextWith([&](QByteArrayView stretch) {
        released.push_back(stretch);
        // As pages handed back would read.
        std::fill_n(const_cast<char*>(stretch.data()), stretch.size(), '\0');
    });
    Json json = batches->rest();
    boost::json::object& object = json.raw().at("rooms").at("join").as_object();
    std::size_t taken = 0;
    for (JsonBatches::Batch batch = batches->next(); !batch.empty(); batch = batches->next()) {
        EXPECT_EQ(released.size(), taken);
        ++taken;
        for (JsonBatches::Member& member : batch) {
            ASSERT_TRUE(member.value);
            object[member.key] = std::move(member.value->raw());
        }
    }
    EXPECT_GT(taken, 5U);
    ASSERT_EQ(released.size(), taken);
    EXPECT_EQ(json, Json::parse(original));
    // One after the other, from the first room's value to the end of the last one's.
    EXPECT_EQ(released.front().data() - text.constData(), original.indexOf(R"({"timeline")"));
    for (std::size_t i = 1; i < released.size(); ++i)
        EXPECT_GT(released[i].data(), released[i - 1].data() + released[i - 1].size());
    EXPECT_EQ(released.back().data() + released.back().size() - text.constData(), original.size() - 3);
}

}  // namespace
}  // namespace ostrel::test
