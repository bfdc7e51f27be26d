/*
 * Fills the slots of an endpoint pattern from left to right, checking and percent-encoding each
 * value before it joins the literal text around it.
 */
#include "matrix/api/path.h"

#include "base/error.h"
#include "base/text.h"

namespace ostrel::matrix {

namespace {

QString encodedSegment(const QString& value) {
    // URL parsers resolve these even when they are percent-encoded, so they cannot be sent at all.
    if (value == u"." || value == u"..")
        throw Error(QStringLiteral("\"%1\" cannot be used as an id.").arg(value));
    return percentEncoded(value);
}

}  // namespace

QString Path::expand(std::string_view pattern, std::initializer_list<QString> values) {
    constexpr std::string_view kSlot = "{}";
    const auto literal = [](std::string_view text) {
        return QLatin1StringView(text.data(), qsizetype(text.size()));
    };

    QString path = pattern.starts_with('/') ? QString() : QStringLiteral("/_matrix/client/");
    for (const QString& value : values) {
        const size_t slot = pattern.find(kSlot);
        Q_ASSERT(slot != std::string_view::npos);
        path += literal(pattern.substr(0, slot)) + encodedSegment(value);
        // What has been used is cut off, so the next search starts behind this slot. Values go
        // only into `path`, so a "{}" inside an id is not taken for a slot.
        pattern.remove_prefix(slot + kSlot.size());
    }
    Q_ASSERT(pattern.find(kSlot) == std::string_view::npos);
    return path + literal(pattern);
}

}  // namespace ostrel::matrix
