// An X server that goes away while a client starts, at a point of the tests' choosing: it
// sends the connection setup of one 24-bit screen, answers every request that expects a
// reply with an empty one (no extensions, no properties), and ends, its sockets closed, when
// the first request of the given major opcode arrives (--close-at=16 is the first
// InternAtom), or at once after the setup with --close-at=0. Listens on the abstract socket of
// a display number from 1000 on that no server holds, leaving nothing in /tmp/.X11-unix, and
// once it is listening writes that display's name (":1234") to the file given. The number
// depends on the process, so that a server started by a test running alongside does not
// take the number of one that has just gone, which the client would then find reachable.
// With --stop-reading-at=OPCODE it stops reading there, and goes a moment later: the client's
// next write finds a broken pipe before its next read finds the connection closed, as may
// happen when a server is killed.
// With --close-slowly-at=OPCODE it closes the connection first and its listening socket 40 ms
// later, as a server being killed may. With --fall-silent-at=OPCODE it answers nothing from
// there on and keeps the connection open, as a hung server does, and creates DISPLAY_FILE.silent;
// at 0 it sends only the beginning of its setup, whose length it never fills. With
// --refuse=REASON it refuses every connection in its setup reply, with that reason.
// Usage: velkora_fake_x_server DISPLAY_FILE --close-at=OPCODE | --close-slowly-at=OPCODE
//        | --stop-reading-at=OPCODE | --fall-silent-at=OPCODE | --refuse=REASON

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Little-endian fields, as a client that says 'l' asks for.
class Message {
public:
    Message& U8(std::uint8_t value) {
        bytes_.push_back(value);
        return *this;
    }
    Message& U16(std::uint16_t value) {
        return U8(static_cast<std::uint8_t>(value & 0xff))
            .U8(static_cast<std::uint8_t>(value >> 8));
    }
    Message& U32(std::uint32_t value) {
        return U16(static_cast<std::uint16_t>(value & 0xffff))
            .U16(static_cast<std::uint16_t>(value >> 16));
    }
    Message& Zeros(std::size_t count) {
        bytes_.insert(bytes_.end(), count, 0);
        return *this;
    }
    Message& Text(const std::string& text) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return Zeros((4 - text.size() % 4) % 4);
    }
    void SendTo(int fd) const {
        [[maybe_unused]] const ssize_t sent = send(fd, bytes_.data(), bytes_.size(), MSG_NOSIGNAL);
    }

private:
    std::vector<std::uint8_t> bytes_;
};

// A 16-bit field of the client's, little-endian.
std::size_t Field(const std::uint8_t* at) {
    return static_cast<std::size_t>(at[0]) | static_cast<std::size_t>(at[1]) << 8;
}

bool ReadExactly(int fd, void* buffer, std::size_t size) {
    auto* at = static_cast<std::uint8_t*>(buffer);
    while (size > 0) {
        const ssize_t got = read(fd, at, size);
        if (got <= 0) {
            return false;
        }
        at += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// One screen of 1280 by 1024, 24 bits deep, with one TrueColor visual.
Message Setup() {
    const std::string vendor = "velkora tests";
    const std::size_t vendorWords = (vendor.size() + 3) / 4;
    Message setup;
    setup.U8(1).U8(0).U16(11).U16(0);
    setup.U16(static_cast<std::uint16_t>(8 + 2 + vendorWords + 10 + 2 + 6));
    setup.U32(1).U32(0x00200000).U32(0x001fffff).U32(0);
    setup.U16(static_cast<std::uint16_t>(vendor.size())).U16(65535);
    setup.U8(1).U8(1).U8(0).U8(0).U8(32).U8(32).U8(8).U8(255).Zeros(4);
    setup.Text(vendor);
    setup.U8(24).U8(32).U8(32).Zeros(5);
    // The screen: root window, colormap, white, black, input masks, size in pixels and
    // millimetres, installed maps, root visual, backing stores, save-unders, depth, depths.
    setup.U32(0x100).U32(0x20).U32(0xffffff).U32(0).U32(0);
    setup.U16(1280).U16(1024).U16(338).U16(270).U16(1).U16(1);
    setup.U32(0x21).U8(0).U8(0).U8(24).U8(1);
    setup.U8(24).U8(0).U16(1).Zeros(4);
    setup.U32(0x21).U8(4).U8(8).U16(256).U32(0xff0000).U32(0x00ff00).U32(0x0000ff).Zeros(4);
    return setup;
}

// The core requests a starting client may send that expect a reply.
bool ExpectsAReply(std::uint8_t opcode) {
    constexpr std::array<std::uint8_t, 14> withReplies{3,  14, 15, 16, 17, 20,  23,
                                                       38, 43, 84, 98, 99, 101, 119};
    for (const std::uint8_t candidate : withReplies) {
        if (candidate == opcode) {
            return true;
        }
    }
    return false;
}

// A setup reply that refuses, with the reason.
Message Refusal(const std::string& reason) {
    Message refusal;
    refusal.U8(0).U8(static_cast<std::uint8_t>(reason.size())).U16(11).U16(0);
    refusal.U16(static_cast<std::uint16_t>((reason.size() + 3) / 4)).Text(reason);
    return refusal;
}

enum class Way { Close, CloseSlowly, StopReading, FallSilent, Refuse };

// Whether the server goes: where the client has gone first (a probe of the socket), it
// waits for the next.
bool Serve(int client, int closeAt, Way way, const std::string& reason) {
    std::array<std::uint8_t, 12> hello{};
    if (!ReadExactly(client, hello.data(), hello.size()) || hello[0] != 'l') {
        return false;
    }
    const std::size_t name = Field(&hello[6]);
    const std::size_t data = Field(&hello[8]);
    std::vector<std::uint8_t> authorisation((name + 3) / 4 * 4 + (data + 3) / 4 * 4);
    if (!ReadExactly(client, authorisation.data(), authorisation.size())) {
        return false;
    }
    if (way == Way::Refuse) {
        Refusal(reason).SendTo(client);
        return false;
    }
    if (way == Way::FallSilent && closeAt == 0) {
        // Success and the setup's length in words, and nothing of the setup itself.
        Message().U8(1).U8(0).U16(11).U16(0).U16(40).SendTo(client);
        return true;
    }
    Setup().SendTo(client);
    if (closeAt == 0) {
        return true;
    }
    for (std::uint16_t sequence = 1;; ++sequence) {
        std::array<std::uint8_t, 4> header{};
        if (!ReadExactly(client, header.data(), header.size())) {
            return false;
        }
        const std::size_t words = Field(&header[2]);
        std::vector<std::uint8_t> rest(words > 0 ? words * 4 - 4 : 0);
        if (!ReadExactly(client, rest.data(), rest.size())) {
            return false;
        }
        if (header[0] == closeAt) {
            return true;
        }
        if (ExpectsAReply(header[0])) {
            Message().U8(1).U8(0).U16(sequence).U32(0).Zeros(24).SendTo(client);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string option = argc == 3 ? argv[2] : "";
    const std::array<std::pair<std::string, Way>, 5> ways{{{"--close-at=", Way::Close},
                                                           {"--close-slowly-at=", Way::CloseSlowly},
                                                           {"--stop-reading-at=", Way::StopReading},
                                                           {"--fall-silent-at=", Way::FallSilent},
                                                           {"--refuse=", Way::Refuse}}};
    const auto* chosen = std::find_if(
        ways.begin(), ways.end(), [&](const auto& way) { return option.starts_with(way.first); });
    if (chosen == ways.end()) {
        std::fputs(
            "usage: velkora_fake_x_server DISPLAY_FILE --close-at=OPCODE | "
            "--close-slowly-at=OPCODE | --stop-reading-at=OPCODE | --fall-silent-at=OPCODE | "
            "--refuse=REASON\n",
            stderr);
        return 2;
    }
    const Way way = chosen->second;
    const std::string value = option.substr(chosen->first.size());
    const int closeAt = way == Way::Refuse ? -1 : std::atoi(value.c_str());
    const bool stops = way == Way::StopReading;
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int first = 1000 + static_cast<int>(getpid() % 30000);
    int display = first;
    for (; listening >= 0 && display < first + 100; ++display) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(display);
        std::memcpy(address.sun_path + 1, name.c_str(), name.size());
        const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        if (bind(listening, reinterpret_cast<sockaddr*>(&address), size) == 0) {
            break;
        }
    }
    if (listening < 0 || display == first + 100 || listen(listening, 16) != 0) {
        std::perror("velkora_fake_x_server");
        return 1;
    }
    const std::string file = argv[1];
    std::ofstream(file + ".new") << ':' << display << '\n';
    std::rename((file + ".new").c_str(), file.c_str());
    for (;;) {
        const int client = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0 && Serve(client, closeAt, way, value)) {
            if (way == Way::FallSilent) {
                std::ofstream(file + ".silent") << "silent\n";
                for (;;) {
                    pause();
                }
            }
            if (stops) {
                // The client's next write finds a broken pipe before it reads the end.
                shutdown(client, SHUT_RD);
                usleep(300'000);
            }
            if (way == Way::CloseSlowly) {
                close(client);
                usleep(40'000);
                close(listening);
                return 0;
            }
            // Gone before the client learns it, as a server that is killed is.
            close(listening);
            close(client);
            return 0;
        }
        close(client);
    }
}
