// Qt's messages while the program runs: what ends it, what is dropped, what is passed on.
#include "desktop/lines/qt_messages.h"

#include "desktop/lines/output.h"
#include "desktop/lines/program_line.h"

#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace velkora {

namespace {

QtMessageHandler passOn = nullptr;

// Qt 6.8's AT-SPI bridge warns of each kind of event a screen reader asks for that it does
// not know, as Orca 48 asks for "Window:Destroy:": nothing the pupil could mend, nor a fault.
bool IsUnknownScreenReaderSubscription(const QMessageLogContext& context, const QString& text) {
    return context.category != nullptr &&
           std::string_view(context.category) == "qt.accessibility.atspi" &&
           text.startsWith(u"Subscription string not handled:");
}

// Qt's AT-SPI bridge (6.4.2 to 6.11.2) asks the screen reader about each key first, and where no
// answer comes in time it says so ("QSpiApplication::keyEventError ... NoReply") and handles the
// key itself: a busy screen reader, nothing the pupil could mend, nor a fault.
bool IsLateScreenReaderAnswer(const QString& text) {
    return text.startsWith(u"QSpiApplication::keyEventError");
}

// Qt 6.8 says so at every start in a locale that is not UTF-8 (C, POSIX), and mends it
// itself: the program shows only its own fixed texts, which it then still shows right.
bool IsQtsSwitchToUtf8(const QString& text) {
    return text.startsWith(u"Detected locale ") &&
           text.contains(u"Qt depends on a UTF-8 locale, and has switched to");
}

// Qt's words on its own runtime folder, where the program could make no private one either
// (no room in TMPDIR nor in /tmp): Qt then goes on without one, and the window with it.
bool IsAboutQtsRuntimeFolder(const QString& text) {
    return text.startsWith(u"QStandardPaths: ") &&
           (text.contains(u"runtime directory") || text.contains(u"XDG_RUNTIME_DIR"));
}

// Qt's themes (6.5 on) say that they cannot reach the session bus and will not follow the
// desktop's settings. Where the program itself goes without a bus (none is there, or the one
// there answers nothing, which it has said), that is no news, nor anything to mend.
bool IsAThemesWordOnTheBusLeftOut(const QMessageLogContext& context, const QString& text) {
    return context.category != nullptr &&
           std::string_view(context.category).rfind("qt.qpa.theme", 0) == 0 &&
           text.contains(u"dbus", Qt::CaseInsensitive) &&
           qgetenv("DBUS_SESSION_BUS_ADDRESS") ==
               QByteArrayView(NoSessionBusAddress.data(),
                              static_cast<qsizetype>(NoSessionBusAddress.size()));
}

void WhileRunning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    EndIfTheProgramCannotGoOn(text);
    if (IsUnknownScreenReaderSubscription(context, text) || IsLateScreenReaderAnswer(text) ||
        IsQtsSwitchToUtf8(text) || IsAboutQtsRuntimeFolder(text) ||
        IsAThemesWordOnTheBusLeftOut(context, text)) {
        return;
    }
    PassOnAsOneLine(passOn, type, context, text);
}

} // namespace

// Qt's Wayland client says that the connection broke from each thread that notices, just
// before it ends the process: once is the truth, twice is noise. The program ends here, while
// a thread that comes second waits for ever: Qt's own end is _exit(1) in 6.4 and _exit(-1) in
// 6.8, and a lost display is status 1 on every release. Where Xlib finds the X11 connection
// broken, Qt's word comes first and Xlib's own two lines after it, before exit(1).
void EndIfTheDisplayConnectionBroke(const QString& text) {
    if (!text.startsWith(u"The Wayland connection ") &&
        !text.startsWith(u"The X11 connection broke")) {
        return;
    }
    static std::mutex saying;
    const std::lock_guard lock(saying);
    // Qt's words, as the program's line.
    EndWithOneLine(text.toStdString());
}

void EndIfAThreadCouldNotStart(const QString& text) {
    static const QString threadError = QStringLiteral("QThread::start: Thread creation error");
    if (!text.startsWith(threadError)) {
        return;
    }
    // Qt names the reason in brackets after its words.
    const QString reason = text.mid(threadError.size()).trimmed();
    EndWithOneLine("cannot go on: a thread could not be started " + reason.toStdString() +
                   "; is the memory limit (ulimit -v) too low?");
}

void EndIfTheProgramCannotGoOn(const QString& text) {
    EndIfTheDisplayConnectionBroke(text);
    EndIfAThreadCouldNotStart(text);
}

QString Printable(const QString& text) {
    return QString::fromStdString(Printable(text.toStdString()));
}

void PassOnAsOneLine(QtMessageHandler next, QtMsgType type, const QMessageLogContext& context,
                     const QString& text) {
    // Qt's words may run over lines ("... setting changes.\n Check your DBus installation."):
    // where a line ends a sentence, the next sentence follows after one space.
    static const QRegularExpression sentenceEnd(QStringLiteral("\\.[ \t]*\r?\n\\s*(?=\\S)"));
    QString joined = text;
    joined.replace(sentenceEnd, QStringLiteral(". "));
    next(type, context, Printable(joined));
}

void WatchMessagesWhileRunning(QtMessageHandler next) {
    passOn = next;
    qInstallMessageHandler(WhileRunning);
}

} // namespace velkora
