/*
 * Drives the connect screen through a bridge login, from the first loading to the hand-over to the
 * room list. open finds the provisioning client and refresh fetches logins and flows; startFlow,
 * submitValues and pollWait each obtain a step, which advance turns into a form, a waiting
 * display, the end or an error. Requests overlap with user actions, so each carries the value of
 * _generation from its start, and an answer is dropped once that counter has moved on. Values
 * typed so far stay in _entered, from which an expired login can be repeated without asking again.
 */
#include "features/connect/flow/connect_controller.h"

#include "core/bridges/bridge_directory.h"
#include "core/bridges/bridge_status.h"
#include "core/overlays/overlays.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/utils/describe_error.h"
#include "features/connect/connect_strings.h"
#include "features/connect/entry/bridge_entry.h"
#include "features/rooms/cards/bridge_arrival.h"
#include "matrix/client.h"

namespace ostrel {
namespace {

// Counts restarts since the user last began a flow. The first three expiries restart it unseen,
// and the fourth shows the error.
constexpr int kMostSilentRestarts = 3;

// Errors the user can correct by typing again. submitValues keeps the form open for these and ends
// the flow with an error for the others.
bool isRejectedInput(ProvisionErrorKind kind) {
    return kind == ProvisionErrorKind::wrongCode || kind == ProvisionErrorKind::wrongPassword ||
           kind == ProvisionErrorKind::phoneNumberInvalid || kind == ProvisionErrorKind::invalidInput;
}

// Field types known here get a translated label and a fitting keyboard. Email and unknown types
// show the name the bridge sent.
InputFieldRow rowOf(const LoginInputField& field, const ConnectStrings& texts) {
    using Keyboard = InputFieldRow::Keyboard;
    if (field.type == "phone_number")
        return {.id = field.id,
                .label = texts.phoneNumber(),
                .hint = texts.phoneHint(),
                .keyboard = Keyboard::phone};
    if (field.type == "2fa_code" || field.type == "code")
        return {.id = field.id, .label = texts.code(), .keyboard = Keyboard::digits};
    if (field.type == "password")
        return {.id = field.id, .label = texts.password(), .keyboard = Keyboard::password};
    if (field.type == "email") return {.id = field.id, .label = field.name, .keyboard = Keyboard::email};
    return {.id = field.id, .label = field.name};
}

}  // namespace

// The server name comes from whatever the directory holds now, so that the disclosure has a host
// to name at once; open replaces it when the directory has loaded.
ConnectController::ConnectController(Services services, BridgeNetwork network, bool start)
    : _services(services), _network(network), _start(start), _server(services.directory.get().server) {
    connect(&Strings::installed(), &ObservableBase::changed, this, &ConnectController::changed);
    connect(&_services.statuses, &BridgeStatuses::changed, this, &ConnectController::changed);
    open();
}

ConnectController::~ConnectController() {
    // The long poll may still be pending when the screen closes, and this asks it to end.
    _pollStop.request_stop();
}

QString ConnectController::intro() const {
    return ConnectStrings().connectYour(label());
}

QString ConnectController::disclosure() const {
    return bridgeDisclosure(Strings::current(), _network, _server);
}

QString ConnectController::unavailableText() const {
    return ConnectStrings().noConnectionOfItsOwn(label());
}

bool ConnectController::offersOstrelAccount() const {
    // Until the status is known, the button would not know where to lead.
    return _services.statuses.status(_network) && _services.entry.offersConnectFor(_network);
}

QList<LoginRow> ConnectController::logins() const {
    const ConnectStrings texts;
    QList<LoginRow> rows;
    for (const BridgedLogin& login : _logins) {
        rows.append({.id = login.id,
                     .title = login.name.isEmpty() ? label() : login.name,
                     .subtitle = login.needsAttention() ? texts.needsReconnecting() : texts.connected(),
                     .needsAttention = login.needsAttention()});
    }
    return rows;
}

QList<FlowChoice> ConnectController::flows() const {
    const ConnectStrings texts;
    QList<FlowChoice> choices;
    for (const LoginFlow& flow : _flows) {
        const QString caption = flow.id == "qr"      ? texts.scanQr()
                                : flow.id == "phone" ? texts.usePhone()
                                                     : flow.name;
        choices.append({.id = flow.id, .caption = caption});
    }
    return choices;
}

QList<InputFieldRow> ConnectController::fields() const {
    QList<InputFieldRow> rows;
    if (!_step) return rows;
    const ConnectStrings texts;
    for (const LoginInputField& field : _step->fields) rows.append(rowOf(field, texts));
    return rows;
}

ConnectController::Display ConnectController::display() const {
    // A display step can arrive before its data, and the spinner covers that gap. With data
    // present, anything not of type code is drawn as a QR code.
    const std::optional<DisplayAndWait>& shown = _step ? _step->displayAndWait : std::nullopt;
    if (!shown || !shown->data) return Display::spinner;
    return shown->type == "code" ? Display::code : Display::qr;
}

QString ConnectController::displayData() const {
    return _step && _step->displayAndWait ? _step->displayAndWait->data.value_or(QString()) : QString();
}

QString ConnectController::instructions() const {
    if (!_step) return {};
    const ConnectStrings texts;
    const QString type = _step->displayAndWait ? _step->displayAndWait->type : QString();
    if (type == "qr") {
        if (_network == BridgeNetwork::telegram) return texts.qrTelegram();
        if (_network == BridgeNetwork::signal) return texts.qrSignal();
        return texts.qrWhatsApp();
    }
    if (type == "code") {
        if (_network == BridgeNetwork::telegram) return texts.codeTelegram();
        if (_network == BridgeNetwork::whatsapp) return texts.codeWhatsApp();
        return texts.codeOther();
    }
    // Forms, and display types without a text of their own, show the instructions sent by the
    // bridge.
    return _step->instructions;
}

Detached ConnectController::open() {
    const BridgeDirectory directory = co_await _services.directory.loaded();
    const std::optional<BridgeEndpoint> endpoint = directory[_network];
    // There may be no endpoint for the network, or no provisioning client for the endpoint. Both
    // leave _provisioning empty and end in the unavailable phase.
    if (endpoint) _provisioning = provisioningFor(_services.client, directory, *endpoint, _services.http);
    if (!_provisioning) {
        _phase = Phase::unavailable;
        emit changed();
        co_return;
    }
    _server = directory.server;
    refresh();
}

Detached ConnectController::refresh() {
    if (!_provisioning) co_return;
    // Starting another request makes earlier ones stale. If this refresh takes 1 and a flow
    // started meanwhile takes 2, the whoami answer arriving for 1 is ignored.
    const int generation = ++_generation;
    // With no flow set, retry after a failed refresh asks the bridge again instead of starting a
    // login.
    _flowId.reset();
    _phase = Phase::loading;
    emit changed();

    std::optional<WhoAmI> me;
    try {
        me = co_await _provisioning->whoami();
    } catch (const std::exception&) {
        if (generation == _generation) fail(std::current_exception());
        co_return;
    }
    if (generation != _generation) co_return;

    _logins = me->logins;
    _flows.clear();
    for (const LoginFlow& flow : me->loginFlows) {
        // These two flows are not offered on this screen. If a bridge has no others and there is
        // no login yet, the user sees the error below.
        if (flow.id != "manual" && flow.id != "bot") _flows.append(flow);
    }
    // An existing login decides the phase even when flows are available; connectAnother leads from
    // there to the choice of method.
    if (!_logins.isEmpty())
        _phase = Phase::connected;
    else if (!_flows.isEmpty())
        _phase = Phase::chooseMethod;
    else {
        _phase = Phase::error;
        _error = ConnectStrings().noWayToSignIn();
    }
    emit changed();
    // The bridge has just answered, so the shared status is asked for again to bring the tiles
    // into line.
    _services.statuses.invalidate(_network);

    // The automatic start happens once per controller. Without the flag, signing out, which
    // refreshes with an empty login list, would begin a new login at once.
    if (_start && !_autoStarted && _logins.isEmpty()) {
        _autoStarted = true;
        if (const auto flow = preferredLoginFlow(_flows, false)) startFlow(*flow, false);
    }
}

Detached ConnectController::startFlow(QString flowId, bool silent) {
    if (!_provisioning) co_return;
    const int generation = ++_generation;
    _flowId = flowId;
    // A silent restart keeps the counter, the entered values and the phase, so the previous step
    // stays on the screen while the new login is prepared. A start by the user clears them.
    if (!silent) {
        _silentRestarts = 0;
        _entered.clear();
        _phase = Phase::loading;
    }
    _inputError.reset();
    _busy = false;
    emit changed();

    std::optional<LoginStep> step;
    try {
        step = co_await _provisioning->startLogin(flowId);
    } catch (const std::exception&) {
        if (generation == _generation) fail(std::current_exception());
        co_return;
    }
    if (generation == _generation) advance(std::move(*step), generation, silent);
}

// Shows or acts on the step just received. With replay set, a form is first answered from earlier
// values and appears only if those do not suffice.
void ConnectController::advance(LoginStep step, int generation, bool replay) {
    if (generation != _generation) return;
    switch (step.kind()) {
        case LoginStepKind::userInput:
            if (replay) {
                if (std::optional<LoginValues> values = replayableInput(step, _entered)) {
                    // The step is handed over explicitly because _step still holds the one from
                    // the expired login, whose ids no longer apply.
                    submitValues(std::move(*values), std::move(step), true);
                    return;
                }
            }
            {
                // True only when one form follows another with a different step id. The first form
                // after loading does not count, nor does the same step shown again.
                const bool replaced = _phase == Phase::input && _step && _step->stepId != step.stepId;
                _step = std::move(step);
                _phase = Phase::input;
                _busy = false;
                emit changed();
                // Comes after changed, so that a receiver already finds the new fields.
                if (replaced) emit formReplaced();
            }
            return;
        case LoginStepKind::displayAndWait: {
            // Both ids are copied before the step is moved from, as the poll needs them
            // afterwards.
            const QString loginId = step.loginId;
            const QString stepId = step.stepId;
            _step = std::move(step);
            _phase = Phase::waiting;
            emit changed();
            pollWait(loginId, stepId, generation);
            return;
        }
        // The phase is left alone, since the hand-over leaves this screen.
        case LoginStepKind::complete: handOff(); return;
        case LoginStepKind::unsupported: fail(ConnectStrings().stepUnsupported()); return;
    }
}

Detached ConnectController::pollWait(QString loginId, QString stepId, int generation) {
    if (!_provisioning) co_return;
    // One long poll at a time: a newer one, or a cancel, ends the one before.
    _pollStop.request_stop();
    // A stop source cannot be reset once stopped, so the new poll needs a fresh one.
    _pollStop = std::stop_source();
    std::optional<LoginStep> next;
    try {
        next = co_await _provisioning->waitStep(loginId, stepId, _pollStop.get_token());
    } catch (const std::exception&) {
        // A poll stopped by cancel fails with an outdated generation and stays silent. A current
        // failure is shown only if the flow could not be restarted.
        if (generation == _generation && !restartIfExpired(std::current_exception()))
            fail(std::current_exception());
        co_return;
    }
    // Replay ends here: a form that follows a wait, such as a password after a scan, is shown to
    // the user.
    advance(std::move(*next), generation, false);
}

// Returns false without changing anything when the error is of another kind, no flow is set or the
// restarts are used up; the caller then reports the error.
bool ConnectController::restartIfExpired(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ProvisionException& failure) {
        const bool expired = failure.kind() == ProvisionErrorKind::loginExpired ||
                             failure.kind() == ProvisionErrorKind::timedOut;
        if (!expired || !_flowId || _silentRestarts >= kMostSilentRestarts) return false;
    } catch (...) {
        return false;
    }
    ++_silentRestarts;
    startFlow(*_flowId, true);
    return true;
}

// The texts are matched to the fields by position. For two fields and a single text, the second
// field gets an empty value.
void ConnectController::submit(const QStringList& texts) {
    if (_busy || !_step) return;
    LoginValues values;
    for (qsizetype i = 0; i < _step->fields.size(); ++i) {
        const LoginInputField& field = _step->fields[i];
        const QString text = texts.value(i);
        // Outer blanks are part of a password; elsewhere they are slips of the finger.
        values.insert(field.id, field.type == "password" ? text : text.trimmed());
    }
    submitValues(std::move(values), std::nullopt, false);
}

Detached ConnectController::submitValues(LoginValues values, std::optional<LoginStep> given, bool replay) {
    // A replayed form brings its own step; a form filled in by the user belongs to the one on the
    // screen. The copy outlives changes to _step during the request.
    const std::optional<LoginStep> step = given ? given : _step;
    if (!step || !_provisioning) co_return;
    const int generation = ++_generation;
    // Values are added to those of earlier forms, so a restart can answer several forms in turn. A
    // corrected value replaces the one entered before under the same id.
    _entered.insert(values);
    _busy = true;
    _inputError.reset();
    emit changed();

    std::optional<LoginStep> next;
    try {
        next = co_await _provisioning->submitInput(step->loginId, step->stepId, values);
    } catch (const ProvisionException& rejected) {
        if (generation != _generation) co_return;
        if (!isRejectedInput(rejected.kind())) {
            fail(std::current_exception());
            co_return;
        }
        // During a replay the screen may still show an older step. The rejected form has to become
        // the current one, or the error would appear beside the wrong fields.
        _step = step;
        _phase = Phase::input;
        _busy = false;
        _inputError = rejected.describe(Strings::current());
        emit changed();
        co_return;
    } catch (const std::exception&) {
        if (generation == _generation) fail(std::current_exception());
        co_return;
    }
    if (generation != _generation) co_return;
    _busy = false;
    // Replay is passed along, so a chain of known forms is answered in one go.
    advance(std::move(*next), generation, replay);
}

void ConnectController::cancel() {
    const std::optional<LoginStep> step = std::exchange(_step, std::nullopt);
    // Raised before the poll is stopped, so that the failure of the stopped poll counts as
    // outdated and neither restarts the flow nor shows an error.
    ++_generation;
    _flowId.reset();
    _pollStop.request_stop();
    // Without a step, as when the flow is still loading, there is no login id to cancel and only
    // the local state is reset.
    if (step && _provisioning) {
        // The bridge forgets the login in its own time; the screen has moved on already.
        [](Task<> cancelling) -> Task<> {
            // The task is a parameter and so lives in the coroutine's own frame, and the lambda
            // captures nothing. The cancellation can therefore outlast this call, and its failure
            // is dropped.
            try {
                co_await std::move(cancelling);
            } catch (const std::exception&) {
            }
        }(_provisioning->cancelLogin(step->loginId))
                                     .detach();
    }
    _inputError.reset();
    _busy = false;
    _phase = Phase::chooseMethod;
    emit changed();
}

Detached ConnectController::disconnect(QString loginId) {
    const auto login = std::ranges::find(_logins, loginId, &BridgedLogin::id);
    // An id no longer in the list is ignored. signOut takes the login by value, because a refresh
    // can replace _logins while its dialog is open.
    if (login != _logins.end() && _provisioning) co_await signOut(*login);
}

Task<> ConnectController::signOut(BridgedLogin login) {
    const bool confirmed =
        co_await _services.overlays.showConfirmDialog([network = label()](Strings strings) {
            const ConnectStrings texts(strings);
            return ConfirmOptions{.title = texts.disconnectTitle(network),
                                  .message = texts.disconnectMessage(network),
                                  .confirmLabel = texts.disconnect()};
        });
    const ConnectStrings texts;
    if (!confirmed || !_provisioning) co_return;
    // The list is fetched again only after a successful logout; otherwise the login stays listed
    // as it was.
    if (co_await _services.overlays.runWithFeedback(this, _provisioning->logout(login.id),
                                                    texts.disconnected()))
        refresh();
}

void ConnectController::connectAnother() {
    // Uses the flows from the last refresh, so the choice appears without asking the bridge.
    _phase = Phase::chooseMethod;
    emit changed();
}

void ConnectController::retry() {
    // The flow id survives a failure, so an error during a login starts that method over with
    // empty entries, while a failed refresh is simply repeated.
    if (_flowId)
        startFlow(*_flowId, false);
    else
        refresh();
}

Detached ConnectController::createOstrelAccount() {
    // Takes the same path as a tap on the network's tile, with this controller as the view.
    co_await _services.entry.startBridgeConnect(_network, this);
}

// The arrival is started before the room list opens, so it is already under way when that page
// appears.
void ConnectController::handOff() {
    _services.statuses.invalidate();
    _services.arrival.start(_network);
    _services.overlays.showInfoSnack(ConnectStrings().connectedLine(label()));
    _services.router.go(kRoomsLocation);
}

void ConnectController::fail(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ProvisionException& failure) {
        // The provisioning error words its own message; other errors go through the general
        // description.
        fail(failure.describe(Strings::current()));
    } catch (...) {
        fail(describeError(error));
    }
}

// The flow id and the step are kept, which lets retry resume the same method and cancel still name
// the login to the bridge.
void ConnectController::fail(const QString& message) {
    _error = message;
    _phase = Phase::error;
    _busy = false;
    emit changed();
}

}  // namespace ostrel
