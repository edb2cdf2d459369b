// A shared library opened on its first use rather than with the program:
// for the ones the main window does not need (the image writers, the
// synthesizer), which pull in dozens of libraries of their own.
#pragma once

#include <mutex>
#include <string>

namespace qx {

class LazyLibrary {
public:
    // soname: the name the dynamic loader finds the library by.
    explicit LazyLibrary(std::string soname);
    LazyLibrary(const LazyLibrary &) = delete;
    LazyLibrary &operator=(const LazyLibrary &) = delete;

    // The library's symbol, or null when the library cannot be opened or
    // has no such symbol. Opens the library on the first call; safe from
    // any thread.
    void *symbol(const char *name);
    // The same as a function of the given type (decltype of its declaration).
    template <typename Function>
    Function *function(const char *name)
    {
        return reinterpret_cast<Function *>(symbol(name));
    }
    // Why the library could not be opened; empty when it was (or was not
    // tried yet).
    std::string failure();

private:
    void open();
    std::string m_soname;
    std::once_flag m_once;
    void *m_handle = nullptr;
    std::string m_failure;
};

} // namespace qx
