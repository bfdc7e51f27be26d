#pragma once

#include <QQmlEngine>

#include "core/l10n/catalogue.h"
#include "core/update/android_update_flow.h"

namespace ostrel {

/// What the update dialog shows in one state of its flow. A button without a label is not shown.
struct AndroidUpdateContent {
    Q_GADGET
    QML_VALUE_TYPE(androidUpdateContent)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(bool working MEMBER working CONSTANT)
    Q_PROPERTY(double progress MEMBER progress CONSTANT)
    Q_PROPERTY(QString note MEMBER note CONSTANT)
    Q_PROPERTY(QString warning MEMBER warning CONSTANT)
    Q_PROPERTY(QString dismissLabel MEMBER dismissLabel CONSTANT)
    Q_PROPERTY(QString proceedLabel MEMBER proceedLabel CONSTANT)
    Q_PROPERTY(bool offersDownloadPage MEMBER offersDownloadPage CONSTANT)
    Q_PROPERTY(bool prefersDownloadPage MEMBER prefersDownloadPage CONSTANT)

public:
    QString title;
    QString text;
    bool working = false;
    double progress = -1;  ///< Negative while it is not known.
    QString note;
    QString warning;
    QString dismissLabel;
    QString proceedLabel;
    bool offersDownloadPage = false;
    bool prefersDownloadPage = false;  ///< It is the emphasised button.
};

AndroidUpdateContent contentFor(const AndroidUpdateState& state, const QString& version, Strings strings);

QString describeApkUpdateFailure(const ApkUpdateException& error, Strings strings);

}  // namespace ostrel
