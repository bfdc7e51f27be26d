#pragma once

#include <stop_token>

#include <QQmlEngine>

#include "base/task.h"
#include "core/bridges/provisioning_client.h"

namespace ostrel {

class ActiveBridgeDirectory;
class BridgeArrivalController;
class BridgeEntry;
class BridgeStatuses;
class Overlays;
class Router;

/// A linked account, as the list of connected logins shows it.
struct LoginRow {
    Q_GADGET
    QML_VALUE_TYPE(loginRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(bool needsAttention MEMBER needsAttention CONSTANT)

public:
    QString id;
    QString title;
    QString subtitle;
    bool needsAttention = false;

    bool operator==(const LoginRow&) const = default;
};

/// A login method, as a button.
struct FlowChoice {
    Q_GADGET
    QML_VALUE_TYPE(flowChoice)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString caption MEMBER caption CONSTANT)

public:
    QString id;
    QString caption;

    bool operator==(const FlowChoice&) const = default;
};

/// One field of a form that the bridge asks to fill in.
struct InputFieldRow {
    Q_GADGET
    QML_VALUE_TYPE(inputFieldRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString hint MEMBER hint CONSTANT)
    Q_PROPERTY(Keyboard keyboard MEMBER keyboard CONSTANT)
    /// A password, shown as dots.
    Q_PROPERTY(bool hidden READ hidden CONSTANT)

public:
    enum class Keyboard { text, phone, digits, password, email };
    Q_ENUM(Keyboard)

    QString id;
    QString label;
    QString hint;
    Keyboard keyboard = Keyboard::text;

    bool hidden() const { return keyboard == Keyboard::password; }
    bool operator==(const InputFieldRow&) const = default;
};

/// Links one network to the active account: lists the logins there are, and runs the bridge's login flows
/// step by step. Every request records the generation it was sent under, and its answer counts only while
/// that is still the current one, so the user's latest action always wins.
class ConnectController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(Phase phase READ phase NOTIFY changed FINAL)
    Q_PROPERTY(QString label READ label CONSTANT FINAL)
    Q_PROPERTY(QString icon READ icon CONSTANT FINAL)
    Q_PROPERTY(QString intro READ intro NOTIFY changed FINAL)
    Q_PROPERTY(QString disclosure READ disclosure NOTIFY changed FINAL)
    Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY changed FINAL)
    /// Whether the unavailable view's button leads anywhere: without the operator's server, or for a network
    /// that is offered nowhere, it would do nothing.
    Q_PROPERTY(bool offersOstrelAccount READ offersOstrelAccount NOTIFY changed FINAL)
    Q_PROPERTY(QString error MEMBER _error NOTIFY changed FINAL)
    Q_PROPERTY(QList<ostrel::LoginRow> logins READ logins NOTIFY changed FINAL)
    Q_PROPERTY(QList<ostrel::FlowChoice> flows READ flows NOTIFY changed FINAL)
    Q_PROPERTY(QString stepId READ stepId NOTIFY changed FINAL)
    Q_PROPERTY(QList<ostrel::InputFieldRow> fields READ fields NOTIFY changed FINAL)
    Q_PROPERTY(QString inputError READ inputError NOTIFY changed FINAL)
    Q_PROPERTY(bool busy MEMBER _busy NOTIFY changed FINAL)
    Q_PROPERTY(Display display READ display NOTIFY changed FINAL)
    Q_PROPERTY(QString displayData READ displayData NOTIFY changed FINAL)
    Q_PROPERTY(QString instructions READ instructions NOTIFY changed FINAL)

public:
    enum class Phase { loading, unavailable, connected, chooseMethod, input, waiting, error };
    Q_ENUM(Phase)
    enum class Display { spinner, qr, code };
    Q_ENUM(Display)

    struct Services {
        matrix::Client& client;
        ActiveBridgeDirectory& directory;
        BridgeStatuses& statuses;
        BridgeEntry& entry;
        BridgeArrivalController& arrival;
        Router& router;
        Overlays& overlays;
        HttpClient& http;
    };

    ConnectController(Services services, BridgeNetwork network, bool start);
    ~ConnectController() override;

    Phase phase() const { return _phase; }
    QString label() const { return infoOf(_network).label; }
    QString icon() const { return infoOf(_network).icon; }
    QString intro() const;
    QString disclosure() const;
    QString unavailableText() const;
    bool offersOstrelAccount() const;
    QList<LoginRow> logins() const;
    QList<FlowChoice> flows() const;
    QString stepId() const { return _step ? _step->stepId : QString(); }
    QList<InputFieldRow> fields() const;
    QString inputError() const { return _inputError.value_or(QString()); }
    Display display() const;
    QString displayData() const;
    QString instructions() const;

    Q_INVOKABLE void startFlow(const QString& flowId) { startFlow(flowId, false); }
    /// The texts of `fields`, in their order.
    Q_INVOKABLE void submit(const QStringList& texts);
    Q_INVOKABLE void cancel();
    Q_INVOKABLE Detached disconnect(QString loginId);
    Q_INVOKABLE void connectAnother();
    Q_INVOKABLE void retry();
    /// For a server without a bridge for the network.
    Q_INVOKABLE Detached createOstrelAccount();

signals:
    void changed();
    /// A form with a new step id is shown, whose fields start empty.
    void formReplaced();

private:
    Detached open();
    Detached refresh();
    Detached startFlow(QString flowId, bool silent);
    void advance(LoginStep step, int generation, bool replay);
    Detached pollWait(QString loginId, QString stepId, int generation);
    bool restartIfExpired(const std::exception_ptr& error);
    Detached submitValues(LoginValues values, std::optional<LoginStep> step, bool replay);
    void handOff();
    void fail(const std::exception_ptr& error);
    void fail(const QString& message);
    Task<> signOut(BridgedLogin login);

    Services _services;
    const BridgeNetwork _network;
    const bool _start;
    std::unique_ptr<ProvisioningClient> _provisioning;
    QString _server;
    Phase _phase = Phase::loading;
    QString _error;
    QList<BridgedLogin> _logins;
    QList<LoginFlow> _flows;
    std::optional<LoginStep> _step;
    int _generation = 0;
    bool _autoStarted = false;
    std::optional<QString> _flowId;
    int _silentRestarts = 0;
    LoginValues _entered;
    std::optional<QString> _inputError;
    bool _busy = false;
    std::stop_source _pollStop;
};

}  // namespace ostrel
