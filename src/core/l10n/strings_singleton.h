#pragma once

#include <QObject>
#include <QQmlEngine>

namespace ostrel {

/// The base of QML singletons whose members give texts, so that bindings follow a change of language.
class StringsSingleton : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY languageChanged FINAL)

public:
    StringsSingleton();

    QString languageCode() const;

signals:
    void languageChanged();

protected:
    /// Called from an invokable, makes the binding that is being evaluated depend on the language.
    void followLanguage() const;
};

}  // namespace ostrel
