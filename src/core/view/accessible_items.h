#pragma once

namespace ostrel {

/// Has Qt make the accessible side of an item from the item's own class. Qt's own factory answers only for
/// `QQuickItem` itself, so for each class on the way up from a QML type Qt looks for an accessibility plugin,
/// and each search reads the metadata of every static plugin, of which the program has one per QML module:
/// the first screen would spend milliseconds on it. What is made is what Qt's factory makes. Once per
/// process.
void installAccessibleItems();

}  // namespace ostrel
