/*
 * Checks the text that ShowContinentSnakes puts in a view's output box and the list position it
 * returns. Each test fills a RecordingView, calls the function and compares the box, the position
 * or the view's read counters. Valid indices come both as an integer and as a real, and an index
 * that names no continent must leave the box as it was. Two tests use small snake tables of their
 * own, to reach cases the default table does not have.
 */
#include "core/continent_report.h"

#include "recording_view.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velkora {
namespace {

using test::RecordingView;

// Each line ends in CR LF, the last one too, so empty `names` would give just the two header
// lines.
std::string Report(const std::string& continent, const std::vector<std::string>& names) {
    std::string text = "Избран континент: " + continent + "\r\nВидове отровни змии:\r\n";
    for (const auto& name : names) {
        text += name + "\r\n";
    }
    return text;
}

// `names` stands in list order, and `lastPosition` is the list row of its last name, counted from
// 0 over all snakes and not within the continent: Africa has two names, but its last is row 10.
struct ReportCase {
    std::int16_t continent;
    std::string caption;
    std::vector<std::string> names;
    std::int16_t lastPosition;
};

// Shown by its continent where GoogleTest prints it, not as the bytes it holds.
void PrintTo(const ReportCase& row, std::ostream* out) {
    *out << row.continent << " " << row.caption;
}

class ContinentReportTest : public testing::TestWithParam<ReportCase> {};

TEST_P(ContinentReportTest, ListsTheContinentsSnakesAndReturnsTheLast) {
    const ReportCase& c = GetParam();
    const std::string expected = Report(c.caption, c.names);
    for (const ContinentNumber index :
         {ContinentNumber{c.continent}, ContinentNumber{static_cast<double>(c.continent)}}) {
        SCOPED_TRACE(index.index() == 0 ? "integer index" : "real index");
        RecordingView view;
        // Old text in the box shows that the report replaces it and is not added to it.
        view.SetOutputText("Да се реализира проект\r\nпредишен текст\r\n");
        EXPECT_EQ(ShowContinentSnakes(view, index), c.lastPosition);
        EXPECT_EQ(view.OutputText(), expected);
        // One read for the whole report: the row count is not asked for again at each row.
        EXPECT_EQ(view.snakeCountReads, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Continents, ContinentReportTest,
    testing::Values(ReportCase{0,
                               "Австралия",
                               {"Бунгароиден хоплоцефал", "Демансии", "Източна псевдоная",
                                "Континентален тайпан", "Мулга", "Тайпан"},
                               16},
                    ReportCase{1,
                               "Азия",
                               {"Крайт", "Кралска кобра", "Летяща змия", "Мангшанска куфия",
                                "Многоивичест крайт", "Очиларка -  Индийска кобра"},
                               14},
                    ReportCase{2, "Африка", {"Бумсланг", "Мамба"}, 10},
                    ReportCase{3, "Евразия", {"Усойница"}, 17},
                    ReportCase{4, "Европа", {"Аспида", "Пепелянка"}, 15},
                    ReportCase{5, "Южна Америка", {"Златна змия", "Ярара"}, 18}),
    [](const testing::TestParamInfo<ReportCase>& row) {
        return "Continent" + std::to_string(row.param.continent);
    });

// The text is written out in full here, so a mistake in Report cannot hide the same mistake in the
// program.
TEST(ContinentReport, EurasiaIsThreeLinesEachEndedByCrLf) {
    RecordingView view;
    ShowContinentSnakes(view, std::int16_t{3});
    EXPECT_EQ(view.OutputText(),
              "Избран континент: Евразия\r\nВидове отровни змии:\r\nУсойница\r\n");
}

TEST(ContinentReport, IsTheSameWhenShownTwice) {
    RecordingView view;
    const auto first = ShowContinentSnakes(view, std::int16_t{1});
    const std::string text = view.OutputText();
    EXPECT_EQ(ShowContinentSnakes(view, std::int16_t{1}), first);
    EXPECT_EQ(view.OutputText(), text);
}

class ContinentReportOutOfRange : public testing::TestWithParam<ContinentNumber> {};

// A test name of letters and digits: "IntegerMinus1", "Real2Point5", "RealNaN".
std::string IndexName(const ContinentNumber& index) {
    if (const auto* integer = std::get_if<std::int16_t>(&index)) {
        return "Integer" + std::string(*integer < 0 ? "Minus" : "") +
               std::to_string(std::abs(static_cast<int>(*integer)));
    }
    const double real = std::get<double>(index);
    if (std::isnan(real)) {
        return "RealNaN";
    }
    if (std::isinf(real)) {
        return real < 0 ? "RealMinusInfinity" : "RealInfinity";
    }
    // to_string gives six decimals, so 2.5 goes "2.500000", "2.5", "2Point5", and 6.0 goes
    // "6.000000", "6.", "6". The point stops the trimming, so zeros of the whole part stay.
    std::string digits = std::to_string(std::abs(real));
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.back() == '.') {
        digits.pop_back();
    }
    if (const auto point = digits.find('.'); point != std::string::npos) {
        digits.replace(point, 1, "Point");
    }
    return "Real" + std::string(real < 0 ? "Minus" : "") + digits;
}

// No continent to name: the box keeps what it showed and nothing outside the tables is read.
TEST_P(ContinentReportOutOfRange, LeavesTheBoxAndReturnsNoPosition) {
    RecordingView view; // reads outside its tables throw
    view.SetOutputText("earlier\r\n");
    EXPECT_EQ(ShowContinentSnakes(view, GetParam()), std::nullopt);
    EXPECT_EQ(view.OutputText(), "earlier\r\n");
    EXPECT_EQ(view.reportsBuilt, 0);
}

// -1 and 6 lie just outside the indices 0 to 5. -0.5 and 2.5 would become 0 and 2 if their
// fractions were cut off, so they show that a real index must be whole.
INSTANTIATE_TEST_SUITE_P(
    Indices, ContinentReportOutOfRange,
    testing::Values(ContinentNumber{std::int16_t{-1}}, ContinentNumber{std::int16_t{6}},
                    ContinentNumber{std::int16_t{32767}}, ContinentNumber{-0.5},
                    ContinentNumber{2.5}, ContinentNumber{6.0},
                    ContinentNumber{std::numeric_limits<double>::quiet_NaN()},
                    ContinentNumber{std::numeric_limits<double>::infinity()}),
    [](const testing::TestParamInfo<ContinentNumber>& row) { return IndexName(row.param); });

// No snake here has code 3. The header still replaces the earlier text, unlike for an index out of
// range, though both return no position.
TEST(ContinentReport, OfAContinentWithoutSnakesHasOnlyItsHeader) {
    constexpr std::array<Snake, 2> snakes{{{"Аспида", "4"}, {"Мамба", "2"}}};
    RecordingView view(Continents, snakes);
    view.SetOutputText("earlier\r\n");
    EXPECT_EQ(ShowContinentSnakes(view, std::int16_t{3}), std::nullopt);
    EXPECT_EQ(view.OutputText(), "Избран континент: Евразия\r\nВидове отровни змии:\r\n");
}

// Codes are compared by value, not as text: every stored code is one digit, so only other
// spellings of the same number tell the two apart.
TEST(ContinentReport, MatchesCodesByTheirNumericValue) {
    // Rows 0, 2 and 3 all have the value 1. Row 3 would also be the last match if the text were
    // compared with "1", so it is the listed names that prove the rule; "10" in row 4 catches a
    // match on the first digit alone.
    constexpr std::array<Snake, 5> snakes{{{"Крайт", "1.0"},
                                           {"Мамба", "2"},
                                           {"Кралска кобра", "01"},
                                           {"Летяща змия", "1"},
                                           {"Аспида", "10"}}};
    RecordingView view(Continents, snakes);
    EXPECT_EQ(ShowContinentSnakes(view, std::int16_t{1}), std::optional<std::int16_t>(3));
    EXPECT_EQ(view.OutputText(), Report("Азия", {"Крайт", "Кралска кобра", "Летяща змия"}));
}

} // namespace
} // namespace velkora
