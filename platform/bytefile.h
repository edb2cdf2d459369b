// Byte access to a file: little-endian integers and floats and fixed-width
// texts at any position. Reading past the end yields zero bytes and sets
// eof(); opening for reading never creates a missing file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;
class QFile;

namespace qx {

class ByteFile {
public:
    enum class Mode { Read, ReadWrite, Truncate };

    ByteFile();
    ~ByteFile();
    ByteFile(const ByteFile &) = delete;
    ByteFile &operator=(const ByteFile &) = delete;

    // ReadWrite and Truncate create the file; Read fails on a missing file.
    bool open(const std::filesystem::path &path, Mode mode);
    void close();
    bool isOpen() const;

    int64_t size() const;
    int64_t pos() const;    // 0-based
    bool seek(int64_t pos); // 0-based; beyond the end is allowed
    bool eof() const { return m_eof; }

    uint8_t readByte();
    int16_t readI16();
    int32_t readI32();
    float readF32();
    std::string readBytes(size_t n); // always n bytes; NUL beyond the end

    bool writeByte(uint8_t v);
    bool writeI16(int16_t v);
    bool writeI32(int32_t v);
    bool writeF32(float v);
    bool writeBytes(const std::string &bytes);
    // Exactly width bytes: the text cut or padded with blanks.
    bool writeFixed(const std::string &text, size_t width);

private:
    bool read(void *dst, size_t n);
    std::unique_ptr<QFile> m_file;
    bool m_eof = false;
    // A file open for reading only keeps the size it had when opened: the
    // readers ask for it before every byte, and each ask was a system call.
    int64_t m_readOnlySize = -1;
};

// Writes a whole file through a temporary file beside it ("<name>.qxsave-"
// and six letters or digits) that is renamed over the target only when the
// writer succeeded; on any failure the old file stays as it was and the
// temporary file is removed.
bool saveAtomically(const std::filesystem::path &target, const std::function<bool(QIODevice &)> &writer,
                    std::string *error = nullptr);
bool saveAtomically(const std::filesystem::path &target, const std::string &bytes, std::string *error = nullptr);

// One file of saveCopiesAtomically: its contents as pieces written in turn.
struct SavePieces {
    std::filesystem::path target;
    std::vector<std::string_view> pieces;
};
// Writes a file and copies of it, each as saveAtomically writes one (its own
// temporary file, every write checked and synced before the rename), with
// the syncs of all of them side by side. The copies are written only when
// the first file is. Whether each file was written, in the given order.
std::vector<bool> saveCopiesAtomically(const std::vector<SavePieces> &files);

// Whether a file name is one of the temporary files of saveAtomically.
bool isSaveTemporaryName(const std::string &name);
// Removes the temporary files of saves cut short (a crash) anywhere below
// the folder; returns how many went.
int removeStaleSaveTemporaries(const std::filesystem::path &root);

// The whole file, or false when it cannot be read.
bool readWholeFile(const std::filesystem::path &path, std::string &bytes);
// At most maxBytes from the start of the file; cut tells whether more follows.
bool readFileHead(const std::filesystem::path &path, std::string &bytes, size_t maxBytes, bool &cut);

} // namespace qx
