#pragma once

class QObject;

namespace ostrel {

/// Stops every binding and signal handler in the component instance whose root is `object`, before it is
/// deleted. A list deletes its rows only later, and they would go on reading from a controller that is gone.
void stopBindings(QObject& object);

}  // namespace ostrel
