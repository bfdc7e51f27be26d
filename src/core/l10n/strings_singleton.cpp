/*
 * Relays each change of the installed catalogue as a property notification, and lets methods that
 * give texts tie the calling binding to that property.
 */
#include "core/l10n/strings_singleton.h"

#include <QMetaProperty>

#include "core/l10n/catalogue.h"

namespace ostrel {

StringsSingleton::StringsSingleton() {
    connect(&Strings::installed(), &ObservableBase::changed, this, &StringsSingleton::languageChanged);
}

QString StringsSingleton::languageCode() const {
    return Strings::current().languageCode();
}

void StringsSingleton::followLanguage() const {
    static const QMetaProperty kLanguage =
        staticMetaObject.property(staticMetaObject.indexOfProperty("languageCode"));
    // Without a QML engine there is no binding to tie.
    if (const auto* engine = qobject_cast<QQmlEngine*>(qjsEngine(this))) {
        engine->captureProperty(const_cast<StringsSingleton*>(this), kLanguage);
    }
}

}  // namespace ostrel
