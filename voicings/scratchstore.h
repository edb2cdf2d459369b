// The voicings of the last generation as numbered 778-byte chord records,
// held in memory: a second running program has its own, and paging reads
// one record at a time by its number. Every record of a generation shares
// the fields set when the generation starts; only the voicing and its
// interval text differ, so those two are all that is kept per record.
#pragma once

#include "theory/chordrecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

class ScratchStore {
public:
    // Starts a generation: no records; every record written from now on is
    // this one with its own Voicing and IntervalsShown.
    void reset(const ChordDiagramRecord &common);

    // Writes record k (1-based): the common record with these two texts,
    // cut or blank-padded to their fields. Records skipped over stay
    // unwritten. k below 1 throws RuntimeError 63 ("Bad record number").
    void write(int32_t k, std::string_view voicing, std::string_view intervals);
    // The same for a writer that fills the two 50-byte fields itself:
    // record k's Voicing, followed by its IntervalsShown.
    char *writeFields(int32_t k);

    // Record k; a record never written (or k out of range) reads as zero
    // bytes, whose voicing counts as damaged.
    ChordDiagramRecord read(int32_t k) const;
    // The same as its 778 file bytes.
    std::string readBytes(int32_t k) const { return encodeChordRecord(read(k)); }
    // The trimmed Voicing and IntervalsShown of record k; empty texts for
    // a record never written.
    bool readTexts(int32_t k, std::string &voicing, std::string &intervals) const;

    // The highest record number written.
    int32_t size() const { return static_cast<int32_t>(m_size); }
    bool isWritten(int32_t k) const;

private:
    static constexpr size_t kBlockRecords = 1024;
    ChordDiagramRecord m_common;
    // Per record: Voicing then IntervalsShown, 50 bytes each, in blocks
    // that are kept from one generation to the next.
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::vector<uint8_t> m_written;
    size_t m_size = 0;

    char *texts(size_t index) const;
};

} // namespace qx
