#pragma once

#include <optional>

#include "base/provider.h"
#include "base/task.h"
#include "features/chat/composer/emoji/emoji_search.h"

namespace ostrel {

class PreferenceStore;

struct EmojiData {
    EmojiSet german;
    EmojiSet english;
    EmojiIndex index;
};

/// The bundled emoji, read on a worker when they are first asked for, and those that were used last.
class EmojiLibrary : public QObject {
public:
    static constexpr qsizetype kMaxRecent = 28;

    explicit EmojiLibrary(PreferenceStore& store) : _store(store) {}

    Task<EmojiData> load();
    Task<EmojiIndex> loadEmojiIndex();

    /// Newest first.
    QStringList recent() const;
    void recordUse(const QString& emoji);

private:
    PreferenceStore& _store;
    std::optional<Task<EmojiData>> _loading;
};

extern const Provider<EmojiLibrary> emojiLibraryProvider;

}  // namespace ostrel
