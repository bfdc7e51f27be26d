/*
 * Reads the German and English emoji from the bundled files on a worker, and keeps the recently
 * used ones in the preferences. Both loading methods go through one stored task, so later callers
 * share the first one's work.
 */
#include "features/chat/composer/emoji/emoji_library.h"

#include "base/files.h"
#include "base/worker.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

constexpr char kRecentKey[] = "chat.emoji.recent";

EmojiSet readEmojiSet(const QString& language) {
    return parseEmojiSet(Json::parse(readFile(":/assets/emoji/" + language + "/data.json")));
}

EmojiData readEmojiData() {
    EmojiData data{.german = readEmojiSet("de"), .english = readEmojiSet("en")};
    // German comes first, so the index takes its record for an emoji that both sets have; the
    // keywords of both are searchable.
    data.index = buildEmojiIndex({data.german, data.english});
    return data;
}

}  // namespace

const Provider<EmojiLibrary> emojiLibraryProvider([](ProviderScope& scope) {
    return std::make_unique<EmojiLibrary>(scope.get(sharedPreferencesProvider));
});

Task<EmojiData> EmojiLibrary::load() {
    if (!_loading) _loading = runInBackground(&readEmojiData);
    return *_loading;
}

Task<EmojiIndex> EmojiLibrary::loadEmojiIndex() {
    co_return (co_await load()).index;
}

QStringList EmojiLibrary::recent() const {
    return _store.getStringList(kRecentKey).value_or(QStringList());
}

void EmojiLibrary::recordUse(const QString& emoji) {
    QStringList used = recent();
    // Removed first so that a repeated emoji moves to the front instead of appearing twice. With
    // 28 others stored, a new one pushes out the oldest.
    used.removeAll(emoji);
    used.prepend(emoji);
    _store.setStringList(kRecentKey, used.mid(0, kMaxRecent));
}

}  // namespace ostrel
