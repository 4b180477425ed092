// The start-up sequence: each environment step in its order, then Qt's start under watch.
#include "desktop/linux/startup/startup_sequence.h"

#include "desktop/lines/command_line.h"
#include "desktop/lines/output.h"
#include "desktop/lines/qt_messages.h"
#include "desktop/linux/failed_start/held_standard_error.h"
#include "desktop/linux/failed_start/silence_deadline.h"
#include "desktop/linux/failed_start/startup_failure.h"
#include "desktop/linux/qt_workarounds/c_locale_utf8.h"
#include "desktop/linux/qt_workarounds/qt_faults.h"
#include "desktop/linux/startup/locale_settings.h"
#include "desktop/linux/startup/platform_choice.h"
#include "desktop/linux/startup/resource_limits.h"
#include "desktop/linux/startup/runtime_folder.h"
#include "desktop/linux/startup/scale_settings.h"
#include "desktop/linux/startup/session_bus_probe.h"
#include "desktop/linux/startup/session_environment.h"
#include "desktop/linux/wayland/crash_after_refusal.h"
#include "desktop/linux/wayland/wayland_log_lines.h"
#include "desktop/linux/x11/x11_authority.h"
#include "desktop/linux/x11/x_resources.h"
#include "desktop/linux/x11/x_server_gone_watch.h"
#include "desktop/linux/x11/x_server_refusal.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QStringList>

#include <csignal>
#include <mutex>
#include <optional>
#include <string_view>

namespace velkora {

namespace {

// A round trip on the slowest link takes seconds at most, and a slow link answers each one:
// twenty seconds without a word is a server that will not answer.
constexpr std::chrono::seconds SilenceLimit{20};

// A bus on the same machine answers in milliseconds, a loaded one well within a second.
constexpr std::chrono::seconds BusSilenceLimit{2};

// The context's strings are literals of Qt's own, valid for the life of the process.
struct HeldMessage {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

QList<HeldMessage>* heldMessages = nullptr;
HeldStandardError* heldStandardError = nullptr;
QtMessageHandler passOnAfterStart = nullptr;
// Qt's threads may speak at once (its Wayland client has a thread of its own).
std::mutex holding;

// libwayland takes WAYLAND_SOCKET from the environment as it connects: the line names it as
// it was when the start began.
std::string handedOverWaylandSocket;

std::string Environment(const char* name) {
    return std::string_view(name) == "WAYLAND_SOCKET" ? handedOverWaylandSocket
                                                      : ProcessVariable(name);
}

// The X11 display Qt said it could not connect to, where it said so.
std::optional<std::string> DisplayQtCouldNotConnectTo(const QList<HeldMessage>& held) {
    static const QString couldNot = QStringLiteral("could not connect to display");
    for (const HeldMessage& message : held) {
        if (message.text.startsWith(couldNot)) {
            const QString display = message.text.mid(couldNot.size()).trimmed();
            return display.isEmpty() ? ProcessVariable("DISPLAY") : display.toStdString();
        }
    }
    return std::nullopt;
}

// While the platform plugin starts, its messages are held back: if it fails they are read
// for the one true reason, and if it starts they are passed on as they were.
void HoldWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Qt ends the process right after a broken connection, and the held messages would never
    // be said; a thread that could not start leaves Qt waiting for ever.
    EndIfTheProgramCannotGoOn(text);
    const std::lock_guard lock(holding);
    if (heldMessages == nullptr) { // a thread that spoke as the start ended
        PassOnAsOneLine(passOnAfterStart, type, context, text);
        return;
    }
    if (type == QtFatalMsg) {
        QList<StartupMessage> messages;
        // What libraries wrote themselves (libxcb an X server's refusal, libwayland a
        // compositor's protocol error) comes before Qt gives up on its platform. Of what is
        // held, only the X server's words are the reason: the dynamic loader's debugging or
        // a font's warning is not, and libxcb says which are the server's when asked again.
        if (heldStandardError != nullptr) {
            heldStandardError->Lines();
            if (const auto display = DisplayQtCouldNotConnectTo(*heldMessages)) {
                AskTheXServerOnceMore(*display);
                for (const std::string& line : heldStandardError->Lines()) {
                    messages.append(
                        {StandardErrorCategory.toString(), QString::fromStdString(line)});
                }
            }
        }
        if (const auto refusal = WaylandProtocolError()) {
            messages.append(
                {WaylandProtocolErrorCategory.toString(), QString::fromStdString(*refusal)});
        }
        for (const HeldMessage& held : *heldMessages) {
            messages.append({QString::fromUtf8(held.category), held.text});
        }
        EndWithOneLine(DescribeStartupFailure(messages, text, Environment, PlatformPluginLoadError)
                           .toStdString());
    }
    heldMessages->append(
        {type, context.file, context.line, context.function, context.category, text});
}

// libxcb writes to the X server's socket without MSG_NOSIGNAL, so an X server that goes away,
// or stops reading, leaves the program to die of SIGPIPE, silently, before Qt can notice and
// say that the connection broke. With SIGPIPE ignored the write fails instead, and Qt says so.
// For the window's life only: the command line's answers end as a command's do.
void IgnoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

// Points D-Bus (libdbus for Qt, GLib for GTK) at no bus, which both refuse at once. GTK's
// bridge to the accessibility bus, which Qt's GTK theme would start, is left out too: with
// no bus it has nothing to reach (and leaves what it made behind); the window's is Qt's.
void GoWithoutASessionBus() {
    qputenv("NO_AT_BRIDGE", QByteArrayLiteral("1"));
    qputenv(
        "DBUS_SESSION_BUS_ADDRESS",
        QByteArray(NoSessionBusAddress.data(), static_cast<qsizetype>(NoSessionBusAddress.size())));
}

// Where no session bus is set and none sits at the user's runtime folder, D-Bus would start
// one on the program's behalf (dbus-launch --autolaunch, which outlives it). Without a session
// bus there is no screen reader to talk to either, so the program asks for none.
void PreventSessionBusAutolaunch() {
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") ||
        !UserBusSocketIn(RuntimeFolder()).empty()) {
        return;
    }
    GoWithoutASessionBus();
}

// A session bus, or an accessibility launcher on it, that answers nothing would hold the
// window back for ever, or for D-Bus's 25 seconds at each of Qt's and GTK's questions: no
// screen reader can reach the window through them anyway, so it opens without them, and the
// line says which of them failed.
void GoWithoutASilentSessionBus() {
    std::string address = ProcessVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.empty()) {
        address = "unix:path=" + UserBusSocketIn(RuntimeFolder());
    }
    const std::string limit = std::to_string(BusSilenceLimit.count()) + " seconds";
    switch (ProbeSessionBus(address, BusSilenceLimit)) {
    case SessionBusAnswer::Answers:
        return;
    case SessionBusAnswer::BusSilent:
        SayOneLine("the session bus at \"" + address + "\" answered nothing for " + limit +
                   ", so no screen reader can read the window");
        break;
    case SessionBusAnswer::LauncherSilent:
        SayOneLine("the accessibility bus's launcher (org.a11y.Bus on the session bus) answered "
                   "nothing for " +
                   limit + ", so no screen reader can read the window");
        break;
    }
    GoWithoutASessionBus();
}

// The server Qt connects to first, as the one line names it should it fall silent.
std::string SilentServerLine(const CommandLine& commandLine) {
    std::string server = "the display server";
    if (QtTriesX11First(commandLine)) {
        server = "the X11 display \"" + ProcessVariable("DISPLAY") + '"';
    } else if (const std::string descriptor = ProcessVariable("WAYLAND_SOCKET");
               !descriptor.empty()) {
        server = "the Wayland compositor on descriptor " + descriptor + " (WAYLAND_SOCKET)";
    } else if (const std::string socket = WaylandSocketPath();
               MayConnectToWayland() && !socket.empty()) {
        server = "the Wayland compositor at \"" + socket + '"';
    }
    return "cannot open a window: " + server + " answered nothing for " +
           std::to_string(SilenceLimit.count()) + " seconds";
}

// Qt's X11 platform draws in 15 bits a pixel or more: on a screen of fewer (256 colours) it
// has no image format, paints nothing and crashes in its drawing.
void EndOnAScreenOfTooFewColours() {
    if (QGuiApplication::platformName() != u"xcb") {
        return;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen();
        screen != nullptr && screen->depth() < 15) {
        EndWithOneLine("cannot open a window: the X11 display \"" + ProcessVariable("DISPLAY") +
                       "\" has a screen of " + std::to_string(screen->depth()) +
                       " bits a pixel; the window needs 15 or more");
    }
}

// Where fontconfig finds no font at all, every letter is drawn as a box and nothing says why.
// Qt lists its generic families even then; only what a font resolves to tells.
void SayWhenNoFontIsFound() {
    // Qt's minimal platform has no fonts of its own, whatever is installed: it shows nothing.
    if (QGuiApplication::platformName() == u"minimal") {
        return;
    }
    // At a size of its own: an X server's resolution (Xft.dpi) may round the application
    // font's size to nothing, which no installed font matches either.
    QFont font = QGuiApplication::font();
    font.setPixelSize(16);
    if (QFontInfo(font).family().isEmpty()) {
        SayOneLine("no fonts found, so every letter shows as a box; install Liberation Serif "
                   "(on Debian: " VELKORA_FONT_PACKAGE ")");
    }
}

// A platform may start without a screen (linuxfb without a framebuffer), and Qt then
// crashes at the first look at one; the platform's warnings on the way say why.
void EndWhereThePlatformHasNoScreen(const QList<HeldMessage>& held) {
    if (QGuiApplication::primaryScreen() != nullptr) {
        return;
    }
    QStringList reasons;
    for (const HeldMessage& message : held) {
        if (const QString text = message.text.simplified();
            !text.isEmpty() && !reasons.contains(text)) {
            reasons << text;
        }
    }
    const QString line =
        QStringLiteral("cannot open a window: the Qt platform \"%1\" found no screen")
            .arg(QGuiApplication::platformName()) +
        (reasons.isEmpty() ? QString() : QStringLiteral(": ") + reasons.join(QStringLiteral("; ")));
    EndWithOneLine(line.toStdString());
}

} // namespace

void RunStartupSequence(const CommandLine& commandLine,
                        const std::function<void()>& buildApplication) {
    // Before the first line: a standard error whose reader has gone is no reason to end.
    IgnoreBrokenPipes();
    // Before any library reads the locale (fontconfig quotes it raw).
    IgnoreUnsafeLocaleSettings();
    // On the locale that is left, before Qt reads it.
    UseUtf8CharactersInTheCLocale();
    // Before the first thread is made: the malloc arenas are set for the threads to come.
    if (const auto failure = MeetResourceLimits()) {
        EndWithOneLine(*failure);
    }
    // Before anything reads XDG_RUNTIME_DIR, WAYLAND_DISPLAY or the bus's address, which it
    // may set.
    UsePrivateRuntimeFolder();
    // Sets QT_QPA_PLATFORM: before anything asks which platform Qt tries.
    PreferPlatformWithFrames(commandLine);
    // Once the platform is chosen: only a start that tries X11 reads the authority file.
    if (const auto unusable =
            QtTriesX11First(commandLine) ? UnusableX11AuthorityFile() : std::nullopt) {
        EndWithOneLine(*unusable);
    }
    // Before Qt loads libwayland-client, whose handler it then shares. The crash it watches
    // for is Qt's, mended in 6.5.1 (qtwayland 5b64b363).
    if (SetWaylandLogHandler() && RunningQtHasFault(QtFault::WindowAfterARefusal)) {
        WatchForCrashAfterRefusal();
    }
    // Before Qt's start, which reads them once.
    IgnoreUnusableScaleSettings();
    // After the runtime folder, which may set the bus's address; before anything connects.
    PreventSessionBusAutolaunch();
    // The probe connects itself, so it comes once autolaunching is ruled out.
    GoWithoutASilentSessionBus();

    // The platform's start: Qt's messages, what libraries write themselves, a server that
    // goes and one that falls silent, each watched for as long as it lasts.
    handedOverWaylandSocket = ProcessVariable("WAYLAND_SOCKET");
    QList<HeldMessage> held;
    heldMessages = &held;
    passOnAfterStart = qInstallMessageHandler(HoldWhileStarting);
    {
        HeldStandardError heldWrites;
        heldStandardError = &heldWrites;
        std::optional<XServerGoneWatch> watch;
        if (QtTriesX11First(commandLine)) {
            watch.emplace(ProcessVariable("DISPLAY"));
        }
        {
            const SilenceDeadline deadline(SilentServerLine(commandLine), SilenceLimit);
            // A connection of its own, under the same deadline as Qt's.
            if (QtTriesX11First(commandLine)) {
                IgnoreUnusableFontDpiResource(
                    [] { return XftDpiResource(ProcessVariable("DISPLAY")); });
            }
            buildApplication();
        }
        const std::lock_guard lock(holding);
        EndWhereThePlatformHasNoScreen(held);
        heldStandardError = nullptr;
    }
    WatchMessagesWhileRunning(passOnAfterStart);
    {
        const std::lock_guard lock(holding);
        heldMessages = nullptr;
    }
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(message.file, message.line, message.function,
                                         message.category);
        qt_message_output(message.type, context, message.text);
    }

    EndOnAScreenOfTooFewColours();
    SayWhenNoFontIsFound();
}

} // namespace velkora
