#pragma once

#include <QQmlEngine>

#include "base/task.h"
#include "core/ai/reply_suggester.h"
#include "core/overlays/overlay_controller.h"

namespace ostrel {

class AiRoomMutesController;

/// The sheet "Suggested replies": three suggestions, and below them a draft from an instruction or an answer
/// to a question. It sends nothing; a picked text goes back to the composer.
class AiSuggestionsSheetController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QStringList suggestions READ suggestions NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString answer READ answer NOTIFY changed)
    Q_PROPERTY(bool questionMode READ questionMode NOTIFY changed)
    Q_PROPERTY(QString instructionError READ instructionError NOTIFY changed)
    Q_PROPERTY(bool asking READ isAsking NOTIFY changed)

public:
    AiSuggestionsSheetController(ReplySuggester& suggester, AiRoomMutesController& mutes,
                                 SuggestionSource source);

    QStringList suggestions() const { return _suggestions; }
    QString error() const { return _error; }
    bool isLoading() const { return _loading; }
    QString answer() const { return _answer.value_or(QString()); }
    bool questionMode() const { return _questionMode; }
    QString instructionError() const { return _instructionError; }
    bool isAsking() const { return _asking; }
    /// What the user picked, once the sheet has closed.
    const std::optional<QString>& picked() const { return _picked; }

    Q_INVOKABLE Detached generate();
    Q_INVOKABLE Detached ask(QString text);
    Q_INVOKABLE void setQuestionMode(bool on);
    Q_INVOKABLE void pick(const QString& text);
    Q_INVOKABLE void mute();

signals:
    void changed();

private:
    ReplySuggester& _suggester;
    AiRoomMutesController& _mutes;
    SuggestionSource _source;
    QStringList _suggestions;
    QString _error;
    bool _loading = false;
    std::optional<QString> _answer;
    bool _questionMode = false;
    QString _instructionError;
    bool _asking = false;
    std::optional<QString> _picked;
};

}  // namespace ostrel
