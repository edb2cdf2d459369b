/*
 * Wraps a QFile for little-endian reads and writes at any position, where a short read zero-fills
 * what is missing and sets the eof flag. It also writes whole files atomically: the bytes go to a
 * randomly named temporary file beside the target, are flushed and fsynced, and only then renamed
 * over it. saveCopiesAtomically runs the same steps for a file and its copies, syncing them on
 * threads side by side, and renames copies only when the first file succeeded. Temporary names
 * carry a fixed mark and a six-character tail, which lets removeStaleSaveTemporaries find
 * leftovers.
 */
#include "platform/bytefile.h"

#include "platform/text.h"

#include <QFile>
#include <QRandomGenerator>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace qx {

static QString qPath(const std::filesystem::path &p)
{
    return QString::fromStdString(p.string());
}

ByteFile::ByteFile() = default;
ByteFile::~ByteFile()
{
    close();
}

// Any earlier file is closed first and the eof flag cleared, so a reused object starts clean.
bool ByteFile::open(const std::filesystem::path &path, Mode mode)
{
    close();
    m_eof = false;
    m_file = std::make_unique<QFile>(qPath(path));
    QIODevice::OpenMode m = QIODevice::ReadOnly;
    if (mode == Mode::ReadWrite)
        m = QIODevice::ReadWrite;
    else if (mode == Mode::Truncate)
        m = QIODevice::ReadWrite | QIODevice::Truncate;
    // A missing file fails Read mode here, and m_file is dropped so isOpen and size report no
    // file.
    if (mode == Mode::Read && !m_file->exists()) {
        m_file.reset();
        return false;
    }
    if (!m_file->open(m)) {
        m_file.reset();
        return false;
    }
    // Only Read mode caches the size; the other modes can grow the file, so size() asks the file
    // each time.
    if (mode == Mode::Read)
        m_readOnlySize = m_file->size();
    return true;
}

void ByteFile::close()
{
    if (m_file)
        m_file->close();
    m_file.reset();
    // -1 marks no cached size, so size() goes back to asking the file.
    m_readOnlySize = -1;
}

bool ByteFile::isOpen() const
{
    return m_file && m_file->isOpen();
}
int64_t ByteFile::size() const
{
    if (!m_file)
        return 0;
    return m_readOnlySize >= 0 ? m_readOnlySize : m_file->size();
}
int64_t ByteFile::pos() const
{
    return m_file ? m_file->pos() : 0;
}

bool ByteFile::seek(int64_t p)
{
    // A negative position fails; one past the end is handed to QFile, and seeking clears eof so
    // reads can resume.
    if (!m_file || p < 0)
        return false;
    m_eof = false;
    return m_file->seek(p);
}

bool ByteFile::read(void *dst, size_t n)
{
    // The buffer is zeroed first, so a short or failed read leaves zeros in every byte not read;
    // e.g. readI16 with one byte left returns that byte as the low half and 0 as the high.
    std::memset(dst, 0, n);
    if (!m_file) {
        m_eof = true;
        return false;
    }
    const qint64 got = m_file->read(static_cast<char *>(dst), static_cast<qint64>(n));
    // got is -1 on an error and counts as 0 below; e.g. asking 4 bytes with 1 left reads 1 and
    // seeks 3 further, ending 3 bytes past the end.
    if (got < static_cast<qint64>(n)) {
        m_eof = true;
        // Keep the position moving as if the bytes were there.
        m_file->seek(m_file->pos() + static_cast<qint64>(n) - (got > 0 ? got : 0));
        return false;
    }
    return true;
}

uint8_t ByteFile::readByte()
{
    uint8_t b[1];
    read(b, 1);
    return b[0];
}

int16_t ByteFile::readI16()
{
    uint8_t b[2];
    read(b, 2);
    // b[0] is the low byte: bytes 0x34 0x12 give 0x1234, and 0xFF 0xFF give -1 through the
    // unsigned-to-signed cast.
    return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
}

int32_t ByteFile::readI32()
{
    uint8_t b[4];
    read(b, 4);
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

float ByteFile::readF32()
{
    // The float is the raw IEEE bits of the little-endian 32-bit word, copied with memcpy rather
    // than a pointer cast.
    const uint32_t bits = static_cast<uint32_t>(readI32());
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

std::string ByteFile::readBytes(size_t n)
{
    std::string s(n, '\0');
    // A zero-length request never touches the file, so eof is left as it was.
    if (n)
        read(s.data(), n);
    return s;
}

bool ByteFile::writeBytes(const std::string &bytes)
{
    if (!m_file)
        return false;
    // Succeeds only when every byte was written; with no file open it fails.
    return m_file->write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

bool ByteFile::writeByte(uint8_t v)
{
    return writeBytes(std::string(1, static_cast<char>(v)));
}

bool ByteFile::writeI16(int16_t v)
{
    const uint16_t u = static_cast<uint16_t>(v);
    const char b[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    return writeBytes(std::string(b, 2));
}

bool ByteFile::writeI32(int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    const char b[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                       static_cast<char>((u >> 16) & 0xFF), static_cast<char>(u >> 24)};
    return writeBytes(std::string(b, 4));
}

bool ByteFile::writeF32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return writeI32(static_cast<int32_t>(bits));
}

bool ByteFile::writeFixed(const std::string &text, size_t width)
{
    // E.g. "Am" at width 4 writes "Am" and two blanks, and "Cmaj7" at width 3 writes "Cma".
    std::string s = text.substr(0, width);
    s.resize(width, ' ');
    return writeBytes(s);
}

namespace {

constexpr char kSaveTemporaryMark[] = ".qxsave-";
constexpr size_t kSaveTemporaryTail = 6;

// The alphabet is the same lowercase letters and digits that isSaveTemporaryName accepts in the
// tail.
std::string RandomTail()
{
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string tail;
    for (size_t i = 0; i < kSaveTemporaryTail; ++i)
        tail += digits[QRandomGenerator::global()->bounded(static_cast<int>(sizeof digits - 1))];
    return tail;
}

} // namespace

bool isSaveTemporaryName(const std::string &name)
{
    // The last mark counts, and a name starting with it has no target name before it, so it is no
    // temporary; e.g. "song.qx.qxsave-a1b2c3" matches, "song.qx.qxsave-A1B2C3" does not.
    const size_t mark = name.rfind(kSaveTemporaryMark);
    if (mark == std::string::npos || mark == 0)
        return false;
    const size_t tail = mark + std::strlen(kSaveTemporaryMark);
    if (name.size() - tail != kSaveTemporaryTail)
        return false;
    for (size_t i = tail; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

namespace {

// A temporary file of a save, beside its target.
struct SaveTemporary {
    QFile file;
    std::filesystem::path path;
    bool ok = false;
};

// Opens the temporary file of a save. The temporary file carries a name of
// our own beside the target, so that one a crash leaves behind is known and
// removed at the next start.
bool openSaveTemporary(const std::filesystem::path &target, SaveTemporary &t, std::string *error)
{
    // NewOnly makes the open fail on an existing file, so a clash with another temporary draws a
    // fresh name; after 16 clashes the last error is reported.
    for (int attempt = 0; attempt < 16; ++attempt) {
        t.path = target;
        t.path += kSaveTemporaryMark + RandomTail();
        t.file.setFileName(qPath(t.path));
        std::error_code clash;
        if (t.file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !std::filesystem::exists(t.path, clash))
            break; // opened, or failed for another reason than the name
    }
    if (!t.file.isOpen() && error)
        *error = fromQ(t.file.errorString());
    return t.file.isOpen();
}

// The written temporary file replaces the target, or goes.
bool finishSave(const std::filesystem::path &target, SaveTemporary &t, std::string *error)
{
    // The error is set before the close so a write failure keeps this message; a failed rename
    // below replaces it.
    if (!t.ok && error)
        *error = "the new contents could not be written";
    t.file.close();
    std::error_code ec;
    if (t.ok) {
        // The new file keeps the old one's permissions.
        const auto st = std::filesystem::status(target, ec);
        if (!ec && std::filesystem::is_regular_file(st))
            std::filesystem::permissions(t.path, st.permissions(), ec);
        std::filesystem::rename(t.path, target, ec);
        if (ec) {
            t.ok = false;
            if (error)
                *error = ec.message();
        }
    }
    // Any failure, in the write or the rename, removes the temporary so nothing is left beside the
    // target.
    if (!t.ok)
        std::filesystem::remove(t.path, ec);
    return t.ok;
}

bool flushed(QFile &f)
{
    return f.flush() && f.error() == QFileDevice::NoError;
}

} // namespace

bool saveAtomically(const std::filesystem::path &target, const std::function<bool(QIODevice &)> &writer,
                    std::string *error)
{
    SaveTemporary t;
    if (!openSaveTemporary(target, t, error))
        return false;
    try {
        // Catching here lets finishSave still remove the temporary and report the failure.
        t.ok = writer(t.file);
    } catch (const std::exception &) {
        t.ok = false; // a writer that gives up is a failed write: reported below
    }
    if (t.ok)
        t.ok = flushed(t.file) && ::fsync(t.file.handle()) == 0;
    return finishSave(target, t, error);
}

std::vector<bool> saveCopiesAtomically(const std::vector<SavePieces> &files)
{
    std::vector<bool> written(files.size(), false);
    if (files.empty())
        return written;
    // Each file gets its own temporary; one that fails to open keeps ok false and stays closed,
    // and finishSave is skipped for it.
    std::vector<SaveTemporary> temps(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        SaveTemporary &t = temps[i];
        if (!openSaveTemporary(files[i].target, t, nullptr))
            continue;
        t.ok = true;
        for (std::string_view piece : files[i].pieces)
            t.ok = t.ok &&
                   t.file.write(piece.data(), static_cast<qint64>(piece.size())) == static_cast<qint64>(piece.size());
        t.ok = t.ok && flushed(t.file);
    }
    // Each sync waits mostly for the disk: they wait together.
    std::vector<std::thread> syncs;
    auto sync = [](SaveTemporary &t) { t.ok = ::fsync(t.file.handle()) == 0; };
    // Files from index 1 sync on threads while file 0 syncs on this thread; all threads are joined
    // before any rename.
    for (size_t i = 1; i < temps.size(); ++i)
        if (temps[i].ok) {
            try {
                syncs.emplace_back(sync, std::ref(temps[i]));
            } catch (const std::system_error &) {
                sync(temps[i]); // no thread to spare: in turn
            }
        }
    if (temps[0].ok)
        sync(temps[0]);
    for (std::thread &s : syncs)
        s.join();
    // File 0 is finished first; a temporary that never opened counts as not written.
    written[0] = temps[0].file.isOpen() && finishSave(files[0].target, temps[0], nullptr);
    for (size_t i = 1; i < temps.size(); ++i) {
        // Copies of a file that could not be written are not written either.
        temps[i].ok = temps[i].ok && written[0];
        written[i] = temps[i].file.isOpen() ? finishSave(files[i].target, temps[i], nullptr) : false;
    }
    return written;
}

int removeStaleSaveTemporaries(const std::filesystem::path &root)
{
    int removed = 0;
    std::error_code ec;
    // An iterator error ends the walk; a per-entry error only skips that entry, and symlinks are
    // never removed.
    std::filesystem::recursive_directory_iterator it(root, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (it->is_regular_file(fileEc) && !it->is_symlink(fileEc) &&
            isSaveTemporaryName(it->path().filename().string()) && std::filesystem::remove(it->path(), fileEc))
            ++removed;
    }
    return removed;
}

bool saveAtomically(const std::filesystem::path &target, const std::string &bytes, std::string *error)
{
    return saveAtomically(
        target,
        [&](QIODevice &d) {
            return d.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
        },
        error);
}

bool readWholeFile(const std::filesystem::path &path, std::string &bytes)
{
    bool cut = false;
    // SIZE_MAX reaches the readAll branch of readFileHead; cut is discarded.
    return readFileHead(path, bytes, SIZE_MAX, cut);
}

bool readFileHead(const std::filesystem::path &path, std::string &bytes, size_t maxBytes, bool &cut)
{
    QFile f(qPath(path));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // A limit of INT64_MAX or more reads to the end; a smaller one reads at most that many bytes,
    // and cut is true when bytes remain after them.
    const QByteArray head = maxBytes >= static_cast<size_t>(INT64_MAX) ? f.readAll()
                                                                       : f.read(static_cast<qint64>(maxBytes));
    bytes.assign(head.constData(), static_cast<size_t>(head.size()));
    cut = !f.atEnd();
    return true;
}

} // namespace qx
