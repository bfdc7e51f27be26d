#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QList>

#include "base/task.h"
#include "matrix/forward.h"
#include "matrix/ids.h"

namespace ostrel {

/// One counted message.
struct KommunikationsEreignis {
    QDateTime zeitpunkt;  ///< The server's time stamp.
    QString raumId;
    bool istEigene = false;

    bool operator==(const KommunikationsEreignis&) const = default;
};

/// The four parts of the day, by the local hour.
enum class Tageszeit { nacht, morgen, nachmittag, abend };

Tageszeit tageszeitVon(int stunde);

/// The messages of the last seven days against the seven days before.
struct AktivitaetsTrend {
    int letzteSiebenTage = 0;
    int vorherigeSiebenTage = 0;

    /// None when there was nothing before.
    std::optional<double> veraenderungProzent() const;
    bool operator==(const AktivitaetsTrend&) const = default;
};

struct RaumStatistik {
    QString raumId;
    int nachrichten = 0;

    bool operator==(const RaumStatistik&) const = default;
};

/// How much the user writes, when, and with whom.
struct KommunikationsStatistik {
    static constexpr int kAktivsteRaeume = 5;

    int gesamt = 0;
    int eigene = 0;
    int vonAnderen = 0;
    /// Monday first.
    std::array<int, 7> nachWochentag{};
    /// In the order of `Tageszeit`.
    std::array<int, 4> nachTageszeit{};
    AktivitaetsTrend trend;
    /// The rooms with the most messages first.
    QList<RaumStatistik> aktivsteRaeume;

    bool operator==(const KommunikationsStatistik&) const = default;
};

/// The record of a message, or none for what does not count: state, other types and redacted messages.
std::optional<KommunikationsEreignis> alsKommunikationsEreignis(const matrix::Event& event,
                                                                const matrix::UserId& eigeneNutzerId);

/// The stored messages of the account's rooms that it has not left, at most 500 of each, read one room after
/// the other from this device's store. Nothing is fetched from the server.
Task<std::vector<KommunikationsEreignis>> ladeKommunikationsEreignisse(matrix::Client& client);

/// One line of a room's excerpt.
struct RaumTranskriptZeile {
    QString absender;  ///< The sender's display name in the room.
    QString text;
    bool istEigene = false;

    bool operator==(const RaumTranskriptZeile&) const = default;
};

/// The messages with text among the room's last 25 stored events, oldest first.
Task<QList<RaumTranskriptZeile>> ladeRaumTranskript(matrix::Room& room);

/// Pure apart from `jetzt`, which the trend's windows end at.
KommunikationsStatistik berechneKommunikationsStatistik(const std::vector<KommunikationsEreignis>& ereignisse,
                                                        const QDateTime& jetzt);

}  // namespace ostrel
