// The formula table: every chord, interval and scale formula the program
// knows, loaded from the factory file "\Dat\qxcf.dat", with an index from
// encoding to record so that naming a voicing is a lookup, not a scan.
#pragma once

#include "theory/encoding.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qx {

struct FoundationContext;

struct FormulaRecord {
    int16_t Type = 0;                 // 1 note, 2 interval, 3 incomplete, 4 complete chord; 5, 10 also used
    int16_t NameCount = 0;            // 0..5
    std::array<std::string, 6> Names; // Names[1] follows the root in chord names
    std::string Intervals;            // "1:b3:5:b7"
    std::string OptionalIntervals;
    std::string LongName;
    std::string Root;
    std::string Spare;
    std::string Encoding;
    int16_t Level = 0;
    bool ExtraFlag = false;
    std::string NoRoot;
    std::string Categories;
    std::string Encodings; // ":"-list of every encoding this formula names

    bool operator==(const FormulaRecord &) const = default;
};

// Chord formulas for naming: types 3, 4 and 5.
inline bool IsChordType(int16_t type)
{
    return type == 3 || type == 4 || type == 5;
}

class FormulaTable {
public:
    // Records 0..FormulaCount; record 0 stays empty.
    std::vector<FormulaRecord> Records{1};
    int16_t FormulaCount = 0;

    // Replaces the table and rebuilds the index. Records[0] is kept empty.
    void assign(std::vector<FormulaRecord> records, int16_t count);
    // Call after changing any of records 1..FormulaCount-1 in place (the last
    // record, the user-modified formula, is never looked up by encoding).
    void rebuildIndex();

    const FormulaRecord &record(int n) const { return Records.at(static_cast<size_t>(n)); }
    FormulaRecord &record(int n) { return Records.at(static_cast<size_t>(n)); }

    // The first record among 1..FormulaCount-1, in file order, that passes
    // the filter and whose Encodings match the encoding (whole items; "1"
    // followed by the encoding too when the set holds no root); 0 for none.
    using TypeFilter = bool (*)(int16_t type);
    int findByEncoding(std::string_view encoding, bool hasRoot, TypeFilter filter = nullptr) const;
    // Walks the records among 1..FormulaCount-1 that match the encoding as
    // findByEncoding does, in file order, until stop(n) returns true; gives
    // that n, 0 when none stops the walk.
    template <class Stop>
    int walkByEncoding(std::string_view encoding, bool hasRoot, Stop &&stop) const
    {
        const std::vector<int> *own = encoding.empty() ? nullptr : listOf(std::string(encoding));
        const std::vector<int> *rooted = hasRoot ? nullptr : listOf("1" + std::string(encoding));
        size_t i = 0, j = 0;
        const size_t ni = own ? own->size() : 0, nj = rooted ? rooted->size() : 0;
        while (i < ni || j < nj) {
            int n;
            if (j >= nj || (i < ni && (*own)[i] <= (*rooted)[j])) {
                n = (*own)[i++];
                if (j < nj && (*rooted)[j] == n)
                    ++j;
            } else {
                n = (*rooted)[j++];
            }
            if (stop(n))
                return n;
        }
        return 0;
    }
    // The same by a plain scan of the records.
    int scanByEncoding(std::string_view encoding, bool hasRoot, TypeFilter filter = nullptr) const;

private:
    // Encoding item -> the records that list it, ascending.
    std::unordered_map<std::string, std::vector<int>> m_index;
    const std::vector<int> *listOf(const std::string &item) const;
};

// The factory formula file.
inline constexpr const char *FormulaFile = "\\Dat\\qxcf.dat";

// Loads the table from the formula file. onRecord runs once before each
// record is read (the splash window's progress bar). Failures are logged
// under "mQX_Routines" / "ReadEFormulaFile"; the records read so far stay.
void ReadEFormulaFile(FoundationContext &ctx, FormulaTable &table, const std::function<void()> &onRecord = {});

} // namespace qx
