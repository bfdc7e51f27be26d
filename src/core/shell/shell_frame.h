#pragma once

#include <QPointer>
#include <QQuickItem>

#include "core/view/view.h"

namespace ostrel {

class ShellLayers;

/// The frame around the pages: it wraps its own children in the layers of `ShellLayers`, outermost first, and
/// lays the locked-ring panel above them all. The layers are read once, when the frame is complete.
class ShellFrame : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ShellFrame(QQuickItem* parent = nullptr);
    ~ShellFrame() override;

protected:
    void componentComplete() override;

private:
    /// A wrapper takes the focus, to hand it on to what lies inside it; the panel above all leaves it.
    enum class Focus { take, leave };

    void createTopmost(const ShellLayers& layers);
    /// Null, after reporting it, for a view that cannot be built.
    QQuickItem* create(const View& view, QQuickItem& container, Focus focus);

    QList<QPointer<QQuickItem>> _layers;
};

}  // namespace ostrel
