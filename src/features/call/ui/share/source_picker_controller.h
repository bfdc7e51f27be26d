#pragma once

#include "base/clock.h"
#include "base/keyed_list_model.h"
#include "base/task.h"
#include "core/media/picture_view.h"
#include "core/overlays/overlay_controller.h"
#include "features/call/controller/call_state.h"

namespace ostrel::call {

class CallController;

/// One screen or window in the picker.
struct SourceRow {
    Q_GADGET
    QML_VALUE_TYPE(sourceRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(ostrel::EncodedPicture thumbnail MEMBER thumbnail CONSTANT)

public:
    QString id;
    QString name;
    EncodedPicture thumbnail;

    const QString& key() const { return id; }
    bool operator==(const SourceRow&) const = default;
};

/// The choice of what to share: the screens or the windows, with thumbnails that stay fresh, listed anew
/// every 3 s while the dialog is open, so that a closed window leaves it.
class SourcePickerController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool windows READ windows WRITE setWindows NOTIFY changed FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY changed FINAL)
    Q_PROPERTY(QAbstractListModel* sources READ sources CONSTANT FINAL)
    Q_PROPERTY(QString selected READ selected WRITE select NOTIFY changed FINAL)

public:
    static constexpr Duration kRefresh = 3s;

    SourcePickerController(CallController& calls, Clock& clock);

    bool windows() const { return _windows; }
    void setWindows(bool windows);
    bool loading() const { return _loading; }
    QAbstractListModel* sources() { return &_sources; }
    const QString& selected() const { return _selected; }
    void select(const QString& id);

    /// Closes with the selected source.
    Q_INVOKABLE void share();
    /// Closes with this source.
    Q_INVOKABLE void shareNow(const QString& id);

    /// None when the dialog was closed otherwise.
    const std::optional<ScreenSource>& result() const { return _result; }

signals:
    void changed();

private:
    Detached load(int generation);

    CallController& _calls;
    Timer _refresh;
    bool _windows = false;
    bool _loading = true;
    int _generation = 0;
    KeyedListModel<SourceRow> _sources;
    QString _selected;
    std::optional<ScreenSource> _result;
};

}  // namespace ostrel::call
