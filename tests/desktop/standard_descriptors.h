#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

// Points one of the process's standard descriptors elsewhere for the life of the object.
class Redirected {
public:
    Redirected(int target, int replacement)
        : target_(target)
        , saved_(dup(target)) {
        std::fflush(nullptr);
        dup2(replacement, target);
    }
    ~Redirected() {
        dup2(saved_, target_);
        close(saved_);
    }
    Redirected(const Redirected&) = delete;
    Redirected& operator=(const Redirected&) = delete;

private:
    int target_;
    int saved_;
};

// What was written into a pipe, once its writing end is closed.
inline std::string Drain(int reading) {
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(reading, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(reading);
    return text;
}
