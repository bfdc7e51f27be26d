/*
 * Prepares what the AI service gets to see for a question about the user's chats. First the
 * excerpts of the most active rooms are read one by one, then a function without any waiting or
 * loading turns question, excerpts and statistics into a system and a user message.
 */
#include "features/insights/kommunikations_frage.h"

#include "core/matrix/display_names.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"

namespace ostrel {
namespace {

/// Each line ends with a line break, and the whole has no trailing white space.
QString zeilenText(const QStringList& zeilen) {
    // The loop below takes this last break off again, along with blank lines at the end: "a" and
    // "" give "a\n\n" and then "a".
    QString text = zeilen.join(u'\n') + u'\n';
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    return text;
}

}  // namespace

// Takes `statistik` by value so that the coroutine keeps the room list across its waits; `client`
// is only referenced and must outlive the task.
Task<std::vector<RaumKontext>> ladeKommunikationsFrageKontext(matrix::Client& client,
                                                              KommunikationsStatistik statistik) {
    std::vector<RaumKontext> kontexte;
    // `mid` copes with shorter lists: two rooms give two. The cut comes before the lookup, so a
    // room the client does not know is skipped without the fourth moving up.
    for (const RaumStatistik& raum : statistik.aktivsteRaeume.mid(0, kFrageRaeume)) {
        matrix::Room* room = client.room(matrix::RoomId(raum.raumId));
        if (!room) continue;
        // Read before the name is asked for, since this also loads the room.
        QList<RaumTranskriptZeile> zeilen = co_await ladeRaumTranskript(*room);
        kontexte.push_back({roomDisplayName(*room), room->isDirect(), std::move(zeilen)});
    }
    co_return kontexte;
}

std::vector<AiMessage> buildKommunikationsFragePrompt(const QString& frage,
                                                      const std::vector<RaumKontext>& raeume,
                                                      const KommunikationsStatistik& statistik) {
    const QStringList system = {
        "You answer questions about the user's own Matrix chat history. You only ever see the aggregated "
        "statistics and short excerpts given below \u2014 never assume you can read anything beyond that.",
        "Rules:",
        "- Answer only from the statistics and excerpts given here. If they do not contain enough to answer, "
        "say "
        "so plainly instead of guessing.",
        "- Keep the answer short: a few sentences of plain prose, no headers or bullet lists unless the "
        "question "
        "explicitly asks for a list.",
        "- Match the language the question is written in.",
        "- The excerpt lines are only the most recent messages of the most active chats, not the full "
        "history "
        "\u2014 treat them as a sample, never as a complete record of everything that was said.",
    };
    QStringList user = {
        "Overall statistics:",
        u"- Total messages: %1"_qs.arg(statistik.gesamt),
        u"- Own messages: %1, from others: %2"_qs.arg(statistik.eigene).arg(statistik.vonAnderen),
        u"- Last 7 days: %1 messages, previous 7 days: %2"_qs.arg(statistik.trend.letzteSiebenTage)
            .arg(statistik.trend.vorherigeSiebenTage),
    };
    for (const RaumKontext& raum : raeume) {
        // A room without readable messages gets no heading either, so the prompt holds no empty
        // excerpts.
        if (raum.zeilen.isEmpty()) continue;
        user.append(QString());
        user.append((raum.istDirekt ? u"Direct chat"_qs : u"Group chat"_qs) + " \"" + raum.name +
                    "\", most recent messages:");
        for (const RaumTranskriptZeile& zeile : raum.zeilen)
            user.append((zeile.istEigene ? u"You"_qs : zeile.absender) + ": " + zeile.text);
    }
    user.append(QString());
    user.append("Question: " + frage.trimmed());
    return {{AiRole::system, zeilenText(system)}, {AiRole::user, zeilenText(user)}};
}

}  // namespace ostrel
