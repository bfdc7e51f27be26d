#pragma once

#include <QObject>

namespace ostrel {

class FehlerMelden;
class LockStateController;

/// Ctrl+Shift+F (Meta+Shift+F) anywhere in the application opens the report sheet, unless the app lock covers
/// it.
class FehlerMeldenTaste : public QObject {
public:
    FehlerMeldenTaste(FehlerMelden& melden, const LockStateController& lock, QObject* parent)
        : QObject(parent), _melden(melden), _lock(lock) {}

    bool eventFilter(QObject* target, QEvent* event) override;

private:
    FehlerMelden& _melden;
    const LockStateController& _lock;
};

}  // namespace ostrel
