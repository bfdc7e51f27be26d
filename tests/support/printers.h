#pragma once

#include <ostream>

#include <QString>
#include <QUrl>

#include "base/json.h"

// How GoogleTest shows our values in a failure. The tests' precompiled header includes this file.

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.toStdString() << '"';
}
inline void PrintTo(const QUrl& url, std::ostream* out) {
    *out << url.toEncoded().toStdString();
}

namespace ostrel {

inline void PrintTo(const JsonView& json, std::ostream* out) {
    *out << json.serialize().toStdString();
}
inline void PrintTo(const Json& json, std::ostream* out) {
    PrintTo(json.view(), out);
}

}  // namespace ostrel
