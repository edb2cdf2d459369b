// Opens an instrument resource library by path and reads its resources.
// The library stays open only as long as the object lives: open it per
// request and let it go.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

class QImage;

namespace qx {

class ResourceModule {
public:
    // Refused: the library failed the check against the build's list of
    // libraries and was not handed to the loader.
    enum class Error { None, NoFile, CannotOpen, NoTable, Refused };

    ResourceModule() = default;
    ~ResourceModule();
    ResourceModule(const ResourceModule &) = delete;
    ResourceModule &operator=(const ResourceModule &) = delete;

    bool open(const std::filesystem::path &library);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    Error error() const { return m_error; }
    const std::string &errorText() const { return m_errorText; }
    // After a Refused open: whether this was the first refusal of that file
    // in the run (the one to report).
    bool firstRefusal() const { return m_firstRefusal; }

    // type: "#2" for bitmaps (or "2"), "#6" strings, a type name otherwise;
    // name: a resource name or "#<number>". Both match without letter case.
    bool contains(const std::string &type, const std::string &name) const;
    std::optional<std::string> bytes(const std::string &type, const std::string &name) const;

private:
    const void *find(const std::string &type, const std::string &name) const;
    void *m_handle = nullptr;
    const void *m_table = nullptr;
    unsigned long m_count = 0;
    Error m_error = Error::None;
    std::string m_errorText;
    bool m_firstRefusal = false;
};

// How many times a library has been handed to the dynamic loader in this run.
int resourceLibraryOpenCount();

// A bitmap resource's bytes (a .bmp file) as an image; null when they are not one.
QImage decodeBitmap(const std::string &bytes);

} // namespace qx
