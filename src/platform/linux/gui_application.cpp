#include "platform/gui_application.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>

#include "base/async.h"
#include "platform/guarded_application.h"

namespace ostrel {
namespace {

constexpr int kHeapGrowthBytes = 16 << 20;

}  // namespace

std::unique_ptr<QGuiApplication> createGuiApplication(int& argc, char** argv) {
#ifdef __GLIBC__
    // With fast bins, glibc leaves the merging of all that a worker has freed to the next large `free`, which
    // may be the UI thread's and then takes longer than a frame.
    mallopt(M_MXFAST, 0);
    // A thread's heap otherwise grows by the page, one system call each time, and each of them holds up the
    // page faults of every other thread: reading the accounts at the start did that thousands of times while
    // the graphics driver was being loaded.
    mallopt(M_TOP_PAD, kHeapGrowthBytes);
#endif
    return std::make_unique<GuardedApplication<QApplication>>(argc, argv);  // the file dialogs are widgets
}

void releaseFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);  // what lies between the blocks in use, in every thread's heap
#endif
}

void freeAndRelease(const std::function<void()>& free) {
#ifdef __GLIBC__
    // The end of a thread's heap keeps up to `M_TOP_PAD` of what is freed there, and `malloc_trim` does not
    // give back that end of any heap but the main thread's. A heap that `free` empties would keep all of it.
    mallopt(M_TOP_PAD, 0);
    free();
    mallopt(M_TOP_PAD, kHeapGrowthBytes);
#else
    free();
#endif
    releaseFreedMemory();
}

void releasePagesOf(QByteArrayView text) {
    static const auto kPageSize = static_cast<quintptr>(sysconf(_SC_PAGESIZE));
    const auto start = (reinterpret_cast<quintptr>(text.data()) + kPageSize - 1) & ~(kPageSize - 1);
    const auto end = (reinterpret_cast<quintptr>(text.data()) + quintptr(text.size())) & ~(kPageSize - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

Task<> showFatalError(QString title, QString message) {
    QMessageBox box(QMessageBox::Critical, title, message);
    box.setTextFormat(Qt::PlainText);
    box.show();
    co_await nextSignal(box, &QDialog::finished);
}

}  // namespace ostrel
