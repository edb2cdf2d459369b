/*
 * Holds the chord formula table and an index from each encoding item to the formula numbers that
 * list it, and reads the table from the formula file. ReadEFormulaFile builds the records, then
 * assign stores them and rebuilds the index. findByEncoding answers through that index, while
 * scanByEncoding walks the records in number order with EncodingMatchesList. Record 0 is blanked
 * on every assign, and the lookups return 0 for no match.
 */
#include "chord/formula.h"

#include <algorithm>

namespace qx {

namespace {

// Calls f on each non-empty item of a colon-separated list, so for "a:b::c:" f sees a, b and c;
// doubled or trailing colons yield nothing.
template <class F>
void forEachItem(std::string_view list, F f)
{
    size_t start = 0;
    for (;;) {
        const size_t colon = list.find(':', start);
        const std::string_view item =
            list.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
        if (!item.empty())
            f(item);
        if (colon == std::string_view::npos)
            return;
        start = colon + 1;
    }
}

} // namespace

void FormulaTable::assign(std::vector<FormulaRecord> records, int16_t count)
{
    Records = std::move(records);
    // Record 0 must exist because it is blanked next; the vector is then grown to count + 1 so
    // that indices 1..count are valid.
    if (Records.empty())
        Records.resize(1);
    Records[0] = FormulaRecord{};
    FormulaCount = count;
    if (Records.size() < static_cast<size_t>(std::max<int>(count, 0)) + 1)
        Records.resize(static_cast<size_t>(count) + 1);
    rebuildIndex();
}

void FormulaTable::rebuildIndex()
{
    m_index.clear();
    // Indexes records 1 through FormulaCount - 1, capped by the vector's last index; a count of 10
    // indexes 1..9.
    const int last = std::min<int>(FormulaCount - 1, static_cast<int>(Records.size()) - 1);
    for (int n = 1; n <= last; ++n) {
        forEachItem(Records[static_cast<size_t>(n)].Encodings, [&](std::string_view item) {
            auto &list = m_index[std::string(item)];
            // Each list stays ascending without repeats: n only grows, and an item that appears
            // twice in one record adds that record's number once.
            if (list.empty() || list.back() != n)
                list.push_back(n);
        });
    }
}

// Because lists are ascending, this returns the lowest formula number for the item whose Type
// passes the filter (any Type when the filter is empty), or 0.
int FormulaTable::firstIn(const std::string &item, TypeFilter filter) const
{
    const auto it = m_index.find(item);
    if (it == m_index.end())
        return 0;
    for (const int n : it->second)
        if (!filter || filter(Records[static_cast<size_t>(n)].Type))
            return n;
    return 0;
}

int FormulaTable::findByEncoding(std::string_view encoding, bool hasRoot, TypeFilter filter) const
{
    // An empty encoding skips the direct lookup. Without a root, the encoding prefixed with "1" is
    // tried as well and the lower nonzero number wins: direct 12 and root form 7 give 7.
    int best = encoding.empty() ? 0 : firstIn(std::string(encoding), filter);
    if (!hasRoot) {
        const int withRoot = firstIn("1" + std::string(encoding), filter);
        if (withRoot != 0 && (best == 0 || withRoot < best))
            best = withRoot;
    }
    return best;
}

// Does not use the index. It returns the first record in number order, over the same range, whose
// encoding list EncodingMatchesList accepts.
int FormulaTable::scanByEncoding(std::string_view encoding, bool hasRoot, TypeFilter filter) const
{
    const int last = std::min<int>(FormulaCount - 1, static_cast<int>(Records.size()) - 1);
    for (int n = 1; n <= last; ++n) {
        const FormulaRecord &r = Records[static_cast<size_t>(n)];
        if (filter && !filter(r.Type))
            continue;
        if (EncodingMatchesList(encoding, hasRoot, r.Encodings))
            return n;
    }
    return 0;
}

} // namespace qx

// ---- the formula file ----

#include "foundation/context.h"
#include "foundation/errorlog.h"
#include "foundation/numbers.h"
#include "foundation/scrambler.h"
#include "platform/bytefile.h"

namespace qx {

// Reads the count, then a fixed run of fields for each record, each field through GetAndDecrypt on
// a stream seeded first. Any error is logged, and whatever was read so far is still handed to
// assign along with the count.
void ReadEFormulaFile(FoundationContext &ctx, FormulaTable &table, const std::function<void()> &onRecord)
{
    std::vector<FormulaRecord> records(1);
    int16_t count = 0;
    try {
        int16_t keyIndex = 0;
        SeedFieldStream(ctx, ReseedMode::RealValue, keyIndex);
        const std::string key = ctx.scramblerSeedText();
        // A missing file reads as an empty table; reading never creates it.
        const auto path = ctx.folders.findExisting(FormulaFile);
        if (path) {
            ByteFile file;
            if (!file.open(*path, ByteFile::Mode::Read))
                throw RuntimeError(ErrPathFileAccess);
            auto field = [&] {
                std::string f;
                GetAndDecrypt(ctx, f, key, keyIndex, file);
                return f;
            };
            count = ValInt16(field());
            if (count < 0) {
                // A negative count would leave the table claiming records it
                // cannot hold.
                count = 0;
                throw RuntimeError(ErrSubscript);
            }
            records.resize(static_cast<size_t>(count) + 1);
            bool ended = false;
            for (int n = 1; n <= count; ++n) {
                if (onRecord)
                    onRecord();
                // Past the end every field reads empty, so the records left
                // stay empty: a count alone must not cost 13 reads a record.
                ended = ended || file.pos() >= file.size();
                if (ended)
                    continue;
                FormulaRecord &r = records[static_cast<size_t>(n)];
                r.Type = ValInt16(field());
                r.LongName = field();
                r.NameCount = ValInt16(field());
                // A name count above 5 ends the read with a subscript error; the records already
                // read are kept.
                if (r.NameCount > 5)
                    throw RuntimeError(ErrSubscript);
                for (int i = 1; i <= r.NameCount; ++i)
                    r.Names[static_cast<size_t>(i)] = field();
                r.Intervals = field();
                r.Encoding = field();
                r.Level = ValInt16(field());
                r.ExtraFlag = ValInt16(field()) != 0;
                r.OptionalIntervals = field();
                r.Categories = field();
                r.Encodings = field();
                for (int i = 0; i < 3; ++i)
                    field(); // read and dropped: the stream must stay in step
            }
        }
    } catch (...) {
        const CaughtError e = describeCurrentException();
        LogError(ctx, "mQX_Routines", "ReadEFormulaFile", e.number, e.description);
    }
    table.assign(std::move(records), count);
}

} // namespace qx
