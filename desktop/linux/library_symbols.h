// A library loaded at run time and its functions found by name, for what is linked nowhere.
#pragma once

#include <dlfcn.h>

namespace velkora {

// The symbols of a library that dlopen() gave (null where it did not load); it is closed, if
// at all, by whoever opened it.
class LibrarySymbols {
public:
    explicit LibrarySymbols(void* library)
        : handle_(library) {}

    bool IsLoaded() const { return handle_ != nullptr; }

    // Sets `symbol` to the library's `name`; false where the library has none of that name,
    // or did not load (a null handle would make dlsym search the whole process).
    template <typename T> bool Find(T& symbol, const char* name) const {
        symbol = handle_ == nullptr ? nullptr : reinterpret_cast<T>(dlsym(handle_, name));
        return symbol != nullptr;
    }

private:
    void* handle_;
};

} // namespace velkora
