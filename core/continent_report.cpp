// The report of one continent's snakes (ShowContinentSnakes) and the indices it takes.
#include "core/continent_report.h"

#include "core/catalogue.h"
#include "core/code_value.h"

#include <cmath>
#include <string>

namespace velkora {

std::optional<std::int16_t> ContinentIndexOf(double index) {
    // Also false for NaN.
    const bool valid = index >= 0.0 && index < static_cast<double>(Continents.size()) &&
                       std::trunc(index) == index;
    if (!valid) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(index);
}

std::optional<std::int16_t> ShowContinentSnakes(CatalogueView& view, ContinentNumber continent) {
    const double index =
        std::visit([](auto value) { return static_cast<double>(value); }, continent);
    const std::optional<std::int16_t> caption = ContinentIndexOf(index);
    if (!caption) {
        return std::nullopt;
    }
    const std::int16_t count = view.SnakeCount();

    // Built whole and set once: each set of a real text box lays the text out again, and
    // only the final contents is ever seen.
    std::string report;
    report.append(ChosenContinentLabel).append(view.ContinentCaption(*caption)).append(LineBreak);
    report.append(SnakeSpeciesLabel).append(LineBreak);

    std::optional<std::int16_t> last;
    for (std::int16_t position = 0; position < count; ++position) {
        if (CodeValue(view.SnakeContinentCode(position)) == index) {
            report.append(view.SnakeName(position)).append(LineBreak);
            last = position;
        }
    }
    view.SetOutputText(report);
    return last;
}

} // namespace velkora
