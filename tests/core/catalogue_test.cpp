/*
 * Checks the built-in snake and continent tables through a default-constructed
 * HeadlessCatalogueView. Names and codes are compared row by row with a second list kept here, and
 * the continent captions with their expected order. The last test joins the two tables: it turns
 * each stored code into a number with CodeValue and uses that as a continent index.
 */
#include "core/code_value.h"
#include "core/headless_catalogue_view.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace velkora {
namespace {

struct Pair {
    const char* name;
    const char* code;
};

// Written out independently of the catalogue, so that a slip in either shows.
constexpr std::array<Pair, 19> ExpectedSnakes{{
    {"Аспида", "4"},
    {"Бумсланг", "2"},
    {"Бунгароиден хоплоцефал", "0"},
    {"Демансии", "0"},
    {"Златна змия", "5"},
    {"Източна псевдоная", "0"},
    {"Континентален тайпан", "0"},
    {"Крайт", "1"},
    {"Кралска кобра", "1"},
    {"Летяща змия", "1"},
    {"Мамба", "2"},
    {"Мангшанска куфия", "1"},
    {"Многоивичест крайт", "1"},
    {"Мулга", "0"},
    {"Очиларка -  Индийска кобра", "1"},
    {"Пепелянка", "4"},
    {"Тайпан", "0"},
    {"Усойница", "3"},
    {"Ярара", "5"},
}};

TEST(Catalogue, HoldsTheNineteenPairsInListOrder) {
    const HeadlessCatalogueView view;
    // Stops the test on a wrong count, because the loop indexes the nineteen-row array without a
    // bounds check.
    ASSERT_EQ(view.SnakeCount(), 19);
    for (std::int16_t p = 0; p < view.SnakeCount(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(view.SnakeName(p), ExpectedSnakes[static_cast<std::size_t>(p)].name);
        EXPECT_EQ(view.SnakeContinentCode(p), ExpectedSnakes[static_cast<std::size_t>(p)].code);
    }
}

TEST(Catalogue, KeepsBothBlanksAfterTheHyphenOfTheIndianCobra) {
    const HeadlessCatalogueView view;
    EXPECT_EQ(view.SnakeName(14), "Очиларка -  Индийска кобра");
    EXPECT_NE(view.SnakeName(14).find("-  И"), std::string::npos);
}

TEST(Catalogue, ContinentsAreInAlphabeticalOrderByIndex) {
    const HeadlessCatalogueView view;
    const std::array<std::string, 6> expected{"Австралия", "Азия",   "Африка",
                                              "Евразия",   "Европа", "Южна Америка"};
    for (std::int16_t k = 0; k < 6; ++k) {
        EXPECT_EQ(view.ContinentCaption(k), expected[static_cast<std::size_t>(k)]) << k;
    }
}

TEST(Catalogue, EveryContinentHasItsSnakesByCodeAlone) {
    const HeadlessCatalogueView view;
    std::array<int, 6> counts{};
    for (std::int16_t p = 0; p < view.SnakeCount(); ++p) {
        const double value = CodeValue(view.SnakeContinentCode(p));
        // Both bounds are fatal because the value becomes an index into six counters; a code of 6
        // would write past the end.
        ASSERT_GE(value, 0.0) << p;
        ASSERT_LE(value, 5.0) << p;
        ++counts[static_cast<std::size_t>(value)];
    }
    // The counts add up to the nineteen snakes. The extra parentheses keep the commas of the type
    // and its braces from splitting the macro's arguments.
    EXPECT_EQ(counts, (std::array<int, 6>{6, 6, 2, 1, 2, 2}));
}

} // namespace
} // namespace velkora
