#include "theory/formula.h"

#include <algorithm>

namespace qx {

namespace {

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
    const int last = std::min<int>(FormulaCount - 1, static_cast<int>(Records.size()) - 1);
    for (int n = 1; n <= last; ++n) {
        forEachItem(Records[static_cast<size_t>(n)].Encodings, [&](std::string_view item) {
            auto &list = m_index[std::string(item)];
            if (list.empty() || list.back() != n)
                list.push_back(n);
        });
    }
}

const std::vector<int> *FormulaTable::listOf(const std::string &item) const
{
    const auto it = m_index.find(item);
    return it == m_index.end() ? nullptr : &it->second;
}

int FormulaTable::findByEncoding(std::string_view encoding, bool hasRoot, TypeFilter filter) const
{
    return walkByEncoding(encoding, hasRoot,
                          [&](int n) { return !filter || filter(Records[static_cast<size_t>(n)].Type); });
}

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
#include "foundation/datafiles.h"
#include "foundation/errorlog.h"
#include "foundation/numbers.h"
#include "foundation/scrambler.h"
#include "platform/bytefile.h"

#include <optional>

namespace qx {

namespace {

constexpr char kObject[] = "mQX_Routines";
constexpr char kProcedure[] = "ReadEFormulaFile";

struct FormulaRead {
    std::vector<FormulaRecord> records{1};
    int16_t count = 0;
    bool endedEarly = false; // a field was asked for at the end of the file
    std::optional<CaughtError> error;

    // Decodes and holds at least one whole record.
    bool valid() const { return !error && count > 0 && !endedEarly; }
};

// One copy of the formula file, deciphered with the seed text given.
FormulaRead readFormulaCopy(FoundationContext &ctx, const std::filesystem::path &path, const std::string &seedText,
                            const std::function<void()> &onRecord)
{
    FormulaRead r;
    try {
        int16_t keyIndex = 0;
        SeedFieldStream(ctx.scrambler, ReseedMode::RealValue, keyIndex, seedText);
        ByteFile file;
        if (!file.open(path, ByteFile::Mode::Read))
            throw RuntimeError(ErrPathFileAccess);
        auto field = [&] {
            if (file.pos() >= file.size())
                r.endedEarly = true;
            std::string f;
            GetAndDecrypt(ctx, f, seedText, keyIndex, file);
            return f;
        };
        r.count = ValInt16(field());
        if (r.count < 0) {
            // A negative count would leave the table claiming records it
            // cannot hold.
            r.count = 0;
            throw RuntimeError(ErrSubscript);
        }
        r.records.resize(static_cast<size_t>(r.count) + 1);
        for (int n = 1; n <= r.count; ++n) {
            if (onRecord)
                onRecord();
            // Past the end every field reads empty, so the records left stay
            // empty: a count alone must not cost 13 reads a record.
            if (file.pos() >= file.size()) {
                r.endedEarly = true;
                continue;
            }
            FormulaRecord &rec = r.records[static_cast<size_t>(n)];
            rec.Type = ValInt16(field());
            rec.LongName = field();
            rec.NameCount = ValInt16(field());
            if (rec.NameCount > 5)
                throw RuntimeError(ErrSubscript);
            for (int i = 1; i <= rec.NameCount; ++i)
                rec.Names[static_cast<size_t>(i)] = field();
            rec.Intervals = field();
            rec.Encoding = field();
            rec.Level = ValInt16(field());
            rec.ExtraFlag = ValInt16(field()) != 0;
            rec.OptionalIntervals = field();
            rec.Categories = field();
            rec.Encodings = field();
            for (int i = 0; i < 3; ++i)
                field(); // read and dropped: the stream must stay in step
        }
    } catch (const std::exception &) {
        // A damaged file: the parse stops where it failed.
        r.error = describeCurrentException();
    }
    return r;
}

// Empty when the copy read is valid, else why not.
std::string whyInvalid(const FormulaRead &r)
{
    if (r.valid())
        return std::string();
    if (r.error)
        return r.error->description;
    if (r.count <= 0)
        return "no formulas";
    return "it ends early";
}

} // namespace

void ReadEFormulaFile(FoundationContext &ctx, FormulaTable &table, const std::function<void()> &onRecord)
{
    const std::string seedText = ctx.scramblerSeedText();
    // The progress follows the reads with the settings' key only.
    const auto read = [&](const std::filesystem::path &path, const std::string &key) {
        return readFormulaCopy(ctx, path, key, key == seedText ? onRecord : std::function<void()>());
    };
    // A missing file reads as an empty table; reading never creates it.
    auto file = ReadDataFileCopy<FormulaRead>(ctx, ctx.folders, FormulaFile, {kObject, kProcedure, "formula file"},
                                              seedText, kDefaultScramblerSeedText, read, whyInvalid);
    if (!file.source || file.keysMismatch) {
        table.assign({}, 0);
        return;
    }
    if (file.copy.error)
        LogError(ctx, kObject, kProcedure, file.copy.error->number, file.copy.error->description);
    table.assign(std::move(file.copy.records), file.copy.count);
}

} // namespace qx
