// The continents and their venomous snakes, with the codes that tie each snake to its continent.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The texts are UTF-8 in the source and in the built program; a compiler set to another
// execution charset would garble every Cyrillic name.
static_assert(std::string_view("А").size() == 2 && static_cast<unsigned char>("А"[0]) == 0xD0,
              "Cyrillic string literals must be encoded as UTF-8");

namespace velkora {

// A continent's index is its option button's index and the value of its code.
inline constexpr std::array<std::string_view, 6> Continents{
    "Австралия", "Азия", "Африка", "Евразия", "Европа", "Южна Америка",
};

struct Snake {
    std::string_view Name;
    std::string_view Code; // decimal text of the continent index
};

// Stored in Bulgarian alphabetical order, which is also the order of every report.
inline constexpr std::array<Snake, 19> Snakes{{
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
    {"Очиларка -  Индийска кобра", "1"}, // two blanks after the hyphen, as written
    {"Пепелянка", "4"},
    {"Тайпан", "0"},
    {"Усойница", "3"},
    {"Ярара", "5"},
}};

} // namespace velkora
