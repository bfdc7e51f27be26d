/*
 * Checks text handling where input is foreign or malformed: cutting strings, making file names
 * harmless, and reading JSON. Wrong input mostly yields a fallback or an empty value, and only
 * broken JSON is refused.
 */
#include "base/text.h"

#include <gmock/gmock.h>

#include "base/file_names.h"
#include "base/json.h"

namespace ostrel::test {
namespace {

TEST(Text, IsCutBetweenCharacters) {
    // The emoji takes two UTF-16 units, so a limit of 3 would split it and it is dropped whole,
    // while 4 just fits.
    EXPECT_EQ(truncated("ab😀c", 3), "ab");
    EXPECT_EQ(truncated("ab😀c", 4), "ab😀");
    EXPECT_EQ(firstGrapheme("👩‍👩‍👧 family"), "👩‍👩‍👧");
    EXPECT_EQ(firstGrapheme({}), "");
}

TEST(FileNames, OfStrangersStayOneHarmlessName) {
    // Device names of Windows get a prefix even with an extension, but not words that merely begin
    // like them. In the last case 98 letters of two UTF-8 bytes and the four of ".png" make 200
    // bytes.
    const std::vector<std::pair<QString, QString>> cases = {
        {"Größe 1.pdf", "Größe 1.pdf"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"C:\\a:b?.txt", "C__a_b_.txt"},
        {"a\n\x7f.txt", "a__.txt"},
        {"photo\u202Egnp.exe", "photo_gnp.exe"},
        {"setup.exe. .", "setup.exe"},
        {"nul", "_nul"},
        {"COM1 .tar.gz", "_COM1 .tar.gz"},
        {"nullable.txt", "nullable.txt"},
        {"..", "attachment"},
        {QString(300, u'ä') + ".png", QString(98, u'ä') + ".png"},
    };
    for (const auto& [name, safe] : cases) EXPECT_EQ(safeFileName(name), safe);
}

TEST(Json, KeepsOrderAndTheKindOfNumbers) {
    // The last number is 2^64 - 1, too large for a signed 64-bit integer, so `asInt` declines it
    // although its digits are written back unchanged.
    Json json = Json::parse(R"({"z":1,"gone":0,"a":1.0,"huge":18446744073709551615})");
    json.remove("gone").setAt({"m", "n"}, QStringList{"ü"});
    EXPECT_EQ(json.serialize(), R"({"z":1,"a":1E0,"huge":18446744073709551615,"m":{"n":["ü"]}})");
    EXPECT_EQ(json["z"].asInt(), 1);
    EXPECT_EQ(json["a"].asInt(), std::nullopt);
    EXPECT_EQ(json["huge"].asInt(), std::nullopt);
}

TEST(Json, ReadsWhatIsWrongAsEmptyAndRefusesWhatIsBroken) {
    const Json json = Json::parse(R"({"text":5,"list":["a",1]})");
    EXPECT_EQ(json["text"].toString("none"), "none");
    EXPECT_FALSE(json["text"]["deeper"].at(3).exists());
    EXPECT_EQ(json["list"].toStringList(), QStringList{"a"});
    EXPECT_TRUE(json["list"].members().empty());
    EXPECT_THROW(Json::parse("{\"a\":"), JsonError);
    // Nesting this deep must be refused instead of exhausting the stack.
    EXPECT_FALSE(Json::tryParse(QByteArray(100'000, '[')));
}

}  // namespace
}  // namespace ostrel::test
