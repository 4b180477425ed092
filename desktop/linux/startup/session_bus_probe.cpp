// Asks the session bus, and the accessibility launcher on it, for one answer before Qt does.
#include "desktop/linux/startup/session_bus_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace velkora {

namespace {

using Clock = std::chrono::steady_clock;

// One descriptor, closed with the object.
class Socket {
public:
    explicit Socket(int descriptor)
        : descriptor_(descriptor) {}
    ~Socket() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    Socket(Socket&& other) noexcept
        : descriptor_(std::exchange(other.descriptor_, -1)) {}
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    Socket& operator=(Socket&&) = delete;
    int Descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

// A D-Bus address's value, with its %XX escapes undone.
std::string Unescaped(std::string_view value) {
    std::string plain;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size()) {
            const std::string hex(value.substr(i + 1, 2));
            char* end = nullptr;
            const long byte = std::strtol(hex.c_str(), &end, 16);
            if (end == hex.c_str() + 2) {
                plain += static_cast<char>(byte);
                i += 2;
                continue;
            }
        }
        plain += value[i];
    }
    return plain;
}

// Waits until the socket can be read (or written) or the moment has passed.
bool WaitFor(int descriptor, short events, Clock::time_point until) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd watched{descriptor, events, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left));
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

// What a read or a write came to: done, the peer's end (or an error), or nothing in time.
enum class Read { Bytes, Closed, Silent };

// A peer that hung up before all was sent has answered as libdbus would find it: at once.
Read SendAll(int descriptor, std::string_view bytes, Clock::time_point until) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        } else if (sent < 0 && errno == EINTR) {
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(descriptor, POLLOUT, until)) {
                return Read::Silent;
            }
        } else {
            return Read::Closed;
        }
    }
    return Read::Bytes;
}

Read ReadSome(int descriptor, std::string& into, Clock::time_point until) {
    for (;;) {
        if (!WaitFor(descriptor, POLLIN, until)) {
            return Read::Silent;
        }
        char chunk[4096];
        const ssize_t got = ::recv(descriptor, chunk, sizeof chunk, 0);
        if (got > 0) {
            into.append(chunk, static_cast<std::size_t>(got));
            return Read::Bytes;
        }
        if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            return Read::Closed;
        }
    }
}

// A method call in D-Bus's wire format, little-endian, with string arguments only.
class MethodCall {
public:
    MethodCall(std::uint32_t serial, std::uint8_t flags, std::string_view destination,
               std::string_view path, std::string_view interface, std::string_view member,
               std::initializer_list<std::string_view> arguments) {
        std::string body;
        for (const std::string_view argument : arguments) {
            String(body, argument);
        }
        message_ = {'l', 1, static_cast<char>(flags), 1};
        Number(message_, static_cast<std::uint32_t>(body.size()));
        Number(message_, serial);
        std::string fields;
        Field(fields, 1, 'o', path);
        Field(fields, 2, 's', interface);
        Field(fields, 3, 's', member);
        Field(fields, 6, 's', destination);
        if (arguments.size() > 0) {
            Align(fields, 8);
            fields += {8, 1, 'g', 0, static_cast<char>(arguments.size())};
            fields.append(arguments.size(), 's');
            fields += '\0';
        }
        Number(message_, static_cast<std::uint32_t>(fields.size()));
        message_ += fields; // the array's elements start at 16, already aligned to 8
        Align(message_, 8);
        message_ += body;
    }
    const std::string& Bytes() const { return message_; }

private:
    // Offsets are from the start of the message; a field list and a body start at 8's.
    static void Align(std::string& bytes, std::size_t to) {
        bytes.append((to - bytes.size() % to) % to, '\0');
    }
    static void Number(std::string& bytes, std::uint32_t value) {
        Align(bytes, 4);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes += static_cast<char>((value >> shift) & 0xFF);
        }
    }
    static void String(std::string& bytes, std::string_view text) {
        Number(bytes, static_cast<std::uint32_t>(text.size()));
        bytes += text;
        bytes += '\0';
    }
    static void Field(std::string& bytes, char code, char type, std::string_view value) {
        Align(bytes, 8);
        bytes += {code, 1, type, 0};
        String(bytes, value);
    }
    std::string message_;
};

// One message from the bus, as far as the probe needs it.
struct Reply {
    std::uint8_t type = 0; // 2 a return, 3 an error
    std::uint32_t replyTo = 0;
    std::optional<std::uint32_t> firstNumber; // a boolean or number the body starts with
};

std::uint32_t NumberAt(std::string_view bytes, std::size_t at, bool little) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
        value |= static_cast<std::uint32_t>(byte) << (little ? 8 * i : 8 * (3 - i));
    }
    return value;
}

std::size_t Aligned(std::size_t at, std::size_t to) {
    return (at + to - 1) / to * to;
}

// Takes one whole message off the front of `bytes`, where one is there.
std::optional<Reply> TakeMessage(std::string& bytes) {
    if (bytes.size() < 16) {
        return std::nullopt;
    }
    const bool little = bytes[0] == 'l';
    const std::uint32_t bodyLength = NumberAt(bytes, 4, little);
    const std::uint32_t fieldsLength = NumberAt(bytes, 12, little);
    const std::size_t bodyAt = Aligned(16 + std::size_t{fieldsLength}, 8);
    const std::size_t total = bodyAt + bodyLength;
    if (bytes.size() < total) {
        return std::nullopt;
    }
    Reply reply;
    reply.type = static_cast<std::uint8_t>(bytes[1]);
    // The fields: a code, a one-type signature, then the value.
    std::size_t at = 16;
    const std::size_t end = 16 + fieldsLength;
    while (at + 4 <= end) {
        const char code = bytes[at];
        const char type = bytes[at + 2];
        std::size_t value = at + 4;
        if (type == 'u' || type == 's' || type == 'o') {
            value = Aligned(value, 4);
            if (value + 4 > end) {
                break;
            }
            const std::uint32_t number = NumberAt(bytes, value, little);
            if (code == 5 && type == 'u') {
                reply.replyTo = number;
            }
            value += 4 + (type == 'u' ? std::size_t{0} : std::size_t{number} + 1);
        } else if (type == 'g') {
            value += std::size_t{1} + static_cast<std::uint8_t>(bytes[value]) + 1;
        } else {
            break; // no field of another type is sent by a bus
        }
        at = Aligned(value, 8);
    }
    if (bodyLength >= 4) {
        reply.firstNumber = NumberAt(bytes, bodyAt, little);
    }
    bytes.erase(0, total);
    return reply;
}

// What came back to the call numbered `serial`: its reply, the bus's end, or nothing in time.
struct Answer {
    Read read;
    Reply reply;
};

Answer AwaitReply(int descriptor, std::string& received, std::uint32_t serial,
                  Clock::time_point until) {
    for (;;) {
        while (const auto message = TakeMessage(received)) {
            if ((message->type == 2 || message->type == 3) && message->replyTo == serial) {
                return {Read::Bytes, *message};
            }
        }
        if (const Read read = ReadSome(descriptor, received, until); read != Read::Bytes) {
            return {read, {}};
        }
    }
}

std::optional<Socket> Connected(const std::string& path, Clock::time_point until) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    if (path.front() == '@') {
        address.sun_path[0] = '\0';
    }
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() +
                                               (path.front() == '@' ? 0 : 1));
    std::optional<Socket> socket(std::in_place,
                                 ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket->Descriptor() < 0) {
        return std::nullopt;
    }
    if (::connect(socket->Descriptor(), reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        return socket;
    }
    // A bus that stopped with its queue of connections full takes no more: libdbus, which
    // connects blocking, would wait there without a limit.
    if (errno == EAGAIN || errno == EINPROGRESS) {
        if (WaitFor(socket->Descriptor(), POLLOUT, until)) {
            int error = 0;
            socklen_t size = sizeof error;
            ::getsockopt(socket->Descriptor(), SOL_SOCKET, SO_ERROR, &error, &size);
            if (error == 0) {
                return socket;
            }
            return std::nullopt;
        }
        return socket; // connected nowhere yet: the exchange below finds it silent
    }
    return std::nullopt;
}

constexpr std::uint8_t NoAutoStart = 0x2;

} // namespace

std::string FirstUnixSocketOf(std::string_view address) {
    const std::size_t end = address.find(';');
    const std::string_view first = address.substr(0, end);
    if (first.rfind("unix:", 0) == 0) {
        std::string_view keys = first.substr(5);
        while (!keys.empty()) {
            const std::size_t comma = keys.find(',');
            const std::string_view pair = keys.substr(0, comma);
            if (pair.rfind("path=", 0) == 0 && pair.size() > 5) {
                return Unescaped(pair.substr(5));
            }
            if (pair.rfind("abstract=", 0) == 0 && pair.size() > 9) {
                return '@' + Unescaped(pair.substr(9));
            }
            keys = comma == std::string_view::npos ? std::string_view() : keys.substr(comma + 1);
        }
    }
    // libdbus tries the next address only where this one cannot be reached.
    return std::string();
}

SessionBusAnswer ProbeSessionBus(std::string_view address, std::chrono::milliseconds limit) {
    const std::string path = FirstUnixSocketOf(address);
    if (path.empty()) {
        return SessionBusAnswer::Answers;
    }
    auto until = Clock::now() + limit;
    const auto socket = Connected(path, until);
    if (!socket) {
        return SessionBusAnswer::Answers;
    }
    const int bus = socket->Descriptor();
    // The authentication libdbus tries first, as the user the process runs as.
    std::string hello = std::string(1, '\0') + "AUTH EXTERNAL ";
    for (const char digit : std::to_string(::getuid())) {
        static constexpr char hex[] = "0123456789abcdef";
        hello += hex[static_cast<unsigned char>(digit) >> 4];
        hello += hex[static_cast<unsigned char>(digit) & 0xF];
    }
    hello += "\r\n";
    if (const Read sent = SendAll(bus, hello, until); sent != Read::Bytes) {
        return sent == Read::Silent ? SessionBusAnswer::BusSilent : SessionBusAnswer::Answers;
    }
    std::string received;
    while (received.find("\r\n") == std::string::npos) {
        if (const Read read = ReadSome(bus, received, until); read != Read::Bytes) {
            return read == Read::Silent ? SessionBusAnswer::BusSilent : SessionBusAnswer::Answers;
        }
    }
    if (received.rfind("OK ", 0) != 0) {
        return SessionBusAnswer::Answers; // it answered; libdbus goes on with another way
    }
    received.erase(0, received.find("\r\n") + 2);

    const MethodCall register_(1, 0, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "Hello", {});
    const MethodCall owned(2, 0, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", {"org.a11y.Bus"});
    if (const Read sent = SendAll(bus, "BEGIN\r\n" + register_.Bytes() + owned.Bytes(), until);
        sent != Read::Bytes) {
        return sent == Read::Silent ? SessionBusAnswer::BusSilent : SessionBusAnswer::Answers;
    }
    const Answer owner = AwaitReply(bus, received, 2, until);
    if (owner.read != Read::Bytes) {
        return owner.read == Read::Silent ? SessionBusAnswer::BusSilent : SessionBusAnswer::Answers;
    }
    if (owner.reply.type != 2 || owner.reply.firstNumber.value_or(0) == 0) {
        return SessionBusAnswer::Answers; // no launcher yet: Qt waits for one without blocking
    }

    // Qt's first question to the launcher; never one that would start a launcher.
    until = Clock::now() + limit;
    const MethodCall status(3, NoAutoStart, "org.a11y.Bus", "/org/a11y/bus",
                            "org.freedesktop.DBus.Properties", "Get",
                            {"org.a11y.Status", "IsEnabled"});
    if (const Read sent = SendAll(bus, status.Bytes(), until); sent != Read::Bytes) {
        return sent == Read::Silent ? SessionBusAnswer::BusSilent : SessionBusAnswer::Answers;
    }
    const Answer launcher = AwaitReply(bus, received, 3, until);
    return launcher.read == Read::Silent ? SessionBusAnswer::LauncherSilent
                                         : SessionBusAnswer::Answers;
}

} // namespace velkora
