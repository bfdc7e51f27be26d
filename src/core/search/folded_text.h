#pragma once

#include <vector>

#include <QString>

namespace ostrel {

/// `text` as it is compared: in lower case and without accents, "Müller" as "mueller".
QString foldText(QStringView text);

/// A folded text with the way back to its source.
struct FoldedText {
    explicit FoldedText(QStringView source);

    QString text;
    /// For each unit of `text`, where the character that it came from starts and ends in the source.
    std::vector<int> starts;
    std::vector<int> ends;
};

}  // namespace ostrel
