// The note tables as the program builds them at start.
#pragma once

#include "theory/notetables.h"

namespace qx::test {

inline NoteTables BuiltTables()
{
    NoteTables t;
    BuildSpellingTable(t);
    BuildNoteTable(t);
    BuildIntervalTable(t);
    return t;
}

} // namespace qx::test
