#include "desktop/lines/output.h"
#include "desktop/linux/failed_start/held_standard_error.h"
#include "standard_descriptors.h"

#include <QTest>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// While it runs, every descriptor number the process frees is taken at once by a copy of
// `bait`, as another thread's library would take it; it starts once no number is free.
class DescriptorTaker {
public:
    explicit DescriptorTaker(int bait)
        : thread_([this, bait] {
            while (!stop_.load()) {
                const int taken = dup(bait);
                if (taken >= 0) {
                    taken_.push_back(taken);
                } else {
                    full_.store(true);
                }
            }
            // Before the thread ends: a sanitizer's look at its end needs a number too.
            for (const int taken : taken_) {
                close(taken);
            }
        }) {
        while (!full_.load()) {
            std::this_thread::yield();
        }
    }
    ~DescriptorTaker() {
        stop_.store(true);
        thread_.join();
    }
    DescriptorTaker(const DescriptorTaker&) = delete;
    DescriptorTaker& operator=(const DescriptorTaker&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> full_{false};
    std::vector<int> taken_;
    std::thread thread_;
};

int BytesWaitingIn(int reading) {
    int waiting = -1;
    ioctl(reading, FIONREAD, &waiting);
    return waiting;
}

} // namespace

class tst_HeldStandardError : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void passesOnWhatALibraryWroteAsPrintableLines_data();
    void passesOnWhatALibraryWroteAsPrintableLines();
    void passesOnWholeALineHalfWrittenAsItEnds();
    void takesNothingFromADescriptorOpenedAsItEnds();
};

void tst_HeldStandardError::passesOnWhatALibraryWroteAsPrintableLines_data() {
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("passedOn");
    QTest::newRow("libxcb's refusal and its empty line")
        << QByteArray("Authorization required, but no authorization protocol specified\n\n")
        << QByteArray("Authorization required, but no authorization protocol specified\n");
    QTest::newRow("control bytes, a last line without its end")
        << QByteArray("x\x1b[7m y\r\nvelkora: forged\x07")
        << QByteArray("x?[7m y\nvelkora: forged?\n");
    QTest::newRow("an X server's reason padded to whole words")
        << QByteArray("No protocol specified\n\0\0\0", 25) << QByteArray("No protocol specified\n");
    QTest::newRow("nothing") << QByteArray() << QByteArray();
}

// The program's own line reaches the terminal as it is said; the library's only at the end.
void tst_HeldStandardError::passesOnWhatALibraryWroteAsPrintableLines() {
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, passedOn);
    int ends[2];
    QCOMPARE(pipe(ends), 0);
    {
        const Redirected toPipe(STDERR_FILENO, ends[1]);
        close(ends[1]);
        const velkora::HeldStandardError hold;
        QCOMPARE(write(STDERR_FILENO, written.constData(), std::size_t(written.size())),
                 ssize_t(written.size()));
        QVERIFY(velkora::SayOneLine("own"));
    }
    QCOMPARE(QByteArray::fromStdString(Drain(ends[0])), "velkora: own\n" + passedOn);
}

// A library's thread that writes a line in two halves, the second as the hold ends: one line.
void tst_HeldStandardError::passesOnWholeALineHalfWrittenAsItEnds() {
    int ends[2];
    QCOMPARE(pipe(ends), 0);
    {
        const Redirected toPipe(STDERR_FILENO, ends[1]);
        close(ends[1]);
        std::optional<velkora::HeldStandardError> hold;
        hold.emplace();
        const std::string first = "first half, ";
        QCOMPARE(write(STDERR_FILENO, first.data(), first.size()), ssize_t(first.size()));
        std::thread library([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const std::string second = "second\x1b[7m half\n";
            [[maybe_unused]] const ssize_t written =
                write(STDERR_FILENO, second.data(), second.size());
        });
        hold.reset();
        library.join();
    }
    QCOMPARE(Drain(ends[0]), std::string("first half, second?[7m half\n"));
}

// The hold's descriptors, once closed, may be another thread's a moment later.
void tst_HeldStandardError::takesNothingFromADescriptorOpenedAsItEnds() {
    int bait[2];
    QCOMPARE(pipe2(bait, O_NONBLOCK | O_CLOEXEC), 0);
    const QByteArray others("not the library's words\n");
    QCOMPARE(write(bait[1], others.constData(), std::size_t(others.size())),
             ssize_t(others.size()));
    int ends[2];
    QCOMPARE(pipe(ends), 0);
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit wasLimit = limit;
    // Few free numbers, so that the taker fills them at once.
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, rlim_t(ends[1]) + 64);
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &limit), 0);
    std::optional<int> takenAt;
    {
        const Redirected toPipe(STDERR_FILENO, ends[1]);
        // One hold while numbers are plenty: UndefinedBehaviorSanitizer's first look at the
        // end of a hold's thread opens a pipe of its own, and would fail with none left.
        std::optional<velkora::HeldStandardError> first;
        first.emplace();
        first.reset();
        for (int round = 0; round < 200 && !takenAt; ++round) {
            {
                std::optional<velkora::HeldStandardError> hold;
                hold.emplace();
                const DescriptorTaker taker(bait[0]);
                hold.reset();
            }
            if (BytesWaitingIn(bait[0]) != int(others.size())) {
                takenAt = round;
            }
        }
    }
    setrlimit(RLIMIT_NOFILE, &wasLimit);
    close(ends[1]);
    close(bait[1]);
    const std::string passedOn = Drain(ends[0]);
    QVERIFY2(!takenAt, qPrintable(QStringLiteral("taken in round %1, passed on: %2")
                                      .arg(takenAt.value_or(-1))
                                      .arg(QString::fromStdString(passedOn))));
    QCOMPARE(passedOn, std::string());
    QCOMPARE(BytesWaitingIn(bait[0]), int(others.size()));
    close(bait[0]);
}

QTEST_GUILESS_MAIN(tst_HeldStandardError)
#include "tst_heldstandarderror.moc"
