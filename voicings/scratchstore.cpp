/*
 * Keeps a generation's voicings as numbered records in memory, storing only each record's two
 * 50-byte texts in blocks of 1024 records and rebuilding the rest from the common record given to
 * reset. writeFields grows the blocks, marks the record written and hands back its slot, and write
 * fills that slot with cut or padded texts. read and readTexts give a record back and treat any
 * record not marked written as empty. reset must come before a generation's first write, since it
 * sets the size back to zero.
 */
#include "voicings/scratchstore.h"

#include "foundation/errorlog.h"

#include <algorithm>
#include <cstring>

namespace qx {

namespace {

constexpr size_t kField = 50;
// Each record's slot is 100 bytes: Voicing, then IntervalsShown.
constexpr size_t kPerRecord = 2 * kField;

void putField(char *dst, std::string_view text)
{
    // Text longer than 50 bytes is cut and shorter text is blank-padded; no terminator is written.
    const size_t n = std::min(text.size(), kField);
    std::memcpy(dst, text.data(), n);
    std::memset(dst + n, ' ', kField - n);
}

} // namespace

void ScratchStore::reset(const ChordDiagramRecord &common)
{
    m_common = common;
    m_size = 0;
}

char *ScratchStore::texts(size_t index) const
{
    // Record index 1500 lies in block 1 at byte (1500 − 1024) × 100 = 47600.
    return m_blocks[index / kBlockRecords].get() + (index % kBlockRecords) * kPerRecord;
}

char *ScratchStore::writeFields(int32_t k)
{
    if (k < 1)
        throw RuntimeError(63, "Bad record number");
    const auto i = static_cast<size_t>(k - 1);
    // Blocks are only ever added here and reset keeps them, so a later generation reuses the
    // memory of an earlier, larger one.
    while (m_blocks.size() * kBlockRecords <= i)
        m_blocks.push_back(std::make_unique<char[]>(kBlockRecords * kPerRecord));
    if (i >= m_written.size())
        m_written.resize(i + 1, 0);
    // Records skipped over may hold an earlier generation's.
    for (size_t j = m_size; j < i; ++j)
        m_written[j] = 0;
    if (i >= m_size)
        m_size = i + 1;
    m_written[i] = 1;
    return texts(i);
}

void ScratchStore::write(int32_t k, std::string_view voicing, std::string_view intervals)
{
    char *p = writeFields(k);
    putField(p, voicing);
    putField(p + kField, intervals);
}

bool ScratchStore::isWritten(int32_t k) const
{
    // m_written can be longer than m_size from an earlier generation, so records past m_size read
    // as unwritten whatever their flag holds.
    return k >= 1 && static_cast<size_t>(k) <= m_size && m_written[static_cast<size_t>(k - 1)] != 0;
}

ChordDiagramRecord ScratchStore::read(int32_t k) const
{
    if (!isWritten(k))
        return decodeChordRecord(std::string_view());
    ChordDiagramRecord r = m_common;
    const char *p = texts(static_cast<size_t>(k - 1));
    r.Voicing.setBytes(p);
    r.IntervalsShown.setBytes(p + kField);
    return r;
}

bool ScratchStore::readTexts(int32_t k, std::string &voicing, std::string &intervals) const
{
    if (!isWritten(k)) {
        voicing.clear();
        intervals.clear();
        return false;
    }
    const char *p = texts(static_cast<size_t>(k - 1));
    auto trimmed = [](const char *f, std::string &out) {
        // Fields are mostly padding: step back over it a word at a time.
        static constexpr uint64_t kBlanks = 0x2020202020202020ULL;
        // For a 5-character text, e steps 50, 42, 34, 26, 18, 10. The word at bytes 2 to 9 holds
        // text, so the byte loop takes e down to 5.
        size_t b = 0, e = kField;
        while (e >= 8) {
            uint64_t w;
            std::memcpy(&w, f + e - 8, 8);
            if (w != kBlanks)
                break;
            e -= 8;
        }
        while (e > 0 && f[e - 1] == ' ')
            --e;
        while (b < e && f[b] == ' ')
            ++b;
        out.assign(f + b, e - b);
    };
    trimmed(p, voicing);
    trimmed(p + kField, intervals);
    return true;
}

} // namespace qx
