/*
 * Converts a chord book between its four lists and its file text. BookFileText writes a header
 * record 1 and then one line per entry, a kind number and a quoted name, with the missing markers
 * the lists carry cut off. ParseBookText reads that text back through ItemReader, a cursor over
 * items separated by commas and line ends, and sorts each name into the found or missing list by
 * asking the caller's exists callback. Reading stops early on a bad header, a second 1 record, a
 * failed item or the record limit, and the result says which.
 */
#include "pages/file/bookfile.h"

#include "foundation/errorlog.h"
#include "foundation/numbers.h"
#include "pages/file/pagefile.h"
#include "platform/folders.h"

#include <optional>

namespace qx {

namespace {

// Cuts the marker's length off the end and trims. An entry no longer than the marker gives an
// empty name, which writeRecords skips. Example: "Blues  -Missing!" is 16 long; cutting 11 leaves
// "Blues".
std::string stripMissing(const std::string &entry, size_t suffix)
{
    return Trim(entry.size() > suffix ? std::string_view(entry).substr(0, entry.size() - suffix) : std::string_view());
}

void writeRecords(std::string &out, const std::vector<std::string> &entries, int kind, const char *ext, size_t cut)
{
    for (const std::string &e : entries) {
        // cut is 0 for the found lists, whose entries are only trimmed. It is the marker's length
        // for the missing lists. Blank results write no record.
        const std::string name = cut ? stripMissing(e, cut) : Trim(e);
        if (name.empty())
            continue;
        // The lists hold names without their extension: it is always added
        // back, so a name that itself ends like one ("Take.vzc") survives.
        out += std::to_string(kind) + ",\"" + name + ext + "\"\r\n";
    }
}

// The delimited reader: items separated by "," or line ends, texts quoted.
class ItemReader {
public:
    // Holds a reference, not a copy: the text must outlive the reader.
    explicit ItemReader(const std::string &text) : m_text(text) {}

    // Skips blanks and line ends first, so trailing blank lines after the last record do not count
    // as a record.
    bool atEnd()
    {
        skipSpace(true);
        return m_pos >= m_text.size();
    }

    struct Item {
        std::string text;
        bool quoted = false;
    };

    Item next()
    {
        skipSpace(true);
        if (m_pos >= m_text.size())
            throw RuntimeError(ErrInputPastEnd);
        Item item;
        // A quoted item runs to the next quote; there is no escape for a quote inside. An unclosed
        // quote takes the rest of the text, and anything between the closing quote and the
        // delimiter is dropped.
        if (m_text[m_pos] == '"') {
            item.quoted = true;
            const size_t close = m_text.find('"', m_pos + 1);
            const size_t end = close == std::string::npos ? m_text.size() : close;
            item.text = m_text.substr(m_pos + 1, end - m_pos - 1);
            m_pos = close == std::string::npos ? m_text.size() : close + 1;
            // Up to the delimiter after the closing quote.
            while (m_pos < m_text.size() && m_text[m_pos] != ',' && m_text[m_pos] != '\r' && m_text[m_pos] != '\n')
                ++m_pos;
        } else {
            const size_t start = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] != ',' && m_text[m_pos] != '\r' && m_text[m_pos] != '\n')
                ++m_pos;
            item.text = Trim(m_text.substr(start, m_pos - start));
        }
        // Only a comma is consumed here. A line end is left for the next skipSpace, so "1\r\n2"
        // still reads as two items.
        if (m_pos < m_text.size() && m_text[m_pos] == ',')
            ++m_pos;
        return item;
    }

    // A quoted item where a number is expected is a type mismatch. An empty unquoted item such as
    // the middle of ",," counts as 0.
    int16_t nextNumber()
    {
        const Item item = next();
        if (item.quoted)
            throw RuntimeError(ErrTypeMismatch);
        if (item.text.empty())
            return 0;
        return StrictToInt16(item.text);
    }

private:
    void skipSpace(bool lineEnds)
    {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == ' ' || c == '\t' || (lineEnds && (c == '\r' || c == '\n')))
                ++m_pos;
            else
                break;
        }
    }

    const std::string &m_text;
    size_t m_pos = 0;
};

} // namespace

std::string BookFileText(const BookLists &lists)
{
    // The first record is the number 1 alone. The found entries of each kind are written before
    // the missing ones, and chord pages come before song pages.
    std::string out = "1\r\n";
    writeRecords(out, lists.List1, 2, kPageExtension, 0);
    writeRecords(out, lists.List3, 2, kPageExtension, 11);
    writeRecords(out, lists.List2, 3, kSongExtension, 0);
    // The song suffix is 12 long: cutting 11 leaves a blank the trim removes.
    writeRecords(out, lists.List4, 3, kSongExtension, 11);
    return out;
}

BookReadResult ParseBookText(const std::string &text, const std::function<bool(const std::string &)> &exists,
                             BookLists &lists)
{
    BookReadResult res;
    ItemReader in(text);
    bool unknownMet = false;
    // Marks the text as no book file. errNumber stays 0 because no conversion failed.
    auto reject = [&] {
        res.complete = false;
        res.message = "Not a Book file, or book file is corrupt.";
        res.errNumber = 0;
    };
    auto pageEntry = [&](const char *folder, const char *ext, std::vector<std::string> &found,
                         std::vector<std::string> &missing, const char *suffix) {
        std::string name = in.next().text;
        name = WithExtension(name, ext);
        // WithExtension has made the name end with the extension, so it is at least four
        // characters long. Only the part before the last four is trimmed, so " Blues .vzs" becomes
        // "Blues.vzs" and is listed as "Blues".
        const std::string bare = Trim(name.substr(0, name.size() - 4));
        name = bare + name.substr(name.size() - 4);
        // A path, a control character or an extension alone: no page of this book.
        if (bare.empty() || !IsSinglePageName(name)) {
            ++res.leftOut;
            return;
        }
        // A name that Folders::join cannot place, or that exists does not confirm, goes to the
        // missing list with the kind's marker appended.
        const auto rel = Folders::join(folder, name);
        if (rel && exists(*rel))
            found.push_back(bare);
        else
            missing.push_back(bare + suffix);
    };
    try {
        int16_t first = 0;
        try {
            // An empty text throws ErrInputPastEnd, and a quoted first item throws a type
            // mismatch. Both mark the text as no book and fall through to the outer catch for the
            // message.
            first = in.nextNumber();
        } catch (const RuntimeError &) {
            res.notABook = true;
            throw;
        }
        // A first number other than 1 returns at once, with nothing added to the lists.
        if (first != 1) {
            reject();
            res.notABook = true;
            return res;
        }
        int32_t records = 1;
        while (!in.atEnd()) {
            // The header counts as record 1, so at most kMaxBookRecords - 1 entries are read
            // before the read is cut short and marked bounded.
            if (records++ >= kMaxBookRecords) {
                res.complete = false;
                res.bounded = true;
                return res;
            }
            // A kind of 1 after the header is treated as corruption. Any kind other than 1, 2 or 3
            // leaves its name unread, so that name is taken as the next kind. A quoted name then
            // throws, and the message becomes the "Unknown file type" one.
            const int16_t kind = in.nextNumber();
            if (kind == 1) {
                reject();
                return res;
            }
            if (kind == 2)
                pageEntry(kPageFolder, kPageExtension, lists.List1, lists.List3, kChordPageMissing);
            else if (kind == 3)
                pageEntry(kSongFolder, kSongExtension, lists.List2, lists.List4, kSongPageMissing);
            else
                unknownMet = true;
        }
    } catch (const RuntimeError &e) {
        // Entries read before the error stay in the lists; only the result marks the read
        // incomplete.
        res.complete = false;
        res.errNumber = e.number();
        res.errDescription = e.description();
        res.message = unknownMet ? std::string("Unknown file type or file corrupt.")
                                 : "Error: " + Str(static_cast<long long>(e.number())) + " - " + e.description();
    }
    return res;
}

} // namespace qx
