#pragma once

#include <QQuickItem>

namespace ostrel {

/// A focus scope that Tab and Shift+Tab never leave.
class TabFence : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit TabFence(QQuickItem* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace ostrel
