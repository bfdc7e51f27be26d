#pragma once

#include "base/keyed_list_model.h"
#include "base/task.h"
#include "core/overlays/overlay_controller.h"
#include "matrix/event.h"
#include "matrix/forward.h"

namespace ostrel {

class Overlays;

/// Lets the user choose one of the joined rooms; null when dismissed. The title is "Forward to" unless given.
Task<matrix::Room*> pickForwardTarget(Overlays& overlays, matrix::Client& client, QString title = {});

/// The content of a copy that stands alone: no reply, edit or thread. Media stay where they are.
Json forwardedContent(const matrix::Event& event);

/// Finishes when the server has the copy.
Task<> forwardEvent(matrix::EventPtr event, matrix::Room& room);

struct ForwardTarget {
    Q_GADGET
    QML_VALUE_TYPE(forwardTarget)
    Q_PROPERTY(QString roomId MEMBER roomId CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QUrl avatar MEMBER avatar CONSTANT)

public:
    QString roomId;
    QString name;
    QUrl avatar;

    const QString& key() const { return roomId; }
    bool operator==(const ForwardTarget&) const = default;
};

class ForwardSheetController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QAbstractListModel* rooms READ rooms CONSTANT FINAL)

public:
    explicit ForwardSheetController(std::vector<ForwardTarget> targets);

    QAbstractListModel* rooms() { return &_shown; }
    const matrix::RoomId& chosen() const { return _chosen; }

    Q_INVOKABLE void search(const QString& query);
    Q_INVOKABLE void choose(const QString& roomId);

private:
    const std::vector<ForwardTarget> _targets;
    KeyedListModel<ForwardTarget> _shown;
    matrix::RoomId _chosen;
};

}  // namespace ostrel
