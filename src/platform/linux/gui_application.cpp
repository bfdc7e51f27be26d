#include "platform/gui_application.h"

#include <QApplication>
#include <QMessageBox>

#include "base/async.h"

namespace ostrel {

std::unique_ptr<QGuiApplication> createGuiApplication(int& argc, char** argv) {
    return std::make_unique<QApplication>(argc, argv);  // the file dialogs are widgets
}

Task<> showFatalError(QString title, QString message) {
    QMessageBox box(QMessageBox::Critical, title, message);
    box.setTextFormat(Qt::PlainText);
    box.show();
    co_await nextSignal(box, &QDialog::finished);
}

}  // namespace ostrel
