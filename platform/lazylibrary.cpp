/*
 * Opens a shared library with dlopen on first need, hands out its symbols through dlsym, and keeps
 * the reason opening failed.
 */
#include "platform/lazylibrary.h"

#include <dlfcn.h>

namespace qx {

LazyLibrary::LazyLibrary(std::string soname) : m_soname(std::move(soname)) {}

void LazyLibrary::open()
{
    // The first caller opens the library while other threads wait; a failed open is never retried.
    std::call_once(m_once, [this] {
        m_handle = dlopen(m_soname.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) {
            const char *why = dlerror();
            m_failure = why ? why : m_soname + " could not be opened";
        }
    });
}

void *LazyLibrary::symbol(const char *name)
{
    open();
    return m_handle ? dlsym(m_handle, name) : nullptr;
}

std::string LazyLibrary::failure()
{
    open();
    return m_failure;
}

} // namespace qx
