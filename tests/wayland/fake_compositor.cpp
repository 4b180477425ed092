// A Wayland compositor that only answers the registry, as the tests need it: with the globals
// it is given, or, with --never-accept, not at all (its backlog full, as when a compositor
// has stopped accepting connections). With --then-close, it answers the first connection (a
// probe's) and closes every later one at once, as a compositor that goes away; with
// --then-error=TEXT it first tells each of those a protocol error of that text, as
// libwayland's server does before it drops the client; with --then-error-held=TEXT it tells
// them the error and keeps the connection open, so that the client surely reads it; with
// --then-silent it takes those connections and never answers, as a hung compositor. Creates
// SOCKET.ready once it is listening.
// Usage: velkora_fake_compositor SOCKET --globals NAME,NAME,... [--then-close | --then-error=TEXT
//        | --then-error-held=TEXT | --then-silent] | --never-accept

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint32_t DisplayId = 1;
constexpr std::uint16_t DisplaySync = 0;
constexpr std::uint16_t DisplayGetRegistry = 1;
constexpr std::uint16_t DisplayError = 0;
constexpr std::uint16_t DisplayDeleteId = 1;
constexpr std::uint16_t RegistryGlobal = 0;
constexpr std::uint16_t CallbackDone = 0;

// One event on the wire: the object, the size and opcode, the arguments.
class Event {
public:
    Event(std::uint32_t object, std::uint16_t opcode)
        : object_(object)
        , opcode_(opcode) {}
    Event& Uint(std::uint32_t value) {
        words_.push_back(value);
        return *this;
    }
    Event& String(const std::string& text) {
        const std::size_t length = text.size() + 1;
        Uint(static_cast<std::uint32_t>(length));
        std::vector<std::uint32_t> padded((length + 3) / 4, 0);
        std::memcpy(padded.data(), text.c_str(), length);
        words_.insert(words_.end(), padded.begin(), padded.end());
        return *this;
    }
    void SendTo(int fd) const {
        std::vector<std::uint32_t> message{object_, 0};
        message.insert(message.end(), words_.begin(), words_.end());
        message[1] = static_cast<std::uint32_t>(message.size() * 4) << 16 | opcode_;
        [[maybe_unused]] const ssize_t sent =
            send(fd, message.data(), message.size() * 4, MSG_NOSIGNAL);
    }

private:
    std::uint32_t object_;
    std::uint16_t opcode_;
    std::vector<std::uint32_t> words_;
};

// Answers what the client sent; false once it has gone.
bool Answer(int fd, const std::vector<std::string>& globals) {
    std::uint32_t buffer[1024];
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) {
        return false;
    }
    for (std::size_t at = 0; at + 2 <= static_cast<std::size_t>(got) / 4;) {
        const std::uint32_t object = buffer[at];
        const std::uint32_t size = buffer[at + 1] >> 16;
        const auto opcode = static_cast<std::uint16_t>(buffer[at + 1] & 0xffff);
        if (size < 8) {
            return false;
        }
        if (object == DisplayId && size >= 12) {
            const std::uint32_t created = buffer[at + 2];
            if (opcode == DisplayGetRegistry) {
                std::uint32_t name = 1;
                for (const std::string& global : globals) {
                    Event(created, RegistryGlobal).Uint(name++).String(global).Uint(1).SendTo(fd);
                }
            } else if (opcode == DisplaySync) {
                Event(created, CallbackDone).Uint(0).SendTo(fd);
                Event(DisplayId, DisplayDeleteId).Uint(created).SendTo(fd);
            }
        }
        at += size / 4;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3 || argc > 5) {
        std::fprintf(
            stderr,
            "usage: %s SOCKET --globals A,B,... [--then-close | --then-error[-held]=TEXT | "
            "--then-silent] "
            "| --never-accept\n",
            argv[0]);
        return 2;
    }
    const bool thenClose = argc == 5 && std::strcmp(argv[4], "--then-close") == 0;
    const bool thenSilent = argc == 5 && std::strcmp(argv[4], "--then-silent") == 0;
    // --then-error=TEXT: later connections get a protocol error with that text.
    const std::string_view last = argc == 5 ? argv[4] : "";
    const bool errorHeld = last.starts_with("--then-error-held=");
    std::string thenError;
    if (last.starts_with("--then-error=") || errorHeld) {
        thenError = last.substr(last.find('=') + 1);
    }
    const std::string path = argv[1];
    const bool neverAccept = std::strcmp(argv[2], "--never-accept") == 0;
    std::vector<std::string> globals;
    if (!neverAccept && argc >= 4) {
        std::istringstream list(argv[3]);
        for (std::string name; std::getline(list, name, ',');) {
            globals.push_back(name);
        }
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return 1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listening < 0 ||
        bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listening, neverAccept ? 0 : 16) != 0) {
        std::perror("fake compositor");
        return 1;
    }
    std::vector<int> held;
    if (neverAccept) {
        // Connections of its own, never accepted, until the backlog refuses one.
        for (int i = 0; i < 64; ++i) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                close(fd);
                break;
            }
            held.push_back(fd);
        }
    }
    std::ofstream(path + ".ready") << "ready\n";
    if (neverAccept) {
        for (;;) {
            pause();
        }
    }
    std::vector<pollfd> watched{{listening, POLLIN, 0}};
    for (;;) {
        if (poll(watched.data(), watched.size(), -1) < 0) {
            continue;
        }
        for (std::size_t i = watched.size(); i-- > 1;) {
            if (watched[i].revents != 0 && !Answer(watched[i].fd, globals)) {
                close(watched[i].fd);
                watched.erase(watched.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        if ((watched[0].revents & POLLIN) != 0) {
            const int client = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
            static int accepted = 0;
            if (client >= 0 && (thenClose || thenSilent || !thenError.empty()) && ++accepted > 1) {
                if (!thenError.empty()) {
                    Event(DisplayId, DisplayError)
                        .Uint(DisplayId)
                        .Uint(1)
                        .String(thenError)
                        .SendTo(client);
                }
                if (errorHeld || thenSilent) {
                    held.push_back(client);
                } else {
                    close(client);
                }
            } else if (client >= 0) {
                watched.push_back({client, POLLIN, 0});
            }
        }
    }
}
