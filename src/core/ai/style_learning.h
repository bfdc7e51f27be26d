#pragma once

#include <map>
#include <optional>
#include <stop_token>

#include <QQmlEngine>

#include "base/clock.h"
#include "base/provider.h"
#include "base/task.h"
#include "base/worker.h"
#include "core/ai/reply_corpus.h"
#include "core/ai/style_profile.h"
#include "matrix/event.h"
#include "matrix/forward.h"
#include "matrix/ids.h"

namespace ostrel {

class AccountsController;
class ActiveClient;
class AiRoomMutesController;
class PreferenceStore;
struct StandardFolders;

/// The user's own text message, trimmed; none for anything else.
std::optional<QString> ownTextBodyOf(const matrix::Event& event, const matrix::UserId& user);
/// A text or notice, without its reply fallback; none for anything else.
std::optional<QString> plainBodyOf(const matrix::Event& event);
/// Pairs of another's message and the user's answer to it, from a room's events, newest first.
std::vector<ReplyPair> pairsFromEvents(const QList<matrix::EventPtr>& events, const matrix::RoomId& room,
                                       const matrix::UserId& user);

/// How the last rebuild of the style profile ended.
struct StyleRebuild {
    enum class Outcome { none, rebuilt, nothingFound, overtaken };
    Outcome outcome = Outcome::none;
    qint64 samples = 0;
};

/// What the AI learns of the active account's writing: the style profile, global and per room, and the
/// corpus of past exchanges. Both are rebuilt on demand, from this device's store, and kept in it, encrypted;
/// a rebuild that is overtaken by a clear, a change of account or a mute stores nothing.
///
/// A room in which AI is muted teaches nothing, and once muted it takes back what it taught: its exchanges
/// and its own profile go, and so does the global profile, which is rebuilt without it when next needed.
class StyleLearning : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString profileSummary READ profileSummary NOTIFY changed)
    Q_PROPERTY(int sampleCount READ sampleCount NOTIFY changed)
    Q_PROPERTY(int pairCount READ pairCount NOTIFY changed)
    Q_PROPERTY(bool refreshing READ isRefreshing NOTIFY changed)

public:
    static constexpr Duration kCorpusTimelineTimeout = 10s;

    StyleLearning(AccountsController& accounts, ActiveClient& active, AiRoomMutesController& mutes,
                  PreferenceStore& prefs, const StandardFolders& folders, Clock& clock);
    static StyleLearning* create(QQmlEngine* engine, QJSEngine*);

    const StyleProfile& profile() const { return _profile; }
    /// The room's own profile when it has enough samples, else the global one.
    const StyleProfile& profileFor(const QString& roomId) const;
    const ReplyCorpus& corpus() const { return _corpus; }
    QString profileSummary() const;
    int sampleCount() const { return static_cast<int>(_profile.sampleCount); }
    int pairCount() const { return static_cast<int>(_corpus.pairs().size()); }
    bool isRefreshing() const { return _running.has_value(); }

    /// Both rebuilds; a call while they run joins them. A stop of the caller that started them ends them
    /// before the next room, as if overtaken.
    Task<> refresh(std::stop_token stop = {});
    /// Of the profile, once `refresh` has finished.
    const StyleRebuild& lastRebuild() const { return _lastRebuild; }
    /// Starts `refresh` if either is missing or old; never waits, never fails.
    Detached refreshIfStale();
    Task<> clear();

signals:
    void changed();

private:
    struct Keys;

    /// Forgets the last account's, and reads the active one's.
    void load();
    Task<> loadStored(matrix::Client& client, quint64 generation);
    /// The stored document; or, where there is none, `old`, an earlier version's unencrypted copy, once it
    /// is stored.
    Task<std::optional<QByteArray>> takeOver(matrix::Client& client, quint64 generation, QString document,
                                             std::optional<QByteArray> old);
    Keys keys() const;
    QString corpusPath() const;
    QString corpusPathOf(const QString& account) const;
    Task<> deleteCorpusFile(QString path);
    Task<> rebuild(quint64 generation);
    /// The rooms' stored events that one rebuild has read, newest first, so that it reads each only once.
    using StoredEvents = std::map<matrix::RoomId, QList<matrix::EventPtr>>;

    using BuiltProfiles = std::pair<StyleProfile, std::map<QString, StyleProfile>>;

    Task<BodiesByRoom> readOwnTexts(matrix::Client& client, quint64 generation, StoredEvents& read);
    Task<> storeProfile(matrix::Client& client, quint64 generation, Task<BuiltProfiles> building);
    Task<> rebuildCorpus(matrix::Client& client, quint64 generation, StoredEvents read);
    /// Drops what came from rooms that have been muted since it was learned.
    void mutesChanged();
    /// Drops the muted rooms' exchanges and own profiles; the global profile too when `always`, or when the
    /// rooms had left a trace. Tells whether anything went.
    bool forgetMuted(bool always);
    Task<> storeForgotten(matrix::Client& client, quint64 generation);
    /// Whether the rebuild of `generation` for `client` was neither overtaken nor stopped.
    bool isCurrent(const matrix::Client& client, quint64 generation) const;
    /// Neither a clear nor a change of account came since the load of `generation` began.
    bool isStillFor(const matrix::Client& client, quint64 generation) const;

    ActiveClient& _active;
    AiRoomMutesController& _mutes;
    PreferenceStore& _prefs;
    const StandardFolders& _folders;
    Clock& _clock;
    StyleProfile _profile;
    std::map<QString, StyleProfile> _roomProfiles;
    ReplyCorpus _corpus;
    /// Counts the clears and switches of account, so that a rebuild knows whether it was overtaken.
    quint64 _generation = 0;
    /// The muted rooms as last seen, and how often a room was added to them: a rebuild that saw fewer reads
    /// from a room that is muted now.
    QStringList _muted;
    quint64 _mutings = 0;
    quint64 _mutingsAtStart = 0;
    std::optional<Task<>> _running;
    std::optional<Task<>> _loading;
    /// That of the caller that started the running rebuilds.
    std::stop_token _stop;
    StyleRebuild _lastRebuild;
    /// Reads and deletes the corpus files of earlier versions.
    Worker _files{QStringLiteral("reply corpus")};
};

extern const Provider<StyleLearning> styleLearningProvider;

}  // namespace ostrel
