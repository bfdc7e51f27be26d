#pragma once

#include <functional>
#include <optional>

#include "core/l10n/catalogue.h"
#include "core/overlays/overlay_controller.h"
#include "core/view/view.h"

namespace ostrel {

/// One row of a sheet.
struct SheetAction {
    Q_GADGET
    QML_VALUE_TYPE(sheetAction)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(bool destructive MEMBER destructive CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)
    Q_PROPERTY(bool indented MEMBER indented CONSTANT)

public:
    QString icon;
    QString label;
    QString subtitle;
    bool destructive = false;
    bool selected = false;  ///< Carries a check mark.
    bool indented = false;  ///< Belongs to the row above.
};

/// A yes-or-no question, with either a message or a view as its body.
struct ConfirmOptions {
    Q_GADGET
    QML_VALUE_TYPE(confirmOptions)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)
    Q_PROPERTY(ostrel::View content MEMBER content CONSTANT)
    Q_PROPERTY(QString confirmLabel MEMBER confirmLabel CONSTANT)
    Q_PROPERTY(QString cancelLabel MEMBER cancelLabel CONSTANT)
    Q_PROPERTY(bool destructive MEMBER destructive CONSTANT)

public:
    QString title;
    QString message;
    View content;
    QString confirmLabel;
    QString cancelLabel;  ///< "Cancel" if empty.
    bool destructive = true;
};

/// A question that is answered with one text.
struct TextPromptOptions {
    Q_GADGET
    QML_VALUE_TYPE(textPromptOptions)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)
    Q_PROPERTY(QString hintText MEMBER hintText CONSTANT)
    Q_PROPERTY(QString initialValue MEMBER initialValue CONSTANT)
    Q_PROPERTY(QString confirmLabel MEMBER confirmLabel CONSTANT)
    Q_PROPERTY(int maxLength MEMBER maxLength CONSTANT)
    Q_PROPERTY(int maxLines MEMBER maxLines CONSTANT)
    Q_PROPERTY(bool obscureText MEMBER obscureText CONSTANT)
    Q_PROPERTY(bool revealable MEMBER revealable CONSTANT)

public:
    QString title;
    QString message;
    QString hintText;
    QString initialValue;
    QString confirmLabel;  ///< "Save" if empty.
    int maxLength = 0;     ///< 0 for no limit.
    int maxLines = 1;
    bool allowEmpty = false;
    bool obscureText = false;
    bool revealable = false;  ///< An obscured text gets a button that shows it.
    bool trimsObscuredText = false;
};

class ActionSheetController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QVariantList actions MEMBER _actions NOTIFY actionsChanged)
    Q_PROPERTY(QString note MEMBER _note NOTIFY actionsChanged)
    Q_PROPERTY(ostrel::View header MEMBER _header CONSTANT)

public:
    /// `note` stands below the rows.
    explicit ActionSheetController(const QList<SheetAction>& actions, QString note = {});
    /// Rows, and a note below them, that are made anew whenever the window changes its language while they
    /// are shown.
    explicit ActionSheetController(std::function<QList<SheetAction>(Strings)> actions,
                                   std::function<QString(Strings)> note = {});

    /// Shown above the rows, with a divider. Call it before the sheet or menu opens.
    void setHeader(View header) { _header = std::move(header); }
    /// New rows for an open sheet, as what they stand for changes; a pick refers to the rows shown then.
    void setActions(const QList<SheetAction>& actions);

    Q_INVOKABLE void pick(int index);
    std::optional<int> picked() const { return _picked; }

signals:
    void actionsChanged();

private:
    QVariantList _actions;
    QString _note;
    View _header;
    std::optional<int> _picked;
};

class ConfirmController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::ConfirmOptions options READ options NOTIFY optionsChanged)

public:
    explicit ConfirmController(ConfirmOptions options) : _options(std::move(options)) {}
    /// Options that are made anew whenever the window changes its language while the dialog is shown.
    explicit ConfirmController(std::function<ConfirmOptions(Strings)> options);

    const ConfirmOptions& options() const { return _options; }
    Q_INVOKABLE void confirm();
    bool isConfirmed() const { return _confirmed; }

signals:
    void optionsChanged();

private:
    ConfirmOptions _options;
    bool _confirmed = false;
};

class TextPromptController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::TextPromptOptions options READ options NOTIFY optionsChanged)

public:
    explicit TextPromptController(TextPromptOptions options) : _options(std::move(options)) {}
    /// Options that are made anew whenever the window changes its language while the dialog is shown; the
    /// field keeps what has been typed.
    explicit TextPromptController(std::function<TextPromptOptions(Strings)> options);

    const TextPromptOptions& options() const { return _options; }
    /// Closes the dialog, unless the text is empty and may not be. Only a password keeps its outer blanks.
    Q_INVOKABLE void submit(const QString& text);
    const std::optional<QString>& answer() const { return _answer; }

signals:
    void optionsChanged();

private:
    TextPromptOptions _options;
    std::optional<QString> _answer;
};

}  // namespace ostrel
