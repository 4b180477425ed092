// The report of one continent's snakes (ShowContinentSnakes) and the indices it takes.
#pragma once

#include "core/catalogue_view.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace velkora {

// A continent index as the selection logic holds it: an integer when it comes from an option
// button, a real when it comes from a snake's code value.
using ContinentNumber = std::variant<std::int16_t, double>;

inline constexpr std::string_view LineBreak = "\r\n";
inline constexpr std::string_view ChosenContinentLabel = "Избран континент: ";
inline constexpr std::string_view SnakeSpeciesLabel = "Видове отровни змии:";

// The catalogue index that `index` names, if it names one: whole, and within the catalogue.
std::optional<std::int16_t> ContinentIndexOf(double index);

// Replaces the output box with the report of `continent` (its name, then its snakes in list
// order) and returns the list position of the last snake listed.
//
// No position comes back when no snake matched. An index that names no continent (outside the
// catalogue, not whole, not a number) leaves the box untouched and returns no position.
std::optional<std::int16_t> ShowContinentSnakes(CatalogueView& view, ContinentNumber continent);

} // namespace velkora
