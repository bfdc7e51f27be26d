#pragma once

#include <QQmlEngine>

#include "core/prefs/chat_prefs.h"

namespace ostrel {

/// One member of an enumeration, as a segment or a menu entry shows it.
struct ChoiceOption {
    Q_GADGET
    QML_VALUE_TYPE(choiceOption)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)

public:
    QString label;
    QString icon;
    QString description;
};

/// A chat preference that is one of several options.
class PreferenceChoice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QVariantList options READ options NOTIFY optionsChanged FINAL)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentChanged FINAL)
    Q_PROPERTY(ostrel::ChoiceOption current READ current NOTIFY currentChanged FINAL)

public:
    template <StoredChoice Choice>
    PreferenceChoice(ChatPrefsController& prefs, Choice ChatPrefs::* field,
                     void (ChatPrefsController::*setter)(Choice))
        : _count(allChoices<Choice>().size()),
          _optionAt([](int index) { return optionFor(static_cast<Choice>(index), Strings::current()); }),
          _read([&prefs, field] { return static_cast<int>(prefs.prefs().*field); }),
          _write([&prefs, setter](int index) { (prefs.*setter)(static_cast<Choice>(index)); }) {
        follow(prefs);
    }

    QVariantList options() const;
    int currentIndex() const { return _read(); }
    ChoiceOption current() const { return _optionAt(currentIndex()); }

    Q_INVOKABLE void choose(int index);

signals:
    void optionsChanged();
    void currentChanged();

private:
    template <typename Choice>
    static ChoiceOption optionFor(Choice choice, Strings strings) {
        ChoiceOption option{.label = labelOf(choice, strings)};
        if constexpr (requires { iconOf(choice); }) option.icon = iconOf(choice);
        if constexpr (requires { descriptionOf(choice, strings); })
            option.description = descriptionOf(choice, strings);
        return option;
    }

    void follow(const ChatPrefsController& prefs);

    int _count;
    std::function<ChoiceOption(int)> _optionAt;
    std::function<int()> _read;
    std::function<void(int)> _write;
};

}  // namespace ostrel
