/*
 * Loads a resource library and reads its exported table. open() checks that the file exists and
 * passes checkLibrary, then opens it with dlopen by absolute path, and then fetches the table
 * through the exported symbol. The table and count point into the loaded library and are valid
 * only until close(), which the destructor also calls. Lookups scan the table, matching type and
 * name without letter case.
 */
#include "platform/resourcemodule.h"

#include "platform/librarycheck.h"
#include "platform/resourcetable.h"
#include "platform/text.h"

#include <QImage>
#include <atomic>
#include <dlfcn.h>

namespace qx {

namespace {
// Counts every dlopen attempt, including ones that fail.
std::atomic<int> g_opens{0};
} // namespace

int resourceLibraryOpenCount()
{
    return g_opens.load();
}

ResourceModule::~ResourceModule()
{
    close();
}

// Previous state and errors are cleared first, so each call's result stands alone. The check comes
// before dlopen, so a refused library is never loaded, and only the first refusal of a file in the
// run sets m_firstRefusal.
bool ResourceModule::open(const std::filesystem::path &library)
{
    close();
    m_error = Error::None;
    m_errorText.clear();
    m_firstRefusal = false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(library, ec)) {
        m_error = Error::NoFile;
        m_errorText = "The system cannot find the file specified.";
        return false;
    }
    // A cut or altered library can bring the process down inside dlopen.
    const LibraryVerdict verdict = checkLibrary(library);
    if (!verdict.ok) {
        m_error = Error::Refused;
        m_errorText = verdict.reason;
        m_firstRefusal = claimLibraryReport(library);
        return false;
    }
    // Always by path: dlopen with a bare name would search the system.
    const std::filesystem::path abs = std::filesystem::absolute(library, ec);
    // RTLD_NOW resolves all symbols at load, so a library with unresolvable symbols fails here.
    // RTLD_LOCAL keeps its symbols from serving later loads.
    m_handle = dlopen(abs.c_str(), RTLD_NOW | RTLD_LOCAL);
    ++g_opens;
    if (!m_handle) {
        m_error = Error::CannotOpen;
        const char *e = dlerror();
        m_errorText = e ? e : "The library could not be loaded.";
        return false;
    }
    auto fn = reinterpret_cast<QxResourceTableFn>(dlsym(m_handle, QX_RESOURCE_TABLE_SYMBOL));
    if (!fn) {
        m_error = Error::NoTable;
        m_errorText = "The library holds no resource table.";
        close();
        m_error = Error::NoTable;
        return false;
    }
    // The library's function fills m_count; entries are read in place from the library's memory.
    m_table = fn(&m_count);
    return true;
}

void ResourceModule::close()
{
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
    m_table = nullptr;
    m_count = 0;
}

// "2" becomes "#2". "#2", "JPEG" and the empty string are returned unchanged.
static std::string normalType(const std::string &type)
{
    // "2" and "#2" both name the bitmap type.
    if (!type.empty() && type.find_first_not_of("0123456789") == std::string::npos)
        return "#" + type;
    return type;
}

const void *ResourceModule::find(const std::string &type, const std::string &name) const
{
    if (!m_table)
        return nullptr;
    const std::string t = normalType(type);
    const auto *entries = static_cast<const QxResourceEntry *>(m_table);
    for (unsigned long i = 0; i < m_count; ++i) {
        if (equalsNoCase(entries[i].type, t) && equalsNoCase(entries[i].name, name))
            return &entries[i];
    }
    return nullptr;
}

bool ResourceModule::contains(const std::string &type, const std::string &name) const
{
    return find(type, name) != nullptr;
}

// Copies the bytes out of the library, so the result outlives close(). An entry of size 0 gives an
// empty string, not nullopt.
std::optional<std::string> ResourceModule::bytes(const std::string &type, const std::string &name) const
{
    const auto *e = static_cast<const QxResourceEntry *>(find(type, name));
    if (!e)
        return std::nullopt;
    return std::string(reinterpret_cast<const char *>(e->data), e->size);
}

// Image data that is not BMP leaves the image null.
QImage decodeBitmap(const std::string &bytes)
{
    QImage img;
    img.loadFromData(reinterpret_cast<const uchar *>(bytes.data()), static_cast<int>(bytes.size()), "BMP");
    return img;
}

} // namespace qx
