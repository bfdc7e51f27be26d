#pragma once

#include <vector>

#include "base/task.h"
#include "core/ai/ai_provider.h"
#include "features/insights/kommunikations_statistik.h"
#include "matrix/forward.h"

namespace ostrel {

/// A room's excerpt, as the question's prompt shows it.
struct RaumKontext {
    QString name;
    bool istDirekt = false;
    QList<RaumTranskriptZeile> zeilen;

    bool operator==(const RaumKontext&) const = default;
};

inline constexpr int kFrageRaeume = 3;

/// The excerpts of the three most active rooms that the client knows, read one after the other.
Task<std::vector<RaumKontext>> ladeKommunikationsFrageKontext(matrix::Client& client,
                                                              KommunikationsStatistik statistik);

/// The system and the user message of a question about one's own communication.
std::vector<AiMessage> buildKommunikationsFragePrompt(const QString& frage,
                                                      const std::vector<RaumKontext>& raeume,
                                                      const KommunikationsStatistik& statistik);

}  // namespace ostrel
