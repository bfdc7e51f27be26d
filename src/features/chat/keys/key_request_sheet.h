/*
 * Declares the sheet that explains a missing room key, together with the values and the controller
 * its QML view works with. The view reads blocks and offers from the controller and calls one of
 * two invokables, which record a choice and close the sheet; the caller gets that choice from
 * `showKeyRequestSheet`.
 */
#pragma once

#include "core/matrix/room_key_request.h"
#include "core/overlays/overlay_controller.h"

namespace ostrel {

class Overlays;

enum class KeyRequestAction { askAgain, openSecurity };

/// Explains why a key has not come. None when the user just closes the sheet.
Task<std::optional<KeyRequestAction>> showKeyRequestSheet(Overlays& overlays, KeyRequestResult result);

/// One reason on that sheet.
struct KeyRequestBlock {
    Q_GADGET
    QML_VALUE_TYPE(keyRequestBlock)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString tone MEMBER tone CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString body MEMBER body CONSTANT)

public:
    QString icon;
    QString tone;  ///< The name of one of the theme's colours.
    QString title;
    QString body;

    bool operator==(const KeyRequestBlock&) const = default;
};

// The properties can be constant because `_result` is set in the constructor and not changed
// afterwards. Only `_choice` changes, and it is not exposed to QML as a property.
class KeyRequestController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QList<ostrel::KeyRequestBlock> blocks READ blocks CONSTANT)
    Q_PROPERTY(QString technicalReason READ technicalReason CONSTANT)
    Q_PROPERTY(bool offersSecurity READ offersSecurity CONSTANT)
    Q_PROPERTY(bool offersAskingAgain READ offersAskingAgain CONSTANT)

public:
    explicit KeyRequestController(KeyRequestResult result) : _result(std::move(result)) {}

    QList<KeyRequestBlock> blocks() const;
    // Empty when the result carries no decryption error.
    QString technicalReason() const { return _result.decryptionError.value_or(QString()); }
    bool offersSecurity() const;
    bool offersAskingAgain() const;

    Q_INVOKABLE void openSecurity() { choose(KeyRequestAction::openSecurity); }
    Q_INVOKABLE void askAgain() { choose(KeyRequestAction::askAgain); }
    std::optional<KeyRequestAction> choice() const { return _choice; }

private:
    void choose(KeyRequestAction action);

    KeyRequestResult _result;
    // Stays empty until `choose` runs, which is how a sheet that was just closed is told from an
    // answered one.
    std::optional<KeyRequestAction> _choice;
};

}  // namespace ostrel
