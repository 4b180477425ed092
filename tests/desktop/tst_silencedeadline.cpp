// The deadline for a display server that falls silent: only silence counts, never a long start.
#include "desktop/linux/failed_start/silence_deadline.h"
#include "in_a_child.h"

#include <QTest>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

using namespace std::chrono_literals;

class tst_SilenceDeadline : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void endsOnlyAThreadThatFellSilent_data();
    void endsOnlyAThreadThatFellSilent();
};

void tst_SilenceDeadline::endsOnlyAThreadThatFellSilent_data() {
    QTest::addColumn<int>("wakeEveryMs"); // 0: it sleeps through
    QTest::addColumn<bool>("ended");
    // A slow but live server: each reply wakes the thread, with silences between them (which
    // the deadline's look finds quiet) shorter than the limit, and the start takes more than
    // twice the limit all the same.
    QTest::newRow("woken every 600 ms") << 600 << false;
    QTest::newRow("never woken") << 0 << true;
}

void tst_SilenceDeadline::endsOnlyAThreadThatFellSilent() {
    QFETCH(int, wakeEveryMs);
    QFETCH(bool, ended);
    if (!std::ifstream("/proc/self/task/" + std::to_string(gettid()) + "/schedstat")) {
        QSKIP("this kernel does not tell how a thread runs, and there is no deadline");
    }
    const ChildEnd end = EndOfAChildThatRuns([wakeEveryMs] {
        const velkora::SilenceDeadline deadline("the server answered nothing", 2s);
        const auto until = std::chrono::steady_clock::now() + 4500ms;
        if (wakeEveryMs == 0) {
            std::this_thread::sleep_until(until);
            return;
        }
        while (std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(wakeEveryMs));
        }
    });
    QCOMPARE(end.status, std::optional<int>(ended ? 1 : 0));
    QCOMPARE(end.said, std::string(ended ? "velkora: the server answered nothing\n" : ""));
}

QTEST_GUILESS_MAIN(tst_SilenceDeadline)
#include "tst_silencedeadline.moc"
