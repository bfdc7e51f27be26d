#pragma once

#include "core/view/view.h"
#include "views/app.h"

namespace ostrel {

/// The page for a location that no route matches.
class UnknownPageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString location MEMBER _location CONSTANT)

public:
    explicit UnknownPageController(QString location) : _location(std::move(location)) {}

private:
    QString _location;
};

inline View unknownPage(const QString& location) {
    return View(views::app::UnknownPage, std::make_shared<UnknownPageController>(location));
}

}  // namespace ostrel
