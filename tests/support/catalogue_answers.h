// The catalogue's answers as the tests on both sides of the view expect them, from the core alone.
#pragma once

#include "core/catalogue.h"
#include "core/code_value.h"
#include "core/continent_report.h"
#include "core/headless_catalogue_view.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace velkora::test {

// What the catalogue says, for the tests on either side of the view's contract: the report a
// continent gets, and the code of the snake at a list position (its continent's index).

inline std::string ReportOf(int continent) {
    HeadlessCatalogueView reference;
    ShowContinentSnakes(reference, static_cast<std::int16_t>(continent));
    return reference.OutputText();
}

inline double CodeValueOfRow(int row) {
    return CodeValue(Snakes.at(static_cast<std::size_t>(row)).Code);
}

inline int ContinentOfRow(int row) {
    return static_cast<int>(CodeValueOfRow(row));
}

} // namespace velkora::test
