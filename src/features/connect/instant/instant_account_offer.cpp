/*
 * Holds the state of the offer sheet: terms accepted, creation running, last failure and the
 * user's choice. Creation starts only with the terms accepted and none already running; a failure
 * keeps the sheet open for another try, while success or the manual route records a choice and
 * closes it.
 */
#include "features/connect/instant/instant_account_offer.h"

#include "base/observable.h"
#include "features/connect/connect_strings.h"
#include "features/connect/instant/instant_account.h"

namespace ostrel {

InstantAccountOffer::InstantAccountOffer(BridgeNetwork network, bool firstRun,
                                         std::function<QString(Strings)> disclosure, Actions actions)
    : _network(network),
      _firstRun(firstRun),
      _disclosure(std::move(disclosure)),
      _actions(std::move(actions)) {
    connect(&Strings::installed(), &ObservableBase::changed, this, &InstantAccountOffer::changed);
}

QString InstantAccountOffer::error() const {
    // Built from the kept exception at each read, so the message follows a change of language.
    return _failure ? instantAccountErrorText(_failure, Strings::current()) : QString();
}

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
    _failure = nullptr;
    emit changed();
    try {
        co_await _actions.create();
    } catch (const std::exception& failure) {
        qWarning("Ostrel: instant account failed (%s)", failure.what());
        _failure = std::current_exception();
        _busy = false;
        emit changed();
        co_return;
    }
    // Set before closing, so the choice can be read once the sheet closes. Busy stays true, which
    // keeps a second creation from starting.
    _choice = Choice::created;
    close();
}

void InstantAccountOffer::chooseMyself() {
    if (_busy) return;
    _choice = Choice::manual;
    close();
}

}  // namespace ostrel
