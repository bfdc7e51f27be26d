#pragma once

#include <QList>

#include "matrix/rooms/member.h"

namespace ostrel {

/// The few members that the mention picker offers for `query`, best first.
QList<matrix::Member> matchMembers(const QList<matrix::Member>& members, const QString& query);

}  // namespace ostrel
