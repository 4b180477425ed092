// A session bus, or an accessibility launcher on one, that takes what a client sends and
// never answers, as a stopped or hung one does.
// With --silent SOCKET it listens on that socket path, takes every connection and neither
// reads nor writes a byte. With --own-launcher SOCKET it connects to the real bus at that
// socket path, says hello, takes the name org.a11y.Bus (which the AT-SPI launcher owns) and
// from then on reads every call made to it and answers none. Either writes READY_FILE once it
// is ready, and runs until killed.
// Usage: velkora_fake_session_bus READY_FILE --silent SOCKET | --own-launcher SOCKET

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

void Ready(const std::string& file) {
    std::ofstream(file) << "ready\n";
}

[[noreturn]] void Fail(const char* what) {
    std::perror(what);
    std::_Exit(1);
}

int Silent(const std::string& ready, const std::string& path) {
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = AddressOf(path);
    if (listener < 0 ||
        bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 64) != 0) {
        Fail("fake session bus: listen");
    }
    Ready(ready);
    std::vector<int> taken; // kept open, never read
    for (;;) {
        if (const int connection = accept(listener, nullptr, nullptr); connection >= 0) {
            taken.push_back(connection);
        }
    }
}

// D-Bus's wire format, little-endian, for the two calls a name's owner makes.
void Pad(std::string& bytes, std::size_t to) {
    bytes.append((to - bytes.size() % to) % to, '\0');
}
void U32(std::string& bytes, std::uint32_t value) {
    Pad(bytes, 4);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes += static_cast<char>((value >> shift) & 0xff);
    }
}
void Str(std::string& bytes, std::string_view text) {
    U32(bytes, static_cast<std::uint32_t>(text.size()));
    bytes += text;
    bytes += '\0';
}
void Field(std::string& bytes, char code, char type, std::string_view value) {
    Pad(bytes, 8);
    bytes += code;
    bytes += '\1';
    bytes += type;
    bytes += '\0';
    if (type == 'g') {
        bytes += static_cast<char>(value.size());
        bytes += value;
        bytes += '\0';
    } else {
        Str(bytes, value);
    }
}
std::string CallToTheBus(std::uint32_t serial, std::string_view member, std::string_view signature,
                         const std::string& body) {
    std::string fields;
    Field(fields, 1, 'o', "/org/freedesktop/DBus");
    Field(fields, 2, 's', "org.freedesktop.DBus");
    Field(fields, 3, 's', member);
    Field(fields, 6, 's', "org.freedesktop.DBus");
    if (!signature.empty()) {
        Field(fields, 8, 'g', signature);
    }
    std::string message = {'l', 1, 0, 1};
    U32(message, static_cast<std::uint32_t>(body.size()));
    U32(message, serial);
    U32(message, static_cast<std::uint32_t>(fields.size()));
    message += fields;
    Pad(message, 8);
    return message + body;
}

int OwnLauncher(const std::string& ready, const std::string& path) {
    const int bus = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = AddressOf(path);
    if (bus < 0 || connect(bus, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        Fail("fake launcher: connect");
    }
    std::string hello = std::string(1, '\0') + "AUTH EXTERNAL ";
    for (const char digit : std::to_string(getuid())) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(digit));
        hello += hex;
    }
    hello += "\r\nBEGIN\r\n";
    std::string name;
    Str(name, "org.a11y.Bus");
    U32(name, 4); // DBUS_NAME_FLAG_DO_NOT_QUEUE
    hello += CallToTheBus(1, "Hello", "", "") + CallToTheBus(2, "RequestName", "su", name);
    if (send(bus, hello.data(), hello.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(hello.size())) {
        Fail("fake launcher: send");
    }
    // The name is ours once the bus says so: its NameAcquired signal for the name comes
    // before the reply to RequestName. Whatever comes later is read and left unanswered.
    std::string received;
    char chunk[4096];
    while (received.find("org.a11y.Bus") == std::string::npos) {
        const ssize_t got = read(bus, chunk, sizeof chunk);
        if (got <= 0) {
            Fail("fake launcher: read");
        }
        received.append(chunk, static_cast<std::size_t>(got));
    }
    Ready(ready);
    for (;;) {
        if (read(bus, chunk, sizeof chunk) <= 0) {
            return 0;
        }
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fputs("usage: velkora_fake_session_bus READY_FILE --silent SOCKET | --own-launcher "
                   "SOCKET\n",
                   stderr);
        return 2;
    }
    const std::string how = argv[2];
    if (how == "--silent") {
        return Silent(argv[1], argv[3]);
    }
    if (how == "--own-launcher") {
        return OwnLauncher(argv[1], argv[3]);
    }
    return 2;
}
