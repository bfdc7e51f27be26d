/*
 * Clears the QML context in which the object's component was instantiated, with the contexts below
 * it; an object without QML data or such a context is left as it is.
 */
#include "core/view/qml_teardown.h"

#include <private/qqmlcontextdata_p.h>
#include <private/qqmldata_p.h>

namespace ostrel {

void stopBindings(QObject& object) {
    if (const QQmlData* data = QQmlData::get(&object); data && data->outerContext)
        data->outerContext->clearContextRecursively();
}

}  // namespace ostrel
