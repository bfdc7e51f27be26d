#include "features/connect/instant/instant_account_offer.h"

#include "features/connect/connect_strings.h"
#include "features/connect/instant/instant_account.h"

namespace ostrel {

InstantAccountOffer::InstantAccountOffer(BridgeNetwork network, bool firstRun, QString disclosure,
                                         Actions actions)
    : _network(network),
      _firstRun(firstRun),
      _disclosure(std::move(disclosure)),
      _actions(std::move(actions)) {}

QString InstantAccountOffer::explanation() const {
    const ConnectStrings texts;
    return _firstRun ? texts.instantFirstRun(label()) : texts.instantExplanation(label());
}

void InstantAccountOffer::setAccepted(bool accepted) {
    _accepted = accepted;
    if (accepted) _termsError = false;
    emit changed();
}

void InstantAccountOffer::connectNetwork() {
    if (_busy) return;
    if (!_accepted) {
        _termsError = true;
        emit changed();
        return;
    }
    create().detach();
}

Task<> InstantAccountOffer::create() {
    _busy = true;
    _error.clear();
    emit changed();
    try {
        co_await _actions.create();
    } catch (const std::exception& failure) {
        qWarning("Ostrel: instant account failed (%s)", failure.what());
        _error = instantAccountErrorText(std::current_exception(), Strings::current());
        _busy = false;
        emit changed();
        co_return;
    }
    _choice = Choice::created;
    close();
}

void InstantAccountOffer::chooseMyself() {
    if (_busy) return;
    _choice = Choice::manual;
    close();
}

}  // namespace ostrel
