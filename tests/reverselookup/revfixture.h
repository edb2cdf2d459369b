// Shared by the reverse lookup's tests and benchmark: the shipped formula
// table, the note tables, and a search input built from a shape on an
// instrument given by its open-string MIDI notes.
#pragma once

#include "foundation/context.h"
#include "reverselookup/revsearch.h"
#include "reverselookup/revshape.h"
#include "theory/formula.h"
#include "theory/notetables.h"
#include "theory/spelling.h"

#include <QTemporaryDir>

#include <filesystem>
#include <string>
#include <vector>

namespace qx::test::rev {

// The formula file as the build wrote it into the program folder, read once.
inline const FormulaTable &shippedTable()
{
    static const FormulaTable table = [] {
        const QTemporaryDir user;
        const std::filesystem::path userDir = user.path().toStdString();
        FoundationContext ctx{Folders(QX_PROGRAM_DIR, userDir), SettingsStore(userDir / "config")};
        FormulaTable t;
        ReadEFormulaFile(ctx, t);
        return t;
    }();
    return table;
}

inline const NoteTables &noteTables()
{
    static const NoteTables tables = [] {
        NoteTables t;
        BuildNoteTable(t);
        BuildSpellingTable(t);
        BuildIntervalTable(t);
        return t;
    }();
    return tables;
}

// Standard guitar tuning, string 1 (high E) first.
inline const std::vector<int> kGuitar = {64, 59, 55, 50, 45, 40};

// A shape given low string first (as chord charts write it, -1 not played)
// on an instrument given string 1 first; every sounding string labelled as
// the window labels it.
inline RevSearchInput shapeInput(const std::vector<int> &openNotes, std::vector<int> lowFirst,
                                 RevSearchOptions options = {}, int bassStrings = 3)
{
    RevSearchInput in;
    const int n = static_cast<int>(openNotes.size());
    in.stringCount = n;
    std::array<int16_t, 13> notes{};
    for (int s = 1; s <= n; ++s) {
        notes[static_cast<size_t>(s)] = static_cast<int16_t>(openNotes[static_cast<size_t>(s - 1)]);
        const int fret = lowFirst[static_cast<size_t>(n - s)];
        if (fret >= 0) {
            in.pitches[static_cast<size_t>(s)] = openNotes[static_cast<size_t>(s - 1)] + fret;
            in.names[static_cast<size_t>(s)] = RevPitchLabel(noteTables(), in.pitches[static_cast<size_t>(s)]);
        }
    }
    OrderStringsLowToHigh(notes, n, in.lowToHigh);
    in.bassStringCount = bassStrings;
    in.options = options;
    return in;
}

inline RevSearchResult rankedSearch(const RevSearchInput &in)
{
    RevSearchResult r = RevSearch(shippedTable(), noteTables(), in);
    RankRevRows(shippedTable(), noteTables(), in, r);
    return r;
}

inline std::vector<std::string> labels(const RevSearchResult &r)
{
    std::vector<std::string> out;
    for (const RevRow &row : r.rows)
        out.push_back(RevLineLabel(noteTables(), row, r));
    return out;
}

} // namespace qx::test::rev
