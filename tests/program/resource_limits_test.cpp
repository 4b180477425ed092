// Resource limits: low soft ones raised as far as needed, hard ones too low said in one line.
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace velkora::test {
namespace {

struct LimitCase {
    const char* name;
    std::string limit; // as prlimit takes it: soft:hard, or soft: alone
    std::string error; // the one line; empty: the window opens
};

class ProgramUnderALimit : public ProgramOnXServer,
                           public testing::WithParamInterface<LimitCase> {};

// A soft limit too low for the toolkit is raised; a hard one that is too low is said, never a
// hang, an abort or a crash.
TEST_P(ProgramUnderALimit, OpensItsWindowOrSaysWhyNot) {
    ChildProcess program("prlimit", {GetParam().limit, ProgramUnderTest()}, Environment());
    if (!GetParam().error.empty()) {
        EXPECT_EQ(program.WaitForExit(30s), 1);
        EXPECT_EQ(program.StandardError(), GetParam().error + "\n");
        return;
    }
    ExpectAQuietWindow(program);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ProgramUnderALimit,
    testing::Values(LimitCase{"FewOpenFiles", "--nofile=8:", ""},
                    LimitCase{"FewOpenFilesAtMost", "--nofile=8:8",
                              "velkora: cannot start: the open files limit (ulimit -n) is 8; it "
                              "needs at least 64"},
                    LimitCase{"SmallStack", "--stack=65536:", ""},
                    LimitCase{"SmallStackAtMost", "--stack=65536:65536",
                              "velkora: cannot start: the stack size limit (ulimit -s) is 64 KiB; "
                              "it needs at least 256 KiB"}),
    [](const auto& row) { return std::string(row.param.name); });

struct RaisedLimitCase {
    const char* name;
    std::string limits;   // as prlimit takes them
    std::string resource; // as /proc/PID/limits names it
    std::string soft;     // the soft limit the program runs with
};

class ProgramWithALowSoftLimit : public ProgramOnXServer,
                                 public testing::WithParamInterface<RaisedLimitCase> {};

// Raised as far as the toolkit needs, not to the hard limit; the stack's for every thread the
// program starts, so that the window opens and is drawn.
TEST_P(ProgramWithALowSoftLimit, RunsWithWhatItNeeds) {
    const RaisedLimitCase& c = GetParam();
    ChildProcess program("prlimit", {c.limits, ProgramUnderTest()}, Environment());
    const auto window = display.WaitForWindow(Caption, 30s);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    std::ifstream limits("/proc/" + std::to_string(program.Pid()) + "/limits");
    std::string soft;
    for (std::string line; std::getline(limits, line);) {
        if (line.starts_with(c.resource)) {
            std::istringstream(line.substr(c.resource.size())) >> soft;
        }
    }
    EXPECT_EQ(soft, c.soft);
    CloseAndExpectStatusZero(program, *window);
    EXPECT_EQ(program.StandardError(), "");
}

INSTANTIATE_TEST_SUITE_P(Limits, ProgramWithALowSoftLimit,
                         testing::Values(
                             // Below any hard limit a machine has (20 000 here, 1 048 576 on many).
                             RaisedLimitCase{"OpenFiles", "--nofile=8:", "Max open files", "256"},
                             RaisedLimitCase{"StackUnderAFiniteHardLimit", "--stack=65536:16777216",
                                             "Max stack size", "8388608"},
                             // Too little for the toolkit's threads unless the raised limit
                             // reaches them; with 16 KiB the dynamic loader itself may
                             // overflow it, before the program can act.
                             RaisedLimitCase{"StackOf32KiB", "--stack=32768:", "Max stack size",
                                             "8388608"}),
                         [](const auto& row) { return std::string(row.param.name); });

// Under an address-space limit the window opens, or one line says why not: never a hang, an
// abort or a crash, which Qt 6.8's libraries give below what the toolkit needs. A soft limit is
// raised to what the toolkit needs; a hard one below that is said. Sanitizers need far more.
TEST_F(ProgramOnXServer, OpensOrSaysWhyNotUnderAnAddressSpaceLimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any of these limits";
#endif
    constexpr long NeededKib = 262144;
    // Below about 100 000 KiB the dynamic loader cannot map Qt and ICU (85 000 KiB with Qt 6.11)
    // and fails with its own words before the program runs.
    for (const long kib : {100000, 120000, 135000, 250000, 280000, 400000}) {
        for (const bool hard : {false, true}) {
            const std::string limit = std::to_string(kib * 1024);
            ChildProcess program("prlimit",
                                 {"--as=" + limit + ":" + (hard ? limit : ""), ProgramUnderTest()},
                                 Environment());
            const std::string where = std::to_string(kib) + (hard ? " KiB, hard" : " KiB, soft");
            if (hard && kib < NeededKib) {
                EXPECT_EQ(program.WaitForExit(30s), 1) << where;
                EXPECT_EQ(program.StandardError(),
                          "velkora: cannot start: the address space limit (ulimit -v) is " +
                              std::to_string(kib) + " KiB; it needs at least 262144 KiB\n")
                    << where;
                continue;
            }
            SCOPED_TRACE(where);
            ExpectAQuietWindow(program);
        }
    }
}

} // namespace
} // namespace velkora::test
